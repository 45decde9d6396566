#include "shell/main_form_commands.h"

#include <map>

namespace qb {

namespace {

std::map<std::string, TMainFormCommand>& Commands() {
  static std::map<std::string, TMainFormCommand> commands;
  return commands;
}

}  // namespace

void RegisterMainFormCommand(const std::string& itemName, TMainFormCommand handler) {
  Commands()[itemName] = std::move(handler);
}

const TMainFormCommand* FindMainFormCommand(const std::string& itemName) {
  const auto it = Commands().find(itemName);
  return it == Commands().end() ? nullptr : &it->second;
}

}  // namespace qb
