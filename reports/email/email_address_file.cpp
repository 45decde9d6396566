/*
 * Turns families into the text of a CSV file, built in UTF-8 and converted to Windows-1252 once at
 * the end.
 */
#include "reports/email/email_address_file.h"

#include "core/windows_1252.h"

namespace qb {

namespace {

std::string CsvField(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    return value;
  }
  std::string quoted = "\"";
  for (const char c : value) {
    // Each inner quote is written twice: the value A "B" becomes "A ""B""".
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string FamilyEmailName(const TFamilyEmail& family) {
  if (!family.FirstName.empty() && !family.LastName.empty()) {
    return family.FirstName + " " + family.LastName;
  }
  // A family with just one of the two names also ends up here.
  return family.AccountName.empty() ? family.FamilyName : family.AccountName;
}

std::string EmailAddressesFileText(const std::vector<TFamilyEmail>& families) {
  std::string text = "Name,E-mail Address\r\n";
  for (const TFamilyEmail& family : families) {
    text += CsvField(FamilyEmailName(family)) + "," + CsvField(family.EmailAddresses) + "\r\n";
  }
  return Utf8ToWin1252(text);
}

}  // namespace qb
