/*
 * Two background loads fetch date data for a row of day boxes and later mark those boxes. The
 * constructors copy the dates out of the boxes, so Execute works on its own copies and on lists
 * that belong to the load. Execute sets done_ as its last step, and Apply then tests each box's
 * date against the lists. The two sides share done_ and the lists without a lock, so Apply belongs
 * after the load has ended.
 */
#include "sessions/term_dates_thread.h"

#include <algorithm>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

TTermDatesList::TTermDatesList() {
  SetCompare([](const TTermSpan* a, const TTermSpan* b) {
    return a->StartDate < b->StartDate ? -1 : (a->StartDate > b->StartDate ? 1 : 0);
  });
}

bool TTermDatesList::Covers(int32_t date) const {
  return std::any_of(begin(), end(), [date](const TTermSpan* span) {
    return span->StartDate <= date && date <= span->EndDate;
  });
}

TTermDatesThread::TTermDatesThread(TVyDataModule& gateway, int16_t year,
                                   std::vector<TSessionBox*> boxes)
    : Year(year), gateway_(gateway), boxes_(std::move(boxes)) {
  for (const TSessionBox* box : boxes_) {
    dates_.push_back(box->Date);
  }
}

// The wait has to happen here, while the lists and the Execute override still exist; a base class
// destructor would come too late.
TTermDatesThread::~TTermDatesThread() {
  TerminateAndWait();
}

void TTermDatesThread::Execute() {
  if (dates_.empty()) {
    return;
  }
  // The last date is passed before the first one; the arguments must keep the order the statement
  // text expects.
  auto rs = gateway_.GetRecordset(Format(LoadStr(64965), dates_.back(), dates_.front()));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const std::string type = f[0].IsNull() ? std::string() : f[0].AsString();
    TTermDatesList* list = nullptr;
    switch (type.empty() ? '\0' : type[0]) {
      case 'T':
        list = &terms_;
        break;
      case 'B':
        list = &breaks_;
        break;
      case 'P':
        list = &periods_;
        break;
      default:
        // This continue belongs to the for loop, so a row with a null, empty or other type is
        // skipped and MoveNext still runs.
        continue;
    }
    list->Add(std::make_unique<TTermSpan>(TTermSpan{f[1].AsInteger(), f[2].AsInteger()}));
  }
  rs->Close();
  done_ = true;
}

void TTermDatesThread::Apply() const {
  if (!done_) {
    return;
  }
  for (TSessionBox* box : boxes_) {
    box->InTerm = terms_.Covers(box->Date);
    box->InBreak = breaks_.Covers(box->Date);
    box->InPeriod = periods_.Covers(box->Date);
  }
}

TPubHolsThread::TPubHolsThread(TVyDataModule& gateway, int16_t year,
                               std::vector<TSessionBox*> boxes)
    : Year(year), gateway_(gateway), boxes_(std::move(boxes)) {
  if (!boxes_.empty()) {
    first_ = boxes_.front()->Date;
    last_ = boxes_.back()->Date;
  }
}

TPubHolsThread::~TPubHolsThread() {
  TerminateAndWait();
}

void TPubHolsThread::Execute() {
  if (boxes_.empty()) {
    return;
  }
  holidays_ = gateway_.GetPubHolDates(first_, last_)->ToVector();
  // Sorted because unique drops only neighbouring duplicates and Apply uses a binary search.
  std::sort(holidays_.begin(), holidays_.end());
  holidays_.erase(std::unique(holidays_.begin(), holidays_.end()), holidays_.end());
  done_ = true;
}

void TPubHolsThread::Apply() const {
  if (!done_) {
    return;
  }
  for (TSessionBox* box : boxes_) {
    box->IsPubHol = std::binary_search(holidays_.begin(), holidays_.end(), box->Date);
  }
}

}  // namespace qb
