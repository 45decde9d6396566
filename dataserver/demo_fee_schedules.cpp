// Demo stage 3, sessions, continued: the fee schedules. Every session type
// has one from 1 January at its standard times; long day care and after
// school care have a second from 1 July with higher fees, long day care's
// starting half an hour later. Fees are for one to three children,
// decreasing, with casual fees for one and two; the half day morning
// session is charged by the hour, and so is registered care where the
// service offers it. Long day care offers short stays of 5 and
// 6.5 hours on both of its schedules, and booking it asks for the stay;
// after school care has a 2-hour short stay. Long day care has weekly fees
// (five days at a flat rate, three days in a short week). Three family
// categories have sub-schedules under the July schedules. Long day care
// charges every absence; school-age care charges late cancellations only,
// so its absent children are left off the roll.

#include <array>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kLongDayCare = 4;
constexpr int64_t kAfterSchoolCare = 2;
constexpr int64_t kHalfDayMorning = 5;
constexpr int64_t kRegisteredCare = 6;
// A schedule's charge for an absence: none, or the session's fee.
constexpr int64_t kNoCharge = 1;
constexpr int64_t kFullCharge = 2;

struct DemoFees {
  int64_t sessTypeId;
  std::array<double, 3> permanent;  // a session's fee for the first to third child
  std::array<double, 2> casual;
};

// From 1 January; the half day morning's and registered care's are hourly
// rates.
const DemoFees kJanuaryFees[] = {
    {1, {18.0, 17.0, 16.0}, {20.0, 19.0}}, {2, {26.0, 24.5, 23.0}, {29.0, 27.5}},
    {3, {62.0, 59.0, 56.0}, {68.0, 65.0}}, {4, {118.0, 112.0, 106.0}, {128.0, 122.0}},
    {5, {14.5, 13.8, 13.1}, {16.0, 15.2}}, {kRegisteredCare, {9.5, 9.0, 8.5}, {10.5, 10.0}}};

const DemoFees kJulyFees[] = {{2, {27.5, 26.0, 24.5}, {30.5, 29.0}},
                              {4, {124.0, 118.0, 112.0}, {134.0, 128.0}}};

const struct {
  int64_t sessTypeId;
  double hours;
  double permanent;
  double casual;
} kShortStays[] = {{kLongDayCare, 5.0, 82.0, 90.0},
                   {kLongDayCare, 6.5, 96.0, 105.0},
                   {kAfterSchoolCare, 2.0, 19.0, 21.0}};

const struct {
  int64_t targetCount;
  bool shortWeekOnly;
  double first, second;
} kWeeklyFees[] = {{5, false, 108.0, 102.0}, {3, true, 114.0, 108.0}};

const struct {
  int64_t catId;
  const char* description;
  double longDay, afterSchool;  // the first child's permanent fee
} kCategories[] = {{1, "Staff", 100.0, 22.0},
                   {2, "Farm Families", 110.0, 24.0},
                   {3, "Health Care Card", 104.0, 23.0}};

void AddSchedules(SqliteDb& db, int64_t date, int64_t later, const DemoFees& fees) {
  SqliteStatement schedule = db.Prepare(
      "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
      "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
      "ChildCountBasis, PermChild1, PermChild2, PermChild3, CasChild1, CasChild2) SELECT "
      "SessTypeID, ?, CareType, StartTime + ?, EndTime, ?, (EndTime - StartTime - ?) / 3600.0, "
      "?, 2, ?, 1, ?, ?, ?, ?, ? FROM SessionTypes WHERE SessTypeID = ?");
  const bool hourly = fees.sessTypeId == kHalfDayMorning || fees.sessTypeId == kRegisteredCare;
  const bool schoolAge = fees.sessTypeId != kLongDayCare && !hourly;
  const int64_t absenceBasis = schoolAge ? kNoCharge : kFullCharge;
  schedule.Bind(1, date)
      .Bind(2, later)
      .Bind(3, int64_t{hourly ? 2 : 1})
      .Bind(4, later)
      .Bind(5, absenceBasis)
      .Bind(6, absenceBasis)
      .Bind(7, fees.permanent[0])
      .Bind(8, fees.permanent[1])
      .Bind(9, fees.permanent[2])
      .Bind(10, fees.casual[0])
      .Bind(11, fees.casual[1])
      .Bind(12, fees.sessTypeId);
  schedule.Run();
}

void AddShortStays(SqliteDb& db, int64_t sessTypeId, int64_t date) {
  SqliteStatement stay = db.Prepare(
      "INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType, Child1) VALUES (?, "
      "?, ?, ?, ?)");
  for (const auto& s : kShortStays) {
    if (s.sessTypeId != sessTypeId) {
      continue;
    }
    for (int64_t kind : {1, 2}) {
      stay.Bind(1, sessTypeId)
          .Bind(2, date)
          .Bind(3, s.hours)
          .Bind(4, kind)
          .Bind(5, kind == 1 ? s.permanent : s.casual);
      stay.Run();
      stay.Reset();
    }
  }
}

void AddWeeklyFees(SqliteDb& db, int64_t date) {
  SqliteStatement weekly = db.Prepare(
      "INSERT INTO MultiSessionFees (SessTypeID, EffectiveDate, SpanType, TargetCount, "
      "ChildCountBasis, ShortWeekOnly, Child1, Child2) VALUES (?, ?, 1, ?, 1, ?, ?, ?)");
  for (const auto& w : kWeeklyFees) {
    weekly.Bind(1, kLongDayCare)
        .Bind(2, date)
        .Bind(3, w.targetCount)
        .Bind(4, int64_t{w.shortWeekOnly ? 1 : 0})
        .Bind(5, w.first)
        .Bind(6, w.second);
    weekly.Run();
    weekly.Reset();
  }
}

// The family categories and their fees under the July schedules: one lower
// permanent and casual fee each.
void AddCategories(SqliteDb& db, int64_t july) {
  SqliteStatement category =
      db.Prepare("INSERT INTO ParentCategories (CatID, Description) VALUES (?, ?)");
  SqliteStatement fees = db.Prepare(
      "INSERT INTO ParentCatFees (SessTypeID, EffectiveDate, CatID, PermChild1, CasChild1) VALUES "
      "(?, ?, ?, ?, ?)");
  for (const auto& c : kCategories) {
    category.Bind(1, c.catId).Bind(2, std::string(c.description));
    category.Run();
    category.Reset();
    for (auto [sessTypeId, fee] :
         {std::pair{kLongDayCare, c.longDay}, std::pair{kAfterSchoolCare, c.afterSchool}}) {
      fees.Bind(1, sessTypeId).Bind(2, july).Bind(3, c.catId).Bind(4, fee).Bind(5, fee + 8.0);
      fees.Run();
      fees.Reset();
    }
  }
  // Staff on long day care also have a weekly fee and a short stay of their own.
  db.Prepare(
        "INSERT INTO CatMultiSessionFees (SessTypeID, EffectiveDate, CatID, SpanType, "
        "TargetCount, ChildCountBasis, ShortWeekOnly, Child1) VALUES (?, ?, 1, 1, 5, 1, 0, 92)")
      .Bind(1, kLongDayCare)
      .Bind(2, july)
      .Run();
  db.Prepare(
        "INSERT INTO ParentCatShortStays (SessTypeID, EffectiveDate, CatID, Duration, BkgType, "
        "Child1) VALUES (?, ?, 1, 5, 1, 70)")
      .Bind(1, kLongDayCare)
      .Bind(2, july)
      .Run();
}

}  // namespace

void DemoFeeSchedules(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  const int64_t january = EncodeDayNo(demo.year, 1, 1);
  const int64_t july = EncodeDayNo(demo.year, 7, 1);
  for (const DemoFees& fees : kJanuaryFees) {
    AddSchedules(db, january, 0, fees);
  }
  for (const DemoFees& fees : kJulyFees) {
    AddSchedules(db, july, fees.sessTypeId == kLongDayCare ? 1800 : 0, fees);
  }
  for (int64_t date : {january, july}) {
    AddShortStays(db, kLongDayCare, date);
    AddShortStays(db, kAfterSchoolCare, date);
    AddWeeklyFees(db, date);
  }
  AddCategories(db, july);
  db.Prepare("UPDATE SessionTypes SET PromptShortStay = 1 WHERE SessTypeID = ?")
      .Bind(1, kLongDayCare)
      .Run();
}

}  // namespace qb
