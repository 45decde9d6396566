#pragma once
// The e-mail address export: "Name,E-mail Address", then one line per
// family with its name and its e-mail addresses as stored. Windows-1252
// with CR LF line ends; a field holding a comma, a double quote or a line
// break is enclosed in double quotes with its inner quotes doubled (a
// family's addresses may be a list).

#include <string>
#include <vector>

namespace qb {

struct TFamilyEmail {
  std::string FamilyName;
  std::string AccountName;
  std::string FirstName;
  std::string LastName;
  std::string EmailAddresses;
};

// First and last name when the family has both; else its account name,
// else its family name.
std::string FamilyEmailName(const TFamilyEmail& family);

std::string EmailAddressesFileText(const std::vector<TFamilyEmail>& families);

}  // namespace qb
