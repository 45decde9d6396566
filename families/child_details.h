#pragma once
// The children of a family as the Children tab lists them, and one child's
// row of Child as its details panel shows it, with their loads.

#include <cstdint>
#include <memory>
#include <string>

#include "core/short_string_list.h"
#include "families/child_group_thread.h"

namespace qb {

extern const char* const kSqlChildList;
extern const char* const kSqlChildDetails;

// The entry of the list for a child not yet added.
inline constexpr const char* kNewChildEntry = "<New Child>";

// One entry per child in the server's order, its data the ChildID; the first
// name or "<blank>". A family without children gets "<New Child>" with 0.
class TChildPageThread : public TChildGroupLoad<TShortStringList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

struct TChildDetails {
  std::string FirstName, LastName, Sex;
  int32_t Birthdate = 0;
  std::string Grade, ChildCRN;
  // The child's name as Centrelink has it; the first and middle names are
  // read only with a last name.
  std::string ClinkLastName, ClinkFirstName, MiddleName;
  bool Active = false;
  int32_t IndigenousStatus = 0;
  int32_t Disability = 0;
  int32_t DisabilityDate = 0;
  int32_t SpecialNeeds = 0;
  int32_t SpecialNeedsDate = 0;
};

class TChildDetailsThread : public TChildGroupLoad<TChildDetails> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

// "Last, First Middle"; "Last, (no first name)"; "n/a" without a last name.
std::string CentrelinkNameText(const TChildDetails& details);

}  // namespace qb
