#include "shell/mail/rewrap_lines.h"

#include <QString>

namespace qb {

namespace {

constexpr size_t kWidth = 76;

std::u32string Wide(const std::string& s) {
  return QString::fromStdString(s).toStdU32String();
}

std::string Narrow(const std::u32string& s) {
  return QString::fromStdU32String(s).toStdString();
}

// Scanning the piece backwards: the index of `open` when it comes before
// any `close`, else npos.
size_t UnclosedFromEnd(const std::u32string& piece, char32_t open, char32_t close) {
  for (size_t i = piece.size(); i-- > 0;) {
    if (piece[i] == close) {
      return std::u32string::npos;
    }
    if (piece[i] == open) {
      return i;
    }
  }
  return std::u32string::npos;
}

// Where the piece is cut: the number of characters emitted and how many
// are skipped after them.
size_t CutLength(const std::u32string& piece) {
  for (const auto& [open, close] : {std::pair{U'<', U'>'}, std::pair{U'&', U';'}}) {
    const size_t at = UnclosedFromEnd(piece, open, close);
    if (at != std::u32string::npos && at > 0) {
      return at;
    }
  }
  const size_t brk = piece.find_last_of(U" ;>");
  if (brk != std::u32string::npos) {
    return brk + 1;
  }
  return piece.size();
}

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      current += c;
    }
  }
  if (!current.empty() || lines.empty()) {
    lines.push_back(current);
  }
  return lines;
}

std::vector<std::string> RewrapLines(const std::vector<std::string>& lines) {
  std::vector<std::string> result;
  for (const std::string& line : lines) {
    std::u32string rest = Wide(line);
    while (rest.size() > kWidth) {
      const size_t cut = CutLength(rest.substr(0, kWidth));
      result.push_back(Narrow(rest.substr(0, cut)));
      rest.erase(0, cut);
    }
    result.push_back(Narrow(rest));
  }
  return result;
}

}  // namespace qb
