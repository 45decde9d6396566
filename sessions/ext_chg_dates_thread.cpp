/*
 * Finds which day boxes of a calendar page carry an extra charge for one child. The constructor
 * copies the box dates, Execute reads the charge days in the worker thread and matches them to
 * those dates, and Apply later writes the outcome to the boxes. The boxes themselves are not
 * touched by Execute, so Apply has to wait until the load has finished.
 */
#include "sessions/ext_chg_dates_thread.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kChargeDatesSql = 70423;
constexpr int kAllChargeDatesSql = 70424;

}  // namespace

std::vector<bool> DaysMarked(const std::vector<int32_t>& boxDates,
                             const std::vector<int32_t>& days) {
  // Walks both ascending lists once. Boxes 10, 11, 14 and days 11, 12, 14 give false, true, true:
  // day 12 has no box and is passed over. A repeated day does no harm, as its box is already
  // behind.
  std::vector<bool> marked(boxDates.size(), false);
  size_t box = 0;
  for (int32_t day : days) {
    while (box < boxDates.size() && boxDates[box] < day) {
      ++box;
    }
    if (box == boxDates.size()) {
      break;
    }
    if (boxDates[box] == day) {
      marked[box++] = true;
    }
  }
  return marked;
}

TExtChgDatesThread::TExtChgDatesThread(TVyDataModule& gateway, int32_t childID, int32_t sessTypeID,
                                       int32_t chargeID, int16_t year,
                                       std::vector<TExtChgsBox*> boxes)
    : ChildID(childID),
      SessTypeID(sessTypeID),
      ChargeID(chargeID),
      Year(year),
      gateway_(gateway),
      boxes_(std::move(boxes)),
      marked_(boxes_.size(), false) {
  dates_.reserve(boxes_.size());
  for (const TExtChgsBox* box : boxes_) {
    dates_.push_back(box->Date);
  }
}

TExtChgDatesThread::~TExtChgDatesThread() {
  TerminateAndWait();
}

void TExtChgDatesThread::Execute() {
  // The dates must not be empty below, where the first and last bound the query. Having no boxes
  // does not count as Stopped.
  if (Terminated() || dates_.empty()) {
    Stopped = Terminated();
    return;
  }
  const std::string sql = ChargeID != 0 ? Format(LoadStr(kChargeDatesSql), dates_.front(),
                                                 dates_.back(), SessTypeID, ChildID, ChargeID)
                                        : Format(LoadStr(kAllChargeDatesSql), dates_.front(),
                                                 dates_.back(), SessTypeID, ChildID);
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(sql);
  std::vector<int32_t> days;
  for (; !rs->Eof(); rs->MoveNext()) {
    days.push_back(rs->Fields()[0].AsInteger());
  }
  rs->Close();
  // DaysMarked needs the days ascending.
  std::sort(days.begin(), days.end());
  if (Terminated()) {
    Stopped = true;
    return;
  }
  marked_ = DaysMarked(dates_, days);
  done_ = true;
}

void TExtChgDatesThread::Apply() const {
  // Without a completed load done_ is false, and every box is cleared.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i]->HasExtraCharge = done_ && marked_[i];
  }
}

}  // namespace qb
