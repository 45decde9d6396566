/*
 * Prices a family's bookings from fee schedules read out of the database on demand. PriceBookings
 * looks up the family's category on each booking's day, asks FeeSchedules for the schedule in
 * force, and settles hours and charged state for the whole list before it works out any fee,
 * because the count of charged days looks across the list. The fee then comes from an hourly rate,
 * a short stay, a weekly fee or the plain session fee. FeeSchedules owns and caches what it loads,
 * so it must outlive the pointers used while pricing.
 */
#include "dataserver/billing_fees.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

constexpr int kCasual = 2;
constexpr int kHourly = 2;
constexpr int kNoCharge = 1;
constexpr int kStepped = 2;
constexpr int kFlatPerDay = 3;
constexpr double kSecondsPerHour = 3600.0;
// Hours come from a division of seconds, so comparisons allow this much for floating-point error
// at an exact limit.
constexpr double kHoursSlack = 1e-6;

Currency MoneyAt(const SqliteStatement& s, int column) {
  return s.IsNull(column) ? Currency() : Currency::FromDouble(s.Real(column));
}

// The fee columns from the first onwards while they are set.
FeeList FeesAt(const SqliteStatement& s, int first, int count) {
  FeeList list;
  // A gap ends the list: with columns 50, 45, Null, 30 it holds 50 and 45, and a third child pays
  // 45.
  for (int c = first; c < first + count && !s.IsNull(c); ++c) {
    list.fees.push_back(MoneyAt(s, c));
  }
  return list;
}

// An amount to the cent, halves away from zero.
Currency ToCents(double dollars) {
  // Rounds in whole cents, then scales to raw currency units: 22.50 an hour for 3.25 hours is
  // 73.125, which becomes 7313 cents, or 73.13.
  return Currency::FromRaw(static_cast<int64_t>(std::round(dollars * 100)) *
                           (Currency::kScale / 100));
}

// Whether the status alone makes the booking free. A cancelled booking is free whatever the bases
// say; a status without a case here, such as kCessation, is charged.
bool Forgiven(const FeeSchedule& s, int status) {
  switch (status) {
    case kCancelled:
      return true;
    case kAbsent:
      return s.absenceChgBasis == kNoCharge;
    case kLateCancel:
      return s.lateCancChgBasis == kNoCharge;
    case kApprovedAbsence:
      return s.sickChgBasis == kNoCharge;
    default:
      return false;
  }
}

bool IsAbsence(int status) {
  return status == kAbsent || status == kLateCancel || status == kApprovedAbsence;
}

// Which child of the family's siblings this booking is, by the basis: the
// count of siblings booked in the session (flat) or that day (flat per
// day), or the child's place among the session's siblings by ChildID
// (stepped). Cancelled bookings are not counted.
int ChildNumber(const std::vector<FamilyBooking>& all, const FamilyBooking& b, int basis) {
  // A set, so that a sibling with several matching bookings counts once.
  std::set<int64_t> children;
  for (const FamilyBooking& o : all) {
    if (o.status == kCancelled || o.sessionDate != b.sessionDate) {
      continue;
    }
    if (basis != kFlatPerDay && o.sessTypeID != b.sessTypeID) {
      continue;
    }
    // With children 11, 14 and 20 in one session, child 14 is number 2 when stepped, while all
    // three are number 3 when flat.
    if (basis == kStepped && o.childID > b.childID) {
      continue;
    }
    children.insert(o.childID);
  }
  // The booking's own child is added even if the loop skipped it, so the result is at least 1.
  children.insert(b.childID);
  return static_cast<int>(children.size());
}

// Times are in seconds: 30600 to 54000 is 6.5 hours. A booking whose end is not after its start
// takes the schedule's session length, or 0 when there is no schedule or its times are no better.
double BookedHours(const FamilyBooking& b, const FeeSchedule* s) {
  if (b.toTime > b.fromTime) {
    return (b.toTime - b.fromTime) / kSecondsPerHour;
  }
  return s && s->endTime > s->startTime ? (s->endTime - s->startTime) / kSecondsPerHour : 0;
}

// The shortest stay of this kind that still covers the hours: with stays of 3 and 5 hours, 4 hours
// takes the 5-hour fee. Null when none is long enough or has a fee.
const ShortStayFee* ShortStayFor(const FeeSchedule& s, double hours, int kind) {
  const ShortStayFee* best = nullptr;
  for (const ShortStayFee& stay : s.shortStays) {
    if (stay.bkgType == kind && stay.duration + kHoursSlack >= hours && !stay.fees.fees.empty() &&
        (!best || stay.duration < best->duration)) {
      best = &stay;
    }
  }
  return best;
}

// The fee with the highest target the days reach: with targets 3 and 5, four days take the 3-day
// fee. A short-week-only fee needs the exact count, so if the 3-day one were such, four days would
// get none.
const WeeklyFee* WeeklyFeeFor(const FeeSchedule& s, int days) {
  const WeeklyFee* best = nullptr;
  for (const WeeklyFee& w : s.weeklyFees) {
    const bool reached = w.shortWeekOnly ? days == w.targetCount : days >= w.targetCount;
    if (reached && !w.fees.fees.empty() && (!best || w.targetCount > best->targetCount)) {
      best = &w;
    }
  }
  return best;
}

}  // namespace

Currency FeeList::ForChild(int n) const {
  if (fees.empty()) {
    return {};
  }
  return fees[static_cast<size_t>(std::clamp(n, 1, static_cast<int>(fees.size())) - 1)];
}

const FeeSchedule* FeeSchedules::InForce(int64_t sessTypeID, int32_t day, int64_t catID) {
  auto dates = starts_.find(sessTypeID);
  if (dates == starts_.end()) {
    std::vector<int32_t> list;
    for (int64_t date : IntColumn(db_,
                                  "SELECT EffectiveDate FROM FeeScales WHERE SessTypeID = ? ORDER "
                                  "BY EffectiveDate",
                                  {sessTypeID})) {
      list.push_back(static_cast<int32_t>(date));
    }
    dates = starts_.emplace(sessTypeID, std::move(list)).first;
  }
  // The first start after the day; the one before it is in force. With starts 100 and 200, day 200
  // gives 200, day 150 gives 100 and day 99 gives nullptr.
  const auto after = std::upper_bound(dates->second.begin(), dates->second.end(), day);
  if (after == dates->second.begin()) {
    return nullptr;
  }
  const int32_t effective = *std::prev(after);
  // The category is part of the key because it can change the fees. The map holds pointers, so a
  // schedule already handed out stays put as others are added.
  auto& slot = loaded_[{sessTypeID, effective, catID}];
  if (!slot) {
    slot = Load(sessTypeID, effective, catID);
  }
  return slot.get();
}

std::unique_ptr<FeeSchedule> FeeSchedules::Load(int64_t sessTypeID, int32_t effectiveDate,
                                                int64_t catID) {
  auto s = std::make_unique<FeeSchedule>();
  s->effectiveDate = effectiveDate;
  SqliteStatement head = db_.Prepare(
      "SELECT StartTime, EndTime, SessionChgBasis, SessStdHours, AbsenceChgBasis, "
      "LateCancChgBasis, SickChgBasis, ChildCountBasis, NoWklyDiscForCasBkgs, PermChild1, "
      "PermChild2, PermChild3, PermChild4, CasChild1, CasChild2, CasChild3, CasChild4 FROM "
      "FeeScales WHERE SessTypeID = ? AND EffectiveDate = ?");
  head.Bind(1, sessTypeID).Bind(2, static_cast<int64_t>(effectiveDate));
  head.Step();
  s->startTime = static_cast<int32_t>(head.Int(0));
  s->endTime = static_cast<int32_t>(head.Int(1));
  s->sessionChgBasis = static_cast<int>(head.Int(2));
  s->stdHours = head.Real(3);
  s->absenceChgBasis = static_cast<int>(head.Int(4));
  s->lateCancChgBasis = static_cast<int>(head.Int(5));
  s->sickChgBasis = static_cast<int>(head.Int(6));
  s->childCountBasis = static_cast<int>(head.Int(7));
  s->noWklyDiscForCasBkgs = head.Int(8) != 0;
  s->permanent = FeesAt(head, 9, 4);
  s->casual = FeesAt(head, 13, 4);

  // A category row under this schedule replaces both fee lists, even with empty ones, and also
  // switches short stays and weekly fees to the category's tables. Without such a row the general
  // fees apply throughout.
  bool sub = false;
  if (catID > 0) {
    SqliteStatement cat = db_.Prepare(
        "SELECT PermChild1, PermChild2, PermChild3, PermChild4, CasChild1, CasChild2, CasChild3, "
        "CasChild4 FROM ParentCatFees WHERE SessTypeID = ? AND EffectiveDate = ? AND CatID = ?");
    cat.Bind(1, sessTypeID).Bind(2, static_cast<int64_t>(effectiveDate)).Bind(3, catID);
    if (cat.Step()) {
      sub = true;
      s->permanent = FeesAt(cat, 0, 4);
      s->casual = FeesAt(cat, 4, 4);
    }
  }
  const std::string catFilter = sub ? " AND CatID = ?" : "";
  SqliteStatement stays = db_.Prepare(
      std::string("SELECT Duration, BkgType, Child1, Child2, Child3, Child4 FROM ") +
      (sub ? "ParentCatShortStays" : "ShortStays") + " WHERE SessTypeID = ? AND EffectiveDate = ?" +
      catFilter + " ORDER BY Duration, BkgType");
  SqliteStatement weekly = db_.Prepare(
      std::string("SELECT ChildCountBasis, TargetCount, ShortWeekOnly, Child1, Child2, Child3, "
                  "Child4 FROM ") +
      (sub ? "CatMultiSessionFees" : "MultiSessionFees") +
      " WHERE SessTypeID = ? AND EffectiveDate = ?" + catFilter + " AND SpanType = 1");
  // Both queries share their parameters; the third exists only when the category filter was added.
  for (SqliteStatement* q : {&stays, &weekly}) {
    q->Bind(1, sessTypeID).Bind(2, static_cast<int64_t>(effectiveDate));
    if (sub) {
      q->Bind(3, catID);
    }
  }
  while (stays.Step()) {
    s->shortStays.push_back({stays.Real(0), static_cast<int>(stays.Int(1)), FeesAt(stays, 2, 4)});
  }
  while (weekly.Step()) {
    s->weeklyFees.push_back({static_cast<int>(weekly.Int(0)), static_cast<int>(weekly.Int(1)),
                             weekly.Int(2) != 0, FeesAt(weekly, 3, 4)});
  }
  return s;
}

FamilyCategories::FamilyCategories(SqliteDb& db, int64_t parentID) {
  SqliteStatement s = db.Prepare(
      "SELECT StartDate, IFNULL(CatID, 0) FROM ParentCatHistory WHERE ParentID = ? ORDER BY "
      "StartDate");
  s.Bind(1, parentID);
  while (s.Step()) {
    history_.emplace_back(static_cast<int32_t>(s.Int(0)), s.Int(1));
  }
}

int64_t FamilyCategories::On(int32_t day) const {
  int64_t catID = 0;
  // Relies on the history being in date order: the last start on or before the day wins, and a
  // Null category, read as 0, ends the one before.
  for (const auto& [start, cat] : history_) {
    if (start > day) {
      break;
    }
    catID = cat;
  }
  return catID;
}

std::vector<BookingFee> PriceBookings(SqliteDb& db, FeeSchedules& schedules, int64_t parentID,
                                      const std::vector<FamilyBooking>& bookings) {
  const FamilyCategories categories(db, parentID);
  std::vector<const FeeSchedule*> inForce;
  std::vector<BookingFee> prices;
  // First pass: the charged flags must be complete before the second pass counts a week's charged
  // days, which may include bookings later in the list.
  for (const FamilyBooking& b : bookings) {
    const FeeSchedule* s =
        schedules.InForce(b.sessTypeID, b.sessionDate, categories.On(b.sessionDate));
    inForce.push_back(s);
    BookingFee price;
    price.hours = BookedHours(b, s);
    // Without a schedule a booking that is not cancelled still counts as charged, but its fee
    // stays 0.
    price.charged = b.status != kCancelled && !(s && Forgiven(*s, b.status));
    price.absence = price.charged && IsAbsence(b.status);
    prices.push_back(price);
  }
  for (size_t i = 0; i < bookings.size(); ++i) {
    const FamilyBooking& b = bookings[i];
    const FeeSchedule* s = inForce[i];
    BookingFee& price = prices[i];
    if (!s || !price.charged) {
      continue;
    }
    const bool casual = b.bkgType == kCasual;
    const FeeList& list = casual ? s->casual : s->permanent;
    const int n = ChildNumber(bookings, b, s->childCountBasis);
    // Hourly sessions are paid by time alone, so short stays and weekly fees do not apply to them.
    if (s->sessionChgBasis == kHourly) {
      price.fee = ToCents(list.ForChild(n).ToDouble() * price.hours);
      continue;
    }
    price.fee = list.ForChild(n);
    // Short stays are for children who attended; a charged absence pays the full session or weekly
    // fee. A booking priced as a short stay skips the weekly fee, yet still counts towards the
    // days of the child's other bookings.
    if (b.status == kPresent && price.hours + kHoursSlack < s->stdHours) {
      if (const ShortStayFee* stay = ShortStayFor(*s, price.hours, casual ? kCasual : 1)) {
        price.fee = stay->fees.ForChild(n);
        continue;
      }
    }
    if (casual && s->noWklyDiscForCasBkgs) {
      continue;
    }
    // Counts the child's charged bookings of this session type in the week, this one included.
    int days = 0;
    for (size_t j = 0; j < bookings.size(); ++j) {
      days += bookings[j].childID == b.childID && bookings[j].sessTypeID == b.sessTypeID &&
                      bookings[j].weekEnd == b.weekEnd && prices[j].charged
                  ? 1
                  : 0;
    }
    // The weekly fee replaces the fee of this one booking, not the week's total, and ranks the
    // child by its own count basis.
    if (const WeeklyFee* weekly = WeeklyFeeFor(*s, days)) {
      price.fee = weekly->fees.ForChild(ChildNumber(bookings, b, weekly->childCountBasis));
    }
  }
  return prices;
}

}  // namespace qb
