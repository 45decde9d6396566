#pragma once
// Handlers of the main form's commands that other parts of the program
// supply (the Tools menu, the backup). A command without a handler stays
// disabled.

#include <functional>
#include <string>

namespace qb {

class TMainForm;

using TMainFormCommand = std::function<void(TMainForm& form)>;

// Registers the handler of the menu item of that name ("Settings1").
void RegisterMainFormCommand(const std::string& itemName, TMainFormCommand handler);
// Null when none is registered.
const TMainFormCommand* FindMainFormCommand(const std::string& itemName);

}  // namespace qb
