#pragma once
// What the merge accounts wizard reads to choose and check the two
// accounts of one customer and the children that are the same child in
// both: the families, their CRNs and dates of birth, their children, and
// the checks that refuse a pair of children.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qb {

class TShortStringList;
class TVyDataModule;

// Every family as "<family name>: <account name>" ("<no account name>"
// when it has none) with its ParentID as data, sorted ignoring case.
void LoadMergeFamilies(TVyDataModule& gateway, TShortStringList& families);

// The family's CustomerCRN (at most 10 characters); false when the family
// is missing or has none.
bool GetParentCRN(TVyDataModule& gateway, int32_t parentID, std::string& crn);
// Its DateOfBirth as a day number; 0 when Null.
int32_t GetParentDOB(TVyDataModule& gateway, int32_t parentID);
bool GetChildCRN(TVyDataModule& gateway, int32_t childID, std::string& crn);
int32_t GetChildDOB(TVyDataModule& gateway, int32_t childID);

struct TMergeChild {
  int32_t ChildID = 0;
  std::string Text;  // first name, then the last name when it has one; 36 at most
};
std::vector<TMergeChild> ReadMergeChildren(TVyDataModule& gateway, int32_t parentID);

// Why two families cannot be merged, with its caption and icon flag.
struct TMergeRefusal {
  std::string Text;
  std::string Caption;
  unsigned Icon = 0;
};

// The checks of the two families, in order: both chosen, CRNs, dates of
// birth.
std::optional<TMergeRefusal> CheckMergeFamilies(TVyDataModule& gateway, int32_t parentID1,
                                                int32_t parentID2);

// The checks of a pair of children (left of family 1, right of family 2),
// in order: overlapping enrolments, CRNs, dates of birth, double bookings.
std::optional<TMergeRefusal> CheckMatchedChildren(TVyDataModule& gateway, int32_t childID1,
                                                  int32_t childID2);

}  // namespace qb
