/*
 * Keeps postal addresses sorted by family name and renders them as quoted, tab-separated text.
 * Values are cut when an address is made, the list orders by the comparison set in its
 * constructor, and the text is converted to Windows-1252 once, after the last line.
 */
#include "reports/email/mailing_address_list.h"

#include "core/text_helpers.h"
#include "core/windows_1252.h"

namespace qb {

namespace {

constexpr int kFieldChars = 50;

int CompareFamilyNames(const TMailingAddress* a, const TMailingAddress* b) {
  return a->FamilyName.compare(b->FamilyName);
}

std::string QuotedTsvValue(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    // The value Al "Bo" Ray comes out as "Al ""Bo"" Ray"; a CR LF pair gives two blanks, one for
    // each character.
    if (c == '"') {
      quoted += "\"\"";
    } else if (c == '\t' || c == '\r' || c == '\n') {
      quoted += ' ';
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string TsvLine(std::initializer_list<std::string_view> values) {
  std::string line;
  for (const std::string_view value : values) {
    // The line is empty only before the first value, as even an empty value adds its two quotes.
    line.append(line.empty() ? "" : "\t").append(QuotedTsvValue(value));
  }
  return line + "\r\n";
}

}  // namespace

TMailingAddress::TMailingAddress(std::string_view familyName, std::string_view accountName,
                                 std::string_view mAddress1, std::string_view mAddress2)
    : FamilyName(CutToChars(familyName, kFieldChars)),
      AccountName(CutToChars(accountName, kFieldChars)),
      MAddress1(CutToChars(mAddress1, kFieldChars)),
      MAddress2(CutToChars(mAddress2, kFieldChars)) {}

TMailingAddressList::TMailingAddressList() {
  SetCompare(CompareFamilyNames);
}

std::string MailMergeFileText(const TMailingAddressList& addresses) {
  std::string text = TsvLine({"FamilyName", "AccountName", "MAddress1", "MAddress2"});
  for (const TMailingAddress* a : addresses) {
    text += TsvLine({a->FamilyName, a->AccountName, a->MAddress1, a->MAddress2});
  }
  return Utf8ToWin1252(text);
}

}  // namespace qb
