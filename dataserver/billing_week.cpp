/*
 * Prices one family's week of bookings and writes the result. ReadFamilyBookings loads the
 * bookings, PriceFamilyWeek gathers them into groups by child, site and care type, works out each
 * group's benefit and shares it over the bookings, and WriteBookingCharges stores one group under
 * an attendance record number. The amounts written are those worked out in pricing, so the stored
 * rows add up to the group's totals.
 */
#include "dataserver/billing_week.h"

#include <set>

#include "dataserver/billing_ccb.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

double MoneyValue(Currency amount) {
  return amount.ToDouble();
}

// Shares of an amount in proportion to the weights, each to the
// ten-thousandth, the last taking what rounding leaves so that they add up.
std::vector<Currency> Spread(Currency amount, const std::vector<Currency>& weights) {
  std::vector<Currency> shares(weights.size());
  Currency total;
  size_t last = weights.size();
  for (size_t i = 0; i < weights.size(); ++i) {
    total += weights[i];
    if (weights[i] > Currency()) {
      last = i;
    }
  }
  // Without a positive weight there is nothing to share by, and the early return also avoids a
  // division by zero when the weights are empty or all zero.
  if (last == weights.size() || amount == Currency()) {
    return shares;
  }
  Currency given;
  for (size_t i = 0; i < last; ++i) {
    // The product of two raw amounts can exceed 64 bits, so it is formed in 128 bits before the
    // division.
    const __int128 part = static_cast<__int128>(amount.Raw()) * weights[i].Raw();
    // The division drops the remainder. Sharing 10 over three equal weights gives 3.3333 twice,
    // and the last share becomes 10 - 6.6666 = 3.3334. The last share belongs to the last positive
    // weight, so a zero weight at the end gets nothing.
    shares[i] = Currency::FromRaw(static_cast<int64_t>(part / total.Raw()));
    given += shares[i];
  }
  shares[last] = amount - given;
  return shares;
}

// The extra charges of a booking in ChargeID order.
std::vector<std::pair<int64_t, Currency>> ExtrasOf(SqliteStatement& read, const FamilyBooking& b) {
  std::vector<std::pair<int64_t, Currency>> extras;
  read.Bind(1, static_cast<int64_t>(b.sessionDate)).Bind(2, b.sessTypeID).Bind(3, b.childID);
  while (read.Step()) {
    extras.emplace_back(read.Int(0), Currency::FromDouble(read.Real(1)));
  }
  // The caller prepares this statement once and uses it for every charged booking, so it is left
  // ready for the next binds.
  read.Reset();
  return extras;
}

}  // namespace

std::vector<FamilyBooking> ReadFamilyBookings(SqliteDb& db, int64_t parentID, int32_t firstDay,
                                              int32_t lastDay) {
  // Both end days are included. The inner joins leave out a booking whose session type does not
  // exist.
  SqliteStatement s = db.Prepare(
      "SELECT B.SessionDate, B.SessTypeID, B.ChildID, IFNULL(B.Status, 1), IFNULL(B.FromTime, 0), "
      "IFNULL(B.ToTime, 0), IFNULL(B.BkgType, 1), T.LocationID, T.CareType FROM Child AS C "
      "INNER JOIN Bookings AS B ON B.ChildID = C.ChildID INNER JOIN SessionTypes AS T ON "
      "T.SessTypeID = B.SessTypeID WHERE C.ParentID = ? AND B.SessionDate BETWEEN ? AND ? ORDER "
      "BY B.SessionDate, B.SessTypeID, B.ChildID");
  s.Bind(1, parentID)
      .Bind(2, static_cast<int64_t>(firstDay))
      .Bind(3, static_cast<int64_t>(lastDay));
  std::vector<FamilyBooking> bookings;
  while (s.Step()) {
    FamilyBooking b;
    b.sessionDate = static_cast<int32_t>(s.Int(0));
    b.sessTypeID = s.Int(1);
    b.childID = s.Int(2);
    b.status = static_cast<int>(s.Int(3));
    b.fromTime = static_cast<int32_t>(s.Int(4));
    b.toTime = static_cast<int32_t>(s.Int(5));
    b.bkgType = static_cast<int>(s.Int(6));
    b.locationID = s.Int(7);
    b.careType = s.Int(8);
    b.weekEnd = b.sessionDate - ((b.sessionDate + 5) % 7) + 6;
    bookings.push_back(b);
  }
  return bookings;
}

std::vector<PricedGroup> PriceFamilyWeek(SqliteDb& db, FeeSchedules& schedules, int64_t parentID,
                                         const std::vector<FamilyBooking>& week) {
  // Fees are matched to bookings by position below, so fees[i] must belong to week[i].
  const std::vector<BookingFee> fees = PriceBookings(db, schedules, parentID, week);
  SqliteStatement readExtras = db.Prepare(
      "SELECT ChargeID, Amount FROM ExtraCharges WHERE SessionDate = ? AND SessTypeID = ? AND "
      "ChildID = ? ORDER BY ChargeID");
  std::vector<PricedGroup> groups;
  // Runs parallel to groups, and each inner list parallel to that group's bookings. It holds fees
  // without extras, which serve as the weights for sharing the benefit.
  std::vector<std::vector<Currency>> sessionFees;
  // Distinct children with at least one charged booking, across all groups: a child charged in two
  // groups counts once, and one with only uncharged bookings not at all.
  std::set<int64_t> inCare;
  for (size_t i = 0; i < week.size(); ++i) {
    const FamilyBooking& b = week[i];
    PricedGroup* group = nullptr;
    for (PricedGroup& g : groups) {
      if (g.childID == b.childID && g.locationID == b.locationID && g.careType == b.careType) {
        group = &g;
      }
    }
    if (!group) {
      PricedGroup added;
      added.childID = b.childID;
      added.locationID = b.locationID;
      added.careType = b.careType;
      // The week end is taken from the group's first booking and is not part of the group key, so
      // the bookings passed in must all lie in one week.
      added.weekEnd = b.weekEnd;
      groups.push_back(std::move(added));
      sessionFees.emplace_back();
      // Taken after the push, because growing the vector may move its elements.
      group = &groups.back();
    }
    PricedBooking p;
    p.sessionDate = b.sessionDate;
    p.sessTypeID = b.sessTypeID;
    p.status = b.status;
    p.hours = fees[i].hours;
    p.charged = fees[i].charged;
    p.fee = fees[i].fee;
    p.gross = p.fee;
    if (p.charged) {
      p.extras = ExtrasOf(readExtras, b);
      for (const auto& extra : p.extras) {
        p.gross += extra.second;
      }
      group->chargedHours += p.hours;
      inCare.insert(b.childID);
    }
    group->sessions += b.status == kCancelled ? 0 : 1;
    group->absences +=
        b.status == kAbsent || b.status == kLateCancel || b.status == kApprovedAbsence ? 1 : 0;
    group->absencesPaid += fees[i].absence ? 1 : 0;
    group->total += p.gross;
    group->bookings.push_back(p);
    // An uncharged booking is added too, or the shares would slip onto the wrong bookings.
    sessionFees[static_cast<size_t>(group - groups.data())].push_back(p.fee);
  }
  // Needs a second pass: the benefit call takes the number of children in care, which is known
  // only after the whole week has been read.
  for (size_t g = 0; g < groups.size(); ++g) {
    PricedGroup& group = groups[g];
    WeekOfCare care{group.childID,
                    group.locationID,
                    group.careType,
                    group.weekEnd,
                    group.chargedHours,
                    Currency(),
                    static_cast<int>(inCare.size())};
    for (const Currency& fee : sessionFees[g]) {
      care.fees += fee;
    }
    const WeekBenefit benefit = WorkOutWeekBenefit(db, care);
    group.ccb = benefit.ccb;
    group.ccr = benefit.ccr;
    group.ccbHours = benefit.hours;
    group.ccbPercent = benefit.percent;
    const std::vector<Currency> ccb = Spread(benefit.ccb, sessionFees[g]);
    const std::vector<Currency> ccr = Spread(benefit.ccr, sessionFees[g]);
    for (size_t i = 0; i < group.bookings.size(); ++i) {
      PricedBooking& p = group.bookings[i];
      p.ccb = ccb[i];
      p.ccr = ccr[i];
      // Extras raise the gross but are not part of the fees the benefit is worked out on. A fee of
      // 80 with extras of 5, ccb 30 and ccr 10 gives a gross of 85 and a net of 45.
      p.net = p.gross - p.ccb - p.ccr;
    }
    group.net = group.total - group.ccb - group.ccr;
  }
  return groups;
}

void WriteBookingCharges(SqliteDb& db, int64_t attRecNo, const PricedGroup& group) {
  SqliteStatement booking = db.Prepare(
      "INSERT INTO BookingCharges (AttRecNo, SessionDate, SessTypeID, ChildID, AttHours, "
      "GrossFee, CCBAmt, NetFee, SpecCCB, JFA, CCR, Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, "
      "?, ?)");
  SqliteStatement charge = db.Prepare(
      "INSERT INTO Charges (AttRecNo, SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES "
      "(?, ?, ?, ?, ?, ?)");
  for (const PricedBooking& p : group.bookings) {
    booking.Bind(1, attRecNo)
        .Bind(2, static_cast<int64_t>(p.sessionDate))
        .Bind(3, p.sessTypeID)
        .Bind(4, group.childID)
        .Bind(5, p.hours)
        .Bind(6, MoneyValue(p.gross))
        .Bind(7, MoneyValue(p.ccb))
        .Bind(8, MoneyValue(p.net))
        .Bind(9, MoneyValue(p.ccr))
        .Bind(10, static_cast<int64_t>(p.status));
    booking.Run();
    booking.Reset();
    // An uncharged booking still has its BookingCharges row, with its status, but gets no Charges
    // rows.
    if (!p.charged) {
      continue;
    }
    // The fee itself is stored as ChargeID 0, ahead of the extras. A fee of 80 and an extra of 5
    // under ChargeID 3 become the rows (0, 80) and (3, 5), which add up to the GrossFee of 85.
    std::vector<std::pair<int64_t, Currency>> rows{{0, p.fee}};
    rows.insert(rows.end(), p.extras.begin(), p.extras.end());
    for (const auto& [chargeID, amount] : rows) {
      charge.Bind(1, attRecNo)
          .Bind(2, static_cast<int64_t>(p.sessionDate))
          .Bind(3, p.sessTypeID)
          .Bind(4, group.childID)
          .Bind(5, chargeID)
          .Bind(6, MoneyValue(amount));
      charge.Run();
      charge.Reset();
    }
  }
}

}  // namespace qb
