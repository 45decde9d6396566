/*
 * Judges and converts typed text with plain functions that keep no state between calls. The
 * yes-or-no checks compare bytes with ASCII ranges, so the locale plays no part. The e-mail check
 * splits the address at its first @ and stops at the first failure, which gives msg a single
 * reason. The list splitter trims each part, and the money reader strips the dollar sign and
 * parentheses before TryStrToCurr sees the text.
 */
#include "core/input_checks.h"

#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAddressChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '.' ||
         c == '_';
}

// The whole UTF-8 character that starts at i, for messages.
std::string CharAt(std::string_view s, size_t i) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so é (C3 A9) is returned whole and the
  // message stays valid UTF-8.
  size_t end = i + 1;
  while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) {
    ++end;
  }
  return std::string(s.substr(i, end - i));
}

// Index of the first character of s[from, to) outside the address set, or npos.
size_t FindBadChar(std::string_view s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (!IsAddressChar(s[i])) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool IsValidCRN(std::string_view s) {
  // The length is tested first, so s[9] is read just when it exists.
  if (s.size() != 10 || s[9] < 'A' || s[9] > 'Z') {
    return false;
  }
  for (size_t i = 0; i < 9; ++i) {
    if (!IsDigit(s[i])) {
      return false;
    }
  }
  return true;
}

bool IsCardNumberText(std::string_view s) {
  if (s.empty()) {
    return true;
  }
  if (s.size() < 14) {
    return false;
  }
  for (char c : s) {
    if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

bool CheckEmailAddress(std::string_view address, std::string& msg) {
  const size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0) {
    msg = "Email address must contain an @ symbol";
    return false;
  }
  if (const size_t bad = FindBadChar(address, 0, at); bad != std::string_view::npos) {
    msg = "Name part cannot contain \"" + CharAt(address, bad) + "\" character";
    return false;
  }
  const size_t dot = address.find('.', at + 1);
  // At least one character must stand between @ and the dot: in a@.com the @ is at 1 and the dot
  // at 2, below 3.
  if (dot == std::string_view::npos || dot < at + 2) {
    msg = "Domain part of address must include a dot.";
    return false;
  }
  // The search above took the first @, so a second one is caught here as a bad character.
  if (const size_t bad = FindBadChar(address, at + 1, address.size());
      bad != std::string_view::npos) {
    msg = "Domain part cannot contain \"" + CharAt(address, bad) + "\" character.";
    return false;
  }
  if (address.back() == '.') {
    msg = "Email address cannot end with a dot.";
    return false;
  }
  return true;
}

std::unique_ptr<TShortStringList> SplitEmailList(std::string_view s) {
  auto list = std::make_unique<TShortStringList>();
  size_t start = 0;
  // A start equal to the size gives one last empty part, which is skipped; the next start, size +
  // 1, ends the loop.
  while (start <= s.size()) {
    size_t end = s.find_first_of(";,", start);
    if (end == std::string_view::npos) {
      end = s.size();
    }
    const std::string_view part = Trim(s.substr(start, end - start));
    if (!part.empty()) {
      list->Add(CutToShortStr(part));
    }
    start = end + 1;
  }
  return list;
}

bool TryParseMoney(std::string_view s, Currency& value) {
  std::string text(Trim(s));
  if (text.empty()) {
    return false;
  }
  if (const size_t dollar = text.find('$'); dollar != std::string::npos) {
    text.erase(dollar, 1);
  }
  bool negative = false;
  if (const size_t open = text.find('('); open != std::string::npos) {
    text.erase(open, 1);
    // Searching from where the "(" stood refuses a ")" that comes before it; "(5.00)" becomes
    // "5.00" with negative set.
    const size_t close = text.find(')', open);
    if (close == std::string::npos) {
      return false;
    }
    text.erase(close, 1);
    negative = true;
  }
  Currency amount;
  if (!TryStrToCurr(text, amount)) {
    return false;
  }
  value = negative ? -amount : amount;
  return true;
}

}  // namespace qb
