#pragma once
// The client's copy of what CCMS holds about each funding approval: the
// service record (one ServiceDetails row) with its accreditations and its
// funded places per age group, and the list of the service's records.

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TAccreditation {
  std::string AccreditationNumber;  // 50
  std::string AccreditationType;    // 30
  std::string AccreditationName;    // 100
  std::string Status;               // 30
  std::string IssuedBy;             // 100
  int32_t IssuedDate = 0;           // day number
};

struct TAgeGroupPlaces {
  int32_t AgeGroupID = 0;  // a CCMSAgeGroups id
  int32_t NumberOfPlaces = 0;
};

using TAccreditationsList = TSortedObjectList<TAccreditation>;
using TAgeGroupPlacesList = TSortedObjectList<TAgeGroupPlaces>;

// Texts are cut to the widths noted; NULL columns give empty texts and
// dates of 0 (none).
struct TServiceDetails {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  std::string ServiceType;  // 30
  int32_t CCBStartDate = 0;
  int32_t CCBEndDate = 0;
  std::string CCBApprovalStatus;  // 30
  int32_t CCBPendingClosureDate = 0;
  std::string ServiceName;  // 255
  std::string ServiceBuilding, ServiceStreet, ServiceSuburb, ServiceState,
      ServicePostcode;  // 60, 100, 50, 10, 30
  std::string PostalBuilding, PostalStreet, PostalSuburb, PostalState,
      PostalPostcode;              // 60, 100, 50, 10, 30
  std::string ServiceABN;          // 15
  std::string ServicePhoneNumber;  // 30
  std::string ServiceFaxNumber;    // 30
  std::string ServiceEmail;        // 50
  std::string ServiceWebAddress;   // 100
  std::string OperatorName;        // 255
  std::string OperatorBuilding, OperatorStreet, OperatorSuburb, OperatorState,
      OperatorPostCode;  // 60, 100, 50, 10, 30
  // Both own their items and keep them in load order.
  TAccreditationsList Accreditations;
  TAgeGroupPlacesList Places;
};

// Owning, ordered by LocationID then CareType, unique.
class TServicesList : public TSortedObjectList<TServiceDetails> {
 public:
  TServicesList();

  // The record of the approval, or null.
  TServiceDetails* Find(int32_t locationID, int32_t careType) const;

 private:
  std::unique_ptr<TServiceDetails> probe_;
};

// Empties the list and loads every ServiceDetails row with its
// accreditations and places, the name and address changes still waiting
// for an operational profile shown in place of the stored values.
// Accreditation, place and pending rows of an approval without a record
// are passed over. Failures raise, leaving what was loaded so far.
void LoadServiceRecords(TServicesList& services, TVyDataModule& gateway);

}  // namespace qb
