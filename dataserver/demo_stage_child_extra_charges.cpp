// Demo data, last stage: extra charges that staff add for one child over
// many days, on about one in twenty of the year's bookings of every session
// type. Only the charge types the lists show and earlier stages used are
// charged, each at the amount it was charged before; a booking that already
// has a charge is left as it is.

#include <cstdint>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

struct DemoUsedType {
  int64_t id;
  double amount;
};

struct DemoBookingKey {
  int64_t date;
  int64_t sessTypeId;
  int64_t childId;
};

}  // namespace

void DemoChildExtraChargesStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  std::vector<DemoUsedType> types;
  SqliteStatement used = db.Prepare(
      "SELECT T.ChargeID, (SELECT Max(E.Amount) FROM ExtraCharges AS E WHERE E.ChargeID = "
      "T.ChargeID) FROM ChargeTypes AS T WHERE T.HideInList = 0 AND EXISTS (SELECT 1 FROM "
      "ExtraCharges AS E WHERE E.ChargeID = T.ChargeID) ORDER BY T.ChargeID");
  while (used.Step()) {
    types.push_back({used.Int(0), used.Real(1)});
  }
  if (types.empty()) {
    return;
  }

  std::vector<DemoBookingKey> chosen;
  SqliteStatement bookings = db.Prepare(
      "SELECT B.SessionDate, B.SessTypeID, B.ChildID FROM Bookings AS B WHERE B.SessionDate "
      "BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM ExtraCharges AS E WHERE E.SessionDate = "
      "B.SessionDate AND E.SessTypeID = B.SessTypeID AND E.ChildID = B.ChildID) ORDER BY "
      "B.SessionDate, B.SessTypeID, B.ChildID");
  bookings.Bind(1, static_cast<int64_t>(EncodeDayNo(demo.year, 1, 1)))
      .Bind(2, static_cast<int64_t>(EncodeDayNo(demo.year, 12, 31)));
  while (bookings.Step()) {
    if (demo.rng.Chance(5)) {
      chosen.push_back({bookings.Int(0), bookings.Int(1), bookings.Int(2)});
    }
  }

  SqliteStatement charge = db.Prepare(
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES (?, "
      "?, ?, ?, ?)");
  for (const DemoBookingKey& key : chosen) {
    const DemoUsedType& type =
        types[static_cast<size_t>(demo.rng.Below(static_cast<int>(types.size())))];
    charge.Bind(1, key.date)
        .Bind(2, key.sessTypeId)
        .Bind(3, key.childId)
        .Bind(4, type.id)
        .Bind(5, type.amount);
    charge.Run();
    charge.Reset();
  }
}

}  // namespace qb
