/*
 * Looks up texts by number in two compiled-in tables. Parse turns a table into a map on its first
 * use, and after that the map is only read. Each lookup hands the caller its own copy of the text.
 */
#include "core/message_table.h"

#include <string_view>
#include <unordered_map>

#include "resources/embedded_texts.h"

namespace qb {

namespace {

using TextTable = std::unordered_map<int, std::string>;

std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept. A backslash before any other
    // unlisted character is dropped, so a doubled one gives a single one.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out.push_back(s[i]);
      continue;
    }
    switch (s[++i]) {
      case 'r':
        out.push_back('\r');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      default:
        out.push_back(s[i]);
        break;
    }
  }
  return out;
}

// "<number>\t<text>" lines; "#" lines and blank lines are comments.
TextTable Parse(std::string_view data) {
  TextTable table;
  while (!data.empty()) {
    const size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const size_t tab = line.find('\t');
    if (line.empty() || line.front() == '#' || tab == std::string_view::npos) {
      continue;
    }
    int id = 0;
    // A line that starts with the tab has no number and is skipped.
    bool digits = tab > 0;
    for (size_t i = 0; i < tab; ++i) {
      // Testing id before it grows keeps it at 10000009 or less, so the int cannot overflow.
      if (line[i] < '0' || line[i] > '9' || id > 1000000) {
        digits = false;
        break;
      }
      id = id * 10 + (line[i] - '0');
    }
    if (digits) {
      // When a number occurs twice, emplace keeps the first text.
      table.emplace(id, Unescape(line.substr(tab + 1)));
    }
  }
  return table;
}

const TextTable& Messages() {
  static const TextTable table = Parse(EmbeddedMessageTable());
  return table;
}

const TextTable& Strings() {
  static const TextTable table = Parse(EmbeddedStringTable());
  return table;
}

std::string Lookup(const TextTable& table, int id) {
  const auto it = table.find(id);
  if (it == table.end()) {
    return "missing text " + std::to_string(id);
  }
  return it->second;
}

}  // namespace

std::string MessageText(int id) {
  return Lookup(Messages(), id);
}

std::string LoadStr(int id) {
  return Lookup(Strings(), id);
}

bool HasMessageText(int id) {
  return Messages().count(id) != 0;
}

bool HasString(int id) {
  return Strings().count(id) != 0;
}

}  // namespace qb
