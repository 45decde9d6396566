#pragma once
// Records callers fill for the operations of the main data service. Texts
// are UTF-8; each is cut to its field's length when sent.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class TNewStaffMember {
 public:
  int32_t PersonID = 0;
  std::string FirstName;  // 50
  std::string LastName;   // 50
  std::string Title;      // 30
  int32_t DOB = 0;        // day numbers
  int32_t StartDate = 0;
  int32_t EndDate = 0;
  std::string Relationship;   // 50
  std::string PositionType;   // 30
  std::string PositionTitle;  // 100
  std::string PhoneNumber;    // 30
  std::string EmailAddress;   // 100
  std::string NqaId;          // 30
  std::string Qualification1;
  std::string Qualification2;
  std::string Qualification3;      // 50 each
  std::string QualificationOther;  // 255
};

// Opening hours of one day; times are seconds after midnight.
struct TOpProfileHours {
  int32_t DayID = 0;
  int32_t OpenTime = 0;
  int32_t CloseTime = 0;
};

class TNewOpProfile {
 public:
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t DateOfEffect = 0;
  int32_t OperationalStatusID = 0;
  int32_t ChangeReasonID = 0;
  int32_t WeeksPerYear = 0;
  float HoursPerWeek = 0;
  std::vector<TOpProfileHours> Hours;
};

// What GetCustomerInfo2 fills.
struct TCustomerInfo2 {
  int32_t ParentID = 0;
  int32_t MaxIssueLT = 0;
  Currency Debt;
  std::string ReceiptTo;  // 50
};

struct TNewPayment {
  int32_t ParentID = 0;
  Currency Amount;
  int32_t DatePaid = 0;
  int32_t PaymentMethod = 0;
  std::string Details;    // 50
  std::string ReceiptTo;  // 50
  bool Deposit = false;
};

// A staff member's role from a date of effect.
struct TPersonnelUpdate {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t PersonID = 0;
  int32_t DoE = 0;
  int32_t NewRoleID = 0;
};

// Time an inclusion-support carer spent in one session.
struct TISCarePeriod {
  int32_t ISCaseDBID = 0;
  int32_t SessionDate = 0;
  int32_t StartTime = 0;
  int32_t EndTime = 0;
  std::string Comment;  // 255
  int32_t PersonID = 0;
};

}  // namespace qb
