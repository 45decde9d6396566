#pragma once
// Searching families by parent or child data or by customer ID: the CRN
// check of the search text, the condition, and the matching families.

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class TVyDataModule;

// The choices of the Find dialog, by their control ids.
enum TFindSearch { fsParents = 102, fsChildren = 103, fsCustomerID = 104 };
enum TFindField { ffLastName = 106, ffFirstName = 107, ffCRN = 108, ffDateOfBirth = 109 };

extern const char* const kSqlFindFamilies;

// Keeps the first nine digits and a capital letter right after them; true
// (and the text replaced by those ten characters) when exactly that was
// found.
bool CheckFindCRN(std::string& text);

// The WHERE condition; value is the checked text (a date of birth as its
// day number in decimal).
std::string FindFamilyCondition(int search, int field, const std::string& value);

struct TFamilyMatch {
  std::string Text;  // "<family name>: <account name>"
  int32_t ParentID = 0;
};

std::vector<TFamilyMatch> FindFamilyMatches(TVyDataModule& gateway, const std::string& condition);

}  // namespace qb
