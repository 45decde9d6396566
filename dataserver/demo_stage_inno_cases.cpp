// CCMS results for the innovative cases (after the IS cases): an executed
// case at the long day care approval with its funding, a short description
// and three claims (paid, awaiting CCMS, cancelled), and a case at after
// school care that ended last month without being executed.

#include <string>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

// Adds two innovative cases and then three claims, all of them on the first case. Dates are worked
// out from demo.today, so the cases and claims keep their place relative to the day the demo is
// made. The cases must be inserted first and in their present order, because the claims refer to
// the first one by its number.
constexpr int64_t kLongDayCareSite = 2;
constexpr int64_t kLongDayCare = 4;
constexpr int64_t kSchoolSite = 1;
constexpr int64_t kAfterSchoolCare = 1;
constexpr int64_t kInnovativeSolutions = 5;
constexpr int64_t kApprovedCase = 2;
constexpr int64_t kClosedCase = 3;
constexpr int64_t kAdditionalEducator = 1;
constexpr int64_t kSubmittedClaim = 1;
constexpr int64_t kPaidClaim = 4;
constexpr int64_t kCancelledClaim = 5;
constexpr int32_t kDaySecs = 24 * 3600;

}  // namespace

void DemoInnoCasesStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(demo.today, year, month, day);
  // Sixteen days before the first of this month falls between the 13th and the 16th of last month,
  // whatever its length: 1 March gives 13 February in a common year, 1 April gives 16 March.
  // Subtracting days also carries January back into December.
  const int32_t lastMonthMiddle = EncodeDayNo(year, month, 1) - 16;
  // The rows below are filled by position, so a field moved here must be moved in both rows.
  const struct {
    const char* id;
    const char* environment;
    int64_t status;
    double funding;
    int64_t executed;
    // The organisation name comes first, then its region.
    const char* agency[2];
    const char* description;
    int64_t location, careType;
    // Day numbers, unlike the claims' times further down, which are in seconds.
    int32_t start, end;
  } cases[] = {
      {"IN-200114",
       "Long day care room",
       kApprovedCase,
       18500,
       1,
       {"Inclusion Agency North", "Metro North"},
       "A quiet sensory corner and visual routines for the toddler room",
       kLongDayCareSite,
       kLongDayCare,
       demo.today - 120,
       demo.today + 240},
      {"IN-199872",
       "After school care hall",
       kClosedCase,
       6200,
       0,
       {"Inclusion Agency West", "Metro West"},
       "Outdoor play equipment adapted for a wheelchair user",
       kSchoolSite,
       kAfterSchoolCare,
       lastMonthMiddle - 180,
       lastMonthMiddle},
  };
  // AcquittalStatusID is a literal NULL without a parameter, so parameter 8 is IAOrgName.
  SqliteStatement addCase = db.Prepare(
      "INSERT INTO ISInnoCases (InnoCaseDBID, InnoCaseId, ISCaseTypeID, CareEnvironmentName, "
      "StatusID, ApprovedFundingAmount, Executed, AcquittalStatusID, IAOrgName, IARegion, "
      "ShortDescription, LocationID, CareType, StartDate, EndDate) VALUES (?, ?, ?, ?, ?, ?, ?, "
      "NULL, ?, ?, ?, ?, ?, ?, ?)");
  int64_t caseDBID = 0;
  for (const auto& c : cases) {
    // Raised before binding, so the first row becomes case 1, the number written into the claim
    // insert.
    addCase.Bind(1, ++caseDBID)
        .Bind(2, std::string(c.id))
        .Bind(3, kInnovativeSolutions)
        .Bind(4, std::string(c.environment))
        .Bind(5, c.status)
        .Bind(6, c.funding)
        .Bind(7, c.executed)
        .Bind(8, std::string(c.agency[0]))
        .Bind(9, std::string(c.agency[1]))
        .Bind(10, std::string(c.description))
        .Bind(11, c.location)
        .Bind(12, c.careType)
        .Bind(13, static_cast<int64_t>(c.start))
        .Bind(14, static_cast<int64_t>(c.end))
        .Run();
    addCase.Reset();
  }

  // Midnight at the start of yesterday, in seconds; the claims add whole days and a time of day to
  // it. The waiting claim was thus made at 15:30 yesterday, and the cancelled one at 11:00 and
  // withdrawn at 9:00 the next day, 22 hours later.
  const int32_t yesterday = DayNoToLongTime(demo.today - 1);
  const struct {
    const char* id;
    // The paid and waiting claims come to 13875 of the 18500 funding. The cancelled 4625 equals
    // what is left, so counting it as well would use up the funding.
    double amount;
    int64_t status;
    int32_t created;
    // Zero means the claim was not cancelled.
    int32_t cancelled;
  } claims[] = {
      {"INC-300051", 9250, kPaidClaim, yesterday - 60 * kDaySecs + 10 * 3600, 0},
      {"INC-300112", 4625, kSubmittedClaim, yesterday + 15 * 3600 + 1800, 0},
      {"INC-300087", 4625, kCancelledClaim, yesterday - 30 * kDaySecs + 11 * 3600,
       yesterday - 29 * kDaySecs + 9 * 3600},
  };
  // The site and care type bound below must be those of case 1.
  SqliteStatement addClaim = db.Prepare(
      "INSERT INTO ISInnoCaseClaims (InnoCaseClaimId, InnoCaseDBID, LocationID, CareType, "
      "ISPaymentTypeID, ApprovedPaymentAmount, ISCaseClaimStatusID, CreatedLT, CancelLT) VALUES "
      "(?, 1, ?, ?, ?, ?, ?, ?, ?)");
  for (const auto& c : claims) {
    addClaim.Bind(1, std::string(c.id))
        .Bind(2, kLongDayCareSite)
        .Bind(3, kLongDayCare)
        .Bind(4, kAdditionalEducator)
        .Bind(5, c.amount)
        .Bind(6, c.status)
        .Bind(7, static_cast<int64_t>(c.created))
        .Bind(8, static_cast<int64_t>(c.cancelled))
        .Run();
    addClaim.Reset();
  }
}

}  // namespace qb
