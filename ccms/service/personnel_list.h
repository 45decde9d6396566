#pragma once
// The staff records the Personnel page keeps for CCMS: each person with the
// approvals (services) they work for, and the service's list of them.

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

// One ServicePersonnel row: the person's place at a funding approval.
struct TPersonService {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t PersonID = 0;
  std::string CCMSPersonnelId;  // 15
  bool CCMSHasSPID = false;
  std::string AuthorisationStatus;  // 30
  int32_t LastUpdatedOn = 0;        // long time, 0 = never
  std::string LastUpdatedBy;        // 30
};

using TPersonServicesList = TSortedObjectList<TPersonService>;

// One Personnel row. Texts are cut to the widths noted; NULL columns give
// empty texts and dates of 0 (none).
struct TPersonnel {
  int32_t PersonID = 0;
  std::string FirstName, LastName;  // 50 each
  std::string Title;                // 30
  int32_t DOB = 0;                  // day numbers
  int32_t StartDate = 0;
  int32_t EndDate = 0;
  std::string Relationship;                                    // 50
  std::string PositionType;                                    // 30
  std::string PositionTitle;                                   // 100
  std::string PhoneNumber;                                     // 30
  std::string EmailAddress;                                    // 100
  std::string NqaId;                                           // 30
  std::string Qualification1, Qualification2, Qualification3;  // 50 each
  std::string QualificationOther;                              // 255
  std::string SPPersonnelId;                                   // 30
  // Owned, in load order.
  TPersonServicesList Services{true};
};

// Owning, ordered by PersonID, unique.
class TPersonnelList : public TSortedObjectList<TPersonnel> {
 public:
  TPersonnelList();

  // The person, or null.
  TPersonnel* Find(int32_t personID) const;

 private:
  std::unique_ptr<TPersonnel> probe_;
};

// Empties the list and loads every staff record with its services; a
// service of a person without a record is passed over. Failures raise,
// leaving what was loaded so far.
void LoadPersonnel(TPersonnelList& personnel, TVyDataModule& gateway);

// The first name, a blank and the last name, as the person list shows them.
std::string PersonName(const TPersonnel& person);

}  // namespace qb
