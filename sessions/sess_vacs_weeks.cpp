/*
 * Builds the vacancies grid of one session type on a background thread. Execute reads the type's
 * maximum attendance and its session dates, lays out every week between the first and last date,
 * then fills the days in separate forward passes for sessions, bookings and waiting children. The
 * weeks must exist before a pass starts, and each pass needs its dates in ascending order. The
 * list stays local until Execute ends, so an exception leaves weeks_ null. SessVacsCellText later
 * turns a filled day into the text of its cell.
 */
#include "sessions/sess_vacs_weeks.h"

#include <algorithm>
#include <utility>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr const char* kMaxAttendSql =
    "SELECT SessionTypes.MaxAttend\r\nFROM SessionTypes\r\nWHERE ((SessionTypes.SessTypeID)=%d);";
constexpr const char* kBookedSql =
    "SELECT Bookings.SessionDate, Bookings.SessTypeID, Count(Bookings.ChildID) AS "
    "CountOfChildID\r\nFROM Bookings\r\nWHERE (((Bookings.SessionDate) Between %d And %d) AND "
    "((Bookings.SessTypeID)=%d) AND ((Bookings.Status)=1))\r\nGROUP BY Bookings.SessionDate, "
    "Bookings.SessTypeID;";
constexpr const char* kWaitingSql =
    "SELECT WaitingList.SessionDate, WaitingList.SessTypeID, Count(WaitingList.ChildID) AS "
    "CountOfChildID\r\nFROM WaitingList\r\nWHERE (((WaitingList.SessionDate) Between %d And %d) "
    "AND ((WaitingList.SessTypeID)=%d))\r\nGROUP BY WaitingList.SessionDate, "
    "WaitingList.SessTypeID;";
constexpr const char* kNotWeekdayText = "Session %s is not in Mon-Fri";
constexpr int kNoSessTypeText = 70400;

// Places dates, in ascending order, into the weeks by one forward walk.
class TWeekWalk {
 public:
  explicit TWeekWalk(std::vector<TSessVacsWeek*> weeks) : weeks_(std::move(weeks)) {}

  // The date's day; the date must fall in one of the weeks, Monday to
  // Friday.
  TSessVacsDay& DayOf(int32_t date) {
    // With weeks ending on days 7 and 14, date 9 skips the first and stops at the second. The
    // index never goes back, so an earlier date arriving later would land in the wrong week; each
    // sequence of dates needs a walk of its own.
    while (week_ < weeks_.size() && weeks_[week_]->WeekEnding < date) {
      ++week_;
    }
    // Makes Monday 0 and Friday 4, the indexes of Days.
    const int day = WeekdayOfDayNo(date) - 1;
    if (week_ == weeks_.size() || day > 4) {
      throw Exception(Format(kNotWeekdayText, LongDateText(date)));
    }
    return weeks_[week_]->Days[static_cast<size_t>(day)];
  }

 private:
  std::vector<TSessVacsWeek*> weeks_;
  size_t week_ = 0;
};

// The (date, count) rows of a grouped count, in ascending date order.
std::vector<std::pair<int32_t, int32_t>> DayCounts(TVyDataModule& gateway, const std::string& sql) {
  std::vector<std::pair<int32_t, int32_t>> counts;
  auto rs = gateway.GetRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    // Column 1 is the session type, which the query has already fixed, so the count is column 2.
    counts.emplace_back(rs->Fields()[0].AsInteger(), rs->Fields()[2].AsInteger());
  }
  rs->Close();
  // The statements have no ORDER BY, and TWeekWalk depends on ascending dates.
  std::sort(counts.begin(), counts.end());
  return counts;
}

}  // namespace

TSessVacsWeek& TSessVacsWeeksList::Add(int32_t weekEnding) {
  // Each week is allocated separately so that its address survives growth of the vector; Execute
  // keeps pointers to the weeks while it adds more.
  weeks_.push_back(std::make_unique<TSessVacsWeek>());
  weeks_.back()->WeekEnding = weekEnding;
  return *weeks_.back();
}

std::string SessVacsCellText(const TSessVacsDay& day, int viewIndex) {
  if (!day.HasSession) {
    return "-";
  }
  switch (viewIndex) {
    case svVacancies:
      // With 20 places, 17 booked and 2 waiting the text is "*3*"; with none waiting it is "3".
      // Bookings equal to or above the places give the full text, so no negative number appears.
      if (day.Booked < day.MaxAttend) {
        const int32_t free = day.MaxAttend - day.Booked;
        return day.Waiting > 0 ? Format("*%d*", free) : std::to_string(free);
      }
      return day.Waiting > 0 ? "*FULL*" : "FULL";
    case svWaiting:
      return std::to_string(day.Waiting);
    default:
      return std::to_string(day.MaxAttend);
  }
}

TSessVacsWeeksThread::TSessVacsWeeksThread(TVyDataModule& gateway, int32_t sessTypeID,
                                           int32_t startDate, int32_t endDate)
    : SessTypeID(sessTypeID), StartDate(startDate), EndDate(endDate), gateway_(gateway) {}

TSessVacsWeeksThread::~TSessVacsWeeksThread() {
  // Execute uses this object's members, so the thread must end before they are destroyed.
  TerminateAndWait();
}

// Polled between queries. Once set, Aborted stays set.
bool TSessVacsWeeksThread::Stop() {
  if (Terminated()) {
    Aborted = true;
  }
  return Aborted;
}

void TSessVacsWeeksThread::Execute() {
  auto weeks = std::make_unique<TSessVacsWeeksList>();
  weeks->SessTypeID = SessTypeID;

  // A session type deleted meanwhile has no row: its load fails with an
  // error the page shows.
  int32_t maxAttend = 0;
  {
    auto rs = gateway_.GetRecordset(Format(kMaxAttendSql, SessTypeID));
    if (rs->Eof()) {
      throw Exception(Format(LoadStr(kNoSessTypeText), SessTypeID));
    }
    maxAttend = rs->Fields()[0].IsNull() ? 0 : rs->Fields()[0].AsInteger();
    rs->Close();
  }

  std::vector<int32_t> dates;
  if (!Stop()) {
    dates = gateway_.GetSessionDates(SessTypeID, StartDate, EndDate)->ToVector();
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  }
  // No sessions, or a stop before they were read, yields an empty list rather than null, which
  // stands for an error. It also protects the front() and back() calls below.
  if (dates.empty()) {
    weeks_ = std::move(weeks);
    return;
  }

  std::vector<TSessVacsWeek*> walk;
  // Weeks without a session are included: sessions in the weeks ending on days 7 and 21 also
  // produce the week ending on 14.
  for (int32_t sunday = WeekEndingSunday(dates.front()); sunday <= WeekEndingSunday(dates.back());
       sunday += 7) {
    walk.push_back(&weeks->Add(sunday));
  }

  if (!Stop()) {
    TWeekWalk sessions(walk);
    for (int32_t date : dates) {
      TSessVacsDay& day = sessions.DayOf(date);
      day.HasSession = true;
      day.MaxAttend = maxAttend;
    }
  }

  TWeekWalk booked(walk);
  // The range runs from the first to the last session date, so each counted date has a week. A
  // count on a day without a session is stored, but its cell still shows "-".
  for (const auto& [date, count] :
       DayCounts(gateway_, Format(kBookedSql, dates.front(), dates.back(), SessTypeID))) {
    booked.DayOf(date).Booked = count;
  }

  if (!Stop()) {
    TWeekWalk waiting(walk);
    for (const auto& [date, count] :
         DayCounts(gateway_, Format(kWaitingSql, dates.front(), dates.back(), SessTypeID))) {
      waiting.DayOf(date).Waiting = count;
    }
  }
  weeks_ = std::move(weeks);
}

}  // namespace qb
