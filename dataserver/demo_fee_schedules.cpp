// Demo stage 3, sessions, continued: the fee schedules. Every session type
// has one from 1 January at its standard times; long day care and after
// school care have a second from 1 July, long day care's starting half an
// hour later. Long day care offers short stays of 5 and 6.5 hours on both of
// its schedules, and booking it asks for the stay.

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int64_t kLongDayCare = 4;
constexpr int64_t kAfterSchoolCare = 2;

struct DemoFees {
  int64_t sessTypeId;
  double permanent;  // the first child's fee a session
  double casual;
};

const DemoFees kFees[] = {
    {1, 18.0, 20.0}, {2, 26.0, 29.0}, {3, 62.0, 68.0}, {4, 118.0, 128.0}, {5, 72.0, 79.0}};

const struct {
  double hours;
  double permanent;
  double casual;
} kShortStays[] = {{5.0, 82.0, 90.0}, {6.5, 96.0, 105.0}};

}  // namespace

void DemoFeeSchedules(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  const int64_t january = EncodeDayNo(demo.year, 1, 1);
  const int64_t july = EncodeDayNo(demo.year, 7, 1);
  SqliteStatement schedule = db.Prepare(
      "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
      "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
      "ChildCountBasis, PermChild1, CasChild1) SELECT SessTypeID, ?, CareType, StartTime + ?, "
      "EndTime, 1, (EndTime - StartTime - ?) / 3600.0, 2, 2, 2, 1, ?, ? FROM SessionTypes WHERE "
      "SessTypeID = ?");
  const auto add = [&](const DemoFees& fees, int64_t date, int64_t later) {
    schedule.Bind(1, date)
        .Bind(2, later)
        .Bind(3, later)
        .Bind(4, fees.permanent)
        .Bind(5, fees.casual)
        .Bind(6, fees.sessTypeId);
    schedule.Run();
    schedule.Reset();
  };
  for (const DemoFees& fees : kFees) {
    add(fees, january, 0);
    if (fees.sessTypeId == kLongDayCare) {
      add(fees, july, 1800);
    } else if (fees.sessTypeId == kAfterSchoolCare) {
      add(fees, july, 0);
    }
  }

  SqliteStatement stay = db.Prepare(
      "INSERT INTO ShortStays (SessTypeID, EffectiveDate, Duration, BkgType, Child1) VALUES (?, "
      "?, ?, ?, ?)");
  for (int64_t date : {january, july}) {
    for (const auto& s : kShortStays) {
      for (int64_t kind : {1, 2}) {
        stay.Bind(1, kLongDayCare)
            .Bind(2, date)
            .Bind(3, s.hours)
            .Bind(4, kind)
            .Bind(5, kind == 1 ? s.permanent : s.casual);
        stay.Run();
        stay.Reset();
      }
    }
  }
  db.Prepare("UPDATE SessionTypes SET PromptShortStay = 1 WHERE SessTypeID = ?")
      .Bind(1, kLongDayCare)
      .Run();
}

}  // namespace qb
