// Demo data, end of the sessions stage: the extra-charge types, extra
// charges on about one in ten past vacation-care bookings, and on each day
// that is full with children waiting, one booked child also left on that
// waiting list.

#include <string>

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

struct DemoChargeType {
  int64_t id;
  const char* name;
  bool hidden;
  double amount;  // 0: never charged in the demo
};

const DemoChargeType kChargeTypes[] = {
    {1, "Excursion", false, 25.0},        {2, "Incursion", false, 12.5},
    {3, "Late pick-up fee", false, 15.0}, {4, "Lunch", true, 8.5},
    {5, "Swimming lessons", false, 0},    {6, "Photo day", false, 0},
};
constexpr int kChargedTypes = 4;

}  // namespace

void DemoSessionExtrasStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  SqliteStatement addType =
      db.Prepare("INSERT INTO ChargeTypes (ChargeID, ChgDesc, HideInList) VALUES (?, ?, ?)");
  for (const DemoChargeType& t : kChargeTypes) {
    addType.Bind(1, t.id).Bind(2, std::string(t.name)).Bind(3, static_cast<int64_t>(t.hidden));
    addType.Run();
    addType.Reset();
  }

  SqliteStatement past = db.Prepare(
      "SELECT B.SessionDate, B.SessTypeID, B.ChildID FROM Bookings AS B INNER JOIN SessionTypes "
      "AS T ON T.SessTypeID = B.SessTypeID WHERE T.CareType = 3 AND B.SessionDate < ? ORDER BY "
      "B.SessionDate, B.SessTypeID, B.ChildID");
  past.Bind(1, static_cast<int64_t>(demo.today));
  SqliteStatement charge = db.Prepare(
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES (?, "
      "?, ?, ?, ?)");
  while (past.Step()) {
    if (!demo.rng.Chance(10)) {
      continue;
    }
    const DemoChargeType& t = kChargeTypes[demo.rng.Below(kChargedTypes)];
    charge.Bind(1, past.Int(0))
        .Bind(2, past.Int(1))
        .Bind(3, past.Int(2))
        .Bind(4, t.id)
        .Bind(5, t.amount);
    charge.Run();
    charge.Reset();
  }

  db.ExecScript(
      "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID, BookingDT) "
      "SELECT W.SessionDate, W.SessTypeID, (SELECT Min(B.ChildID) FROM Bookings AS B WHERE "
      "B.SessionDate = W.SessionDate AND B.SessTypeID = W.SessTypeID), Min(W.BookingDT) FROM "
      "WaitingList AS W GROUP BY W.SessionDate, W.SessTypeID");
}

}  // namespace qb
