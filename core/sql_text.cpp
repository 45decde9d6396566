#include "core/sql_text.h"

#include "core/text_helpers.h"

namespace qb {

std::string BooleanText(bool b) {
  return b ? "True" : "False";
}

std::string QuotedStr(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  for (char c : s) {
    if (c == '\'') {
      out += '\'';
    }
    out += c;
  }
  out += '\'';
  return out;
}

std::string QuotedStrOrNull(std::string_view s) {
  return s.empty() ? "Null" : QuotedStr(s);
}

std::string VariantToShortStr(const Variant& v) {
  return CutToShortStr(VarToStr(v));
}

std::string StringsToCommaText(std::span<const std::string> strings) {
  std::string out;
  bool first = true;
  for (const std::string& s : strings) {
    if (!first) {
      out += ", ";
    }
    out += CutToShortStr(s);
    first = false;
  }
  return out;
}

}  // namespace qb
