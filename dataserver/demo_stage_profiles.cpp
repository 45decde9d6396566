// Demo data, CCMS stage: each approval's operational profiles and fee sets
// as CCMS accepted them (an older profile and the one in force, with their
// operating hours; the fee set in force with its fees), and on long day
// care a profile not yet sent that carries a new postal address and a fee
// set CCMS rejected. Which rows are in force follows the server's rule.

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int32_t kHour = 3600;
constexpr int64_t kLongDayCare = 4;
// OperationalStatuses 3 "Operational"; ChangeReasons 1 "New service", 2
// "Change of hours"; OpProfileStatuses 1 New, 3 Accepted.
constexpr int64_t kOperational = 3;
constexpr int64_t kNewService = 1;
constexpr int64_t kChangeOfHours = 2;
constexpr int64_t kNew = 1;
constexpr int64_t kAccepted = 3;
// FeeOptions 1 "Not Provided", 2 "Included in Fee", 3 "Additional Charge".
constexpr int64_t kNotProvided = 1;
constexpr int64_t kIncluded = 2;
constexpr int64_t kAdditional = 3;
// NewServiceDetails 8: the postal street.
constexpr int64_t kPostalStreet = 8;
const char kSentBy[] = "demo";
// What CCMS answers a fee for an age group the care type does not take.
constexpr int kAgeGroupRejected = 71414;

// An approval's week: opening and closing times on Monday to Friday, and
// the weeks a year it runs; its fee a day or session and what it includes.
struct TApprovalShape {
  int32_t Open, Close;
  int64_t Weeks;
  const char* Rate;
  bool Nappies, Breakfast, MorningTea, Lunch, AfternoonTea;
};

TApprovalShape ShapeOf(int64_t careType) {
  switch (careType) {
    case 1:  // after school care
      return {15 * kHour, 18 * kHour, 40, "28.50", false, false, false, false, true};
    case 2:  // before school care
      return {7 * kHour, 9 * kHour, 40, "19.00", false, true, false, false, false};
    case 3:  // vacation care
      return {7 * kHour + 1800, 18 * kHour, 12, "72.00", false, false, true, true, true};
    default:
      return {6 * kHour + 1800, 18 * kHour + 1800, 50, "118.00", true, true, true, true, true};
  }
}

struct TApprovalKey {
  int64_t LocationID, CareType;
};

int64_t AddProfile(DemoStageContext& demo, TCCMSSim& sim, const TApprovalKey& a, int32_t doe,
                   int64_t reason, int32_t open, int32_t close, int64_t weeks, bool sent) {
  const double hours = 5.0 * (close - open) / kHour;
  demo.db
      .Prepare(
          "INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, "
          "OperationalProfileRowId, OperationalStatusID, ChangeReasonID, StatusID, IsCurrent, "
          "RejectReason, HoursPerWeek, WeeksPerYear, LastUpdatedOn, LastUpdatedBy) VALUES (?, ?, "
          "?, ?, ?, ?, ?, 0, '', ?, ?, ?, ?)")
      .Bind(1, a.LocationID)
      .Bind(2, a.CareType)
      .Bind(3, int64_t{doe})
      .Bind(4, sent ? sim.NextId("OP") : std::string())
      .Bind(5, kOperational)
      .Bind(6, reason)
      .Bind(7, sent ? kAccepted : kNew)
      .Bind(8, hours)
      .Bind(9, weeks)
      .Bind(10, int64_t{sent ? DayNoToLongTime(doe - 7) + 10 * kHour : 0})
      .Bind(11, std::string(sent ? kSentBy : ""))
      .Run();
  const int64_t id = demo.db.LastInsertRowId();
  SqliteStatement line = demo.db.Prepare(
      "INSERT INTO OperationalProfileHours (OperationalProfileID, DayID, OpenTime, CloseTime) "
      "VALUES (?, ?, ?, ?)");
  for (int64_t day = 1; day <= 5; ++day) {
    line.Reset();
    line.Bind(1, id).Bind(2, day).Bind(3, int64_t{open}).Bind(4, int64_t{close}).Run();
  }
  return id;
}

// The approval's staff member who will be its contact (a nominated
// supervisor or administrator), 0 when none.
int64_t ContactOf(SqliteDb& db, const TApprovalKey& a, int32_t today) {
  SqliteStatement s = db.Prepare(
      "SELECT PersonID FROM PersonnelUpdates WHERE LocationID = ? AND CareType = ? AND RoleID IN "
      "(1, 4) AND DoE <= ? ORDER BY DoE, PersonID LIMIT 1");
  s.Bind(1, a.LocationID).Bind(2, a.CareType).Bind(3, int64_t{today});
  return s.Step() ? s.Int(0) : 0;
}

int64_t AddFeeSet(DemoStageContext& demo, TCCMSSim& sim, const TApprovalKey& a, int32_t doe,
                  const TApprovalShape& shape, const std::string& rejected) {
  SqliteStatement email = demo.db.Prepare(
      "SELECT IFNULL(ServiceEmail, ''), IFNULL(ServicePhoneNumber, '') FROM ServiceDetails WHERE "
      "LocationID = ? AND CareType = ?");
  email.Bind(1, a.LocationID).Bind(2, a.CareType);
  email.Step();
  demo.db.Prepare("INSERT INTO PublishedComments (CommentText) VALUES (?)")
      .Bind(1, std::string("Fees are charged for booked days, including public holidays and "
                           "absences. Meals listed are prepared on site."))
      .Run();
  const int64_t commentID = demo.db.LastInsertRowId();
  demo.db
      .Prepare(
          "INSERT INTO FeeHeaders (LocationID, CareType, DoE, IsCurrent, ExpiryDate, "
          "ContactPersonID, TransportServiceID, EducationProgramsID, ExcursionIncursionID, "
          "AdditionalLevy, LevyAmount, PublishedCommentsID, Email, Phone, Website) VALUES (?, ?, "
          "?, 0, 0, ?, ?, ?, ?, 0, 0, ?, ?, ?, NULL)")
      .Bind(1, a.LocationID)
      .Bind(2, a.CareType)
      .Bind(3, int64_t{doe})
      .Bind(4, ContactOf(demo.db, a, demo.today))
      .Bind(5, a.CareType == 1 ? kIncluded : kNotProvided)
      .Bind(6, kIncluded)
      .Bind(7, a.CareType == 3 ? kAdditional : kNotProvided)
      .Bind(8, commentID)
      .Bind(9, email.Text(0))
      .Bind(10, email.Text(1))
      .Run();
  const int64_t id = demo.db.LastInsertRowId();
  // One fee a day (a session out of school hours) per age group the care
  // type takes, with what CCMS lets it include; a rejected set names a
  // school age group too.
  demo.db
      .Prepare(
          "INSERT INTO FeeDetails (FeeHeaderID, FeePeriodID, AgeGroupID, Rate, Nappies, "
          "Breakfast, MorningTea, Lunch, AfternoonTea, OtherMeals) SELECT ?1, (SELECT "
          "Min(P.FeePeriodID) FROM FeePeriodsAllowed AS P WHERE P.CareType = ?2 AND "
          "P.FeePeriodID >= 2), A.AgeGroupID, ?3, ?4 AND EXISTS (SELECT 1 FROM InclusionsAllowed "
          "WHERE InclusionID = 1 AND CareType = ?2), ?5, ?6, ?7, ?8, 0 FROM CCMSAgeGroups AS A "
          "WHERE A.AgeGroupID IN (SELECT AgeGroupID FROM FeeAgeGroupsAllowed WHERE CareType = "
          "?2) OR (?9 AND A.AgeGroupID = 6) ORDER BY A.AgeGroupID")
      .Bind(1, id)
      .Bind(2, a.CareType)
      .Bind(3, std::stod(shape.Rate))
      .Bind(4, int64_t{shape.Nappies})
      .Bind(5, int64_t{shape.Breakfast})
      .Bind(6, int64_t{shape.MorningTea})
      .Bind(7, int64_t{shape.Lunch})
      .Bind(8, int64_t{shape.AfternoonTea})
      .Bind(9, int64_t{!rejected.empty()})
      .Run();
  demo.db
      .Prepare(
          "INSERT INTO FeeUpdates (FeeHeaderID, CCMSLT, FeeHeaderRowId, FeeStatus, RejectReason) "
          "VALUES (?, ?, ?, ?, ?)")
      .Bind(1, id)
      .Bind(2, int64_t{DayNoToLongTime(doe - 5) + 11 * kHour})
      .Bind(3, rejected.empty() ? sim.NextId("FH") : std::string())
      .Bind(4, std::string(rejected.empty() ? "Accepted" : "Rejected"))
      .Bind(5, rejected)
      .Run();
  return id;
}

}  // namespace

void DemoProfilesAndFeeSets(DemoStageContext& demo, int32_t locationID, int32_t careType) {
  const TApprovalKey a{locationID, careType};
  const TApprovalShape shape = ShapeOf(careType);
  TCCMSSim sim(demo.db, "UpdateOperationalProfiles");
  AddProfile(demo, sim, a, demo.today - 400, kNewService, shape.Open + 1800, shape.Close,
             shape.Weeks - 2, true);
  AddProfile(demo, sim, a, demo.today - 60, kChangeOfHours, shape.Open, shape.Close, shape.Weeks,
             true);
  AddFeeSet(demo, sim, a, demo.today - 400, shape, "");
  AddFeeSet(demo, sim, a, demo.today - 60, shape, "");
  if (careType == kLongDayCare) {
    const int64_t unsent = AddProfile(demo, sim, a, demo.today + 10, kChangeOfHours, shape.Open,
                                      shape.Close + 1800, shape.Weeks, false);
    demo.db.Prepare("INSERT INTO NewServiceDetails VALUES (?, ?, ?)")
        .Bind(1, unsent)
        .Bind(2, kPostalStreet)
        .Bind(3, std::string("PO Box 214"))
        .Run();
    AddFeeSet(demo, sim, a, demo.today + 5, shape, LoadStr(kAgeGroupRejected));
  }
  RefreshCurrentServiceRows(demo.db, locationID, careType);
}

}  // namespace qb
