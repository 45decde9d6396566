/*
 * Answers a calendar page's questions about its days in up to four steps, each ending with a flag
 * that says its answers are complete. Execute works on dates_ and days_, which run parallel to
 * boxes_ by index, and does not touch the boxes. Apply then copies the answers of the flagged
 * steps, so a stopped or failed load leaves the boxes' other values as they were.
 */
#include "sessions/session_dates_thread.h"

#include <algorithm>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

std::vector<int32_t> SortedUnique(const TIntegerList& list) {
  std::vector<int32_t> values = list.ToVector();
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

}  // namespace

TSessionDatesThread::TSessionDatesThread(TVyDataModule& gateway, int32_t sessTypeID, int16_t year,
                                         const TSessType* sessType, std::vector<TBookingBox*> boxes)
    : SessTypeID(sessTypeID),
      Year(year),
      LoadFunding(sessType != nullptr),
      gateway_(gateway),
      boxes_(std::move(boxes)),
      days_(boxes_.size()) {
  if (sessType) {
    // A copy, so the load does not depend on the page's object living on.
    sessType_ = *sessType;
  }
  dates_.reserve(boxes_.size());
  for (const TBookingBox* box : boxes_) {
    dates_.push_back(box->Date);
  }
}

TSessionDatesThread::~TSessionDatesThread() {
  TerminateAndWait();
}

TSessionDatesThread::TDay* TSessionDatesThread::DayOf(int32_t date) {
  // The binary search needs the boxes in ascending date order; the position found in dates_ is
  // also the index into days_.
  const auto it = std::lower_bound(dates_.begin(), dates_.end(), date);
  if (it == dates_.end() || *it != date) {
    return nullptr;
  }
  return &days_[static_cast<size_t>(it - dates_.begin())];
}

bool TSessionDatesThread::Stop() {
  if (Terminated()) {
    Aborted = true;
  }
  return Aborted;
}

void TSessionDatesThread::Execute() {
  if (dates_.empty()) {
    return;
  }
  const int32_t first = dates_.front();
  const int32_t last = dates_.back();

  // Id 0 runs no query but still completes the step, so Apply resets the boxes to no session.
  if (SessTypeID != 0) {
    for (int32_t date : SortedUnique(*gateway_.GetSessionDates(SessTypeID, first, last))) {
      if (TDay* day = DayOf(date)) {
        day->HasSession = true;
      }
    }
  }
  // Set only after the whole result has been read; an exception midway leaves it false and the
  // partial answers unused.
  sessionsDone_ = true;
  if (Stop()) {
    return;
  }

  if (SessTypeID != 0) {
    auto rs = gateway_.GetRecordset(Format(LoadStr(64978), SessTypeID, first, last));
    for (; !rs->Eof(); rs->MoveNext()) {
      if (TDay* day = DayOf(rs->Fields()[0].AsInteger())) {
        // Days without a row keep the count 0.
        day->BookedCount = rs->Fields()[1].AsInteger();
      }
    }
    rs->Close();
  }
  countsDone_ = true;
  if (Stop()) {
    return;
  }

  if (SessTypeID != 0) {
    auto rs = gateway_.GetRecordset(Format(LoadStr(64979), first, last, SessTypeID));
    for (; !rs->Eof(); rs->MoveNext()) {
      if (TDay* day = DayOf(rs->Fields()[0].AsInteger())) {
        day->HasWaiting = true;
      }
    }
    rs->Close();
  }
  waitingDone_ = true;

  if (LoadFunding) {
    if (Stop()) {
      return;
    }
    if (SessTypeID != 0) {
      for (int32_t date : SortedUnique(*gateway_.FundingPlacesReached(SessTypeID, first, last))) {
        if (TDay* day = DayOf(date)) {
          day->FundingReached = true;
        }
      }
    }
    fundingDone_ = true;
  }
}

void TSessionDatesThread::Apply() const {
  for (size_t i = 0; i < boxes_.size(); ++i) {
    TBookingBox& box = *boxes_[i];
    const TDay& day = days_[i];
    if (sessionsDone_) {
      box.HasSession = day.HasSession;
      // Only days with a session receive the type's places; the others keep what their boxes held.
      if (day.HasSession && sessType_) {
        box.MaxAttend = sessType_->MaxAttend;
        box.Places = static_cast<int16_t>(sessType_->Places);
      }
    }
    if (countsDone_) {
      box.BookedCount = day.BookedCount;
    }
    if (waitingDone_) {
      box.HasWaiting = day.HasWaiting;
    }
    if (fundingDone_) {
      box.FundingReached = day.FundingReached;
    }
  }
}

}  // namespace qb
