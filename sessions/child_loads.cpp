#include "sessions/child_loads.h"

#include <memory>

#include "core/integer_list.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

void MergeSortedUnique(const TIntegerList& from, TIntegerList& to) {
  for (int i = 0; i < from.Count(); ++i) {
    to.Add(from[i]);
  }
  to.SetSorted(true);
  to.SetUnique(true);
}

}  // namespace

std::vector<int> BookingKinds(const std::vector<int32_t>& boxDates, const TIntegerList& waiting,
                              const TIntegerList& permanent, const TIntegerList& casual) {
  std::vector<int> kinds(boxDates.size(), -1);
  const TIntegerList* lists[] = {&waiting, &permanent, &casual};
  for (int kind = 0; kind < 3; ++kind) {
    const TIntegerList& list = *lists[kind];
    size_t box = 0;
    for (int i = 0; i < list.Count() && box < boxDates.size(); ++i) {
      const int32_t date = list[i];
      while (box < boxDates.size() && boxDates[box] < date) {
        ++box;
      }
      if (box < boxDates.size() && boxDates[box] == date) {
        kinds[box++] = kind;
      }
    }
  }
  return kinds;
}

TChildParametersThread::TChildParametersThread(TVyDataModule& gateway, int32_t childID)
    : ChildID(childID), gateway_(gateway) {
  read_.ChildID = childID;
}

TChildParametersThread::~TChildParametersThread() {
  TerminateAndWait();
}

void TChildParametersThread::Execute() {
  LoadMaxAttendance(gateway_, read_);
  if (Terminated()) {
    Stopped = true;
    return;
  }
  LoadChildLocations(gateway_, read_);
  if (Terminated()) {
    Stopped = true;
    return;
  }
  LoadBookedSessTypes(gateway_, read_);
  read_.ParamsLoaded = true;
}

void TChildParametersThread::Apply(TChildRecord& rec) const {
  for (const TMaxAttRec* item : read_.MaxAttRecs) {
    rec.MaxAttRecs.Add(std::make_unique<TMaxAttRec>(*item));
  }
  MergeSortedUnique(read_.Locations, rec.Locations);
  MergeSortedUnique(read_.BookedSessTypes, rec.BookedSessTypes);
  if (read_.ParamsLoaded) {
    rec.ParamsLoaded = true;
  }
}

TChildBookingsThread::TChildBookingsThread(TVyDataModule& gateway, int32_t childID,
                                           int32_t sessTypeID, int16_t year,
                                           std::vector<TBookingBox*> boxes)
    : ChildID(childID),
      SessTypeID(sessTypeID),
      Year(year),
      gateway_(gateway),
      boxes_(std::move(boxes)),
      kinds_(boxes_.size(), -1) {
  dates_.reserve(boxes_.size());
  for (const TBookingBox* box : boxes_) {
    dates_.push_back(box->Date);
  }
}

TChildBookingsThread::~TChildBookingsThread() {
  TerminateAndWait();
}

void TChildBookingsThread::Execute() {
  if (Terminated() || dates_.empty()) {
    Stopped = Terminated();
    return;
  }
  TIntegerList waiting, permanent, casual;
  gateway_.GetChildBookingDates(ChildID, SessTypeID, dates_.front(), dates_.back(),
                                {waiting, permanent, casual});
  if (Terminated()) {
    Stopped = true;
    return;
  }
  kinds_ = BookingKinds(dates_, waiting, permanent, casual);
  done_ = true;
}

void TChildBookingsThread::Apply() const {
  for (size_t i = 0; i < boxes_.size(); ++i) {
    TBookingBox& box = *boxes_[i];
    box.Booked = done_ && kinds_[i] >= 0;
    if (box.Booked) {
      box.BkgType = static_cast<uint8_t>(kinds_[i]);
    }
  }
}

}  // namespace qb
