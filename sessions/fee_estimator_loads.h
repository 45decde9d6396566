#pragma once
// The fee estimator page's background loads, one per data set. Each runs
// in its own thread through the shared gateway and reports by finished(),
// delivered in the page's thread, with Error and ErrorText on a failure.
// A load that fills a page list writes it while the page leaves it alone;
// the loads that run beside the page's use of the sessions list (the
// counts, the child's bookings, the child's parameters) read into fields of
// their own, which the page applies in its own thread once they end.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/domain_lists.h"
#include "server/lookup_lists.h"
#include "sessions/child_records.h"
#include "sessions/fee_estimator_lists.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

class TCCBRatesThread : public TLoadThread {
 public:
  explicit TCCBRatesThread(TVyDataModule& gateway) : gateway_(gateway) {}
  ~TCCBRatesThread() override;
  std::unique_ptr<TCCBRates> Result;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

class TSiteAbbrevsThread : public TLoadThread {
 public:
  explicit TSiteAbbrevsThread(TVyDataModule& gateway) : gateway_(gateway) {}
  ~TSiteAbbrevsThread() override;
  std::unique_ptr<TIDNameList> Result;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

// Every active child of every site.
class TChildListThread : public TLoadThread {
 public:
  TChildListThread(TVyDataModule& gateway, TChildRecordList& list)
      : gateway_(gateway), list_(list) {}
  ~TChildListThread() override;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TChildRecordList& list_;
};

class TPeriodsThread : public TLoadThread {
 public:
  TPeriodsThread(TVyDataModule& gateway, TPeriodsList& list) : gateway_(gateway), list_(list) {}
  ~TPeriodsThread() override;
  int32_t ServerDate = 0;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TPeriodsList& list_;
};

class TSessTypesThread : public TLoadThread {
 public:
  TSessTypesThread(TVyDataModule& gateway, TEstSessTypesList& list)
      : gateway_(gateway), list_(list) {}
  ~TSessTypesThread() override;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TEstSessTypesList& list_;
};

// Only the schedules' own one-child permanent fees: family categories'
// sub-schedules are not read.
class TFeesListThread : public TLoadThread {
 public:
  TFeesListThread(TVyDataModule& gateway, TFeesList& list) : gateway_(gateway), list_(list) {}
  ~TFeesListThread() override;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TFeesList& list_;
};

// The choice a sessions, counts or bookings load serves: the days and the
// period and week indexes of the page's lists.
struct TEstChoice {
  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  int PeriodIndex = -1;
  int WeekIndex = -1;
};

// The sessions of the days, each with its type (a session of a type the
// list does not hold is left out) and its fee, in look-up order.
class TSessionsThread : public TLoadThread {
 public:
  TSessionsThread(TVyDataModule& gateway, TSessionsList& list, const TEstChoice& choice)
      : Choice(choice), gateway_(gateway), list_(list) {}
  ~TSessionsThread() override;
  const TEstChoice Choice;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TSessionsList& list_;
};

// A load over the sessions of a list, looked up by date and type in a copy
// of the list's keys taken in the page's thread: the list itself may stay
// in display order, and be ticked, while the load runs.
class TSessionsKeyedLoad : public TLoadThread {
 public:
  const TEstChoice Choice;

 protected:
  TSessionsKeyedLoad(TVyDataModule& gateway, const TSessionsList& list, const TEstChoice& choice);
  int SessionCount() const { return static_cast<int>(keys_.size()); }
  // The index of the session among the keys, -1 when the load did not know it.
  int IndexOfSession(int32_t sessionDate, int32_t sessTypeID) const;
  // Runs the SQL (first and last day, then more) and hands each row's session
  // index to found.
  template <class Found>
  void ForEachSessionRow(const std::string& sql, Found found);

  TVyDataModule& gateway_;

 private:
  std::vector<std::pair<int32_t, int32_t>> keys_;
};

// Bookings and Waiting of every session of the list the load was made for.
class TBookingCountsThread : public TSessionsKeyedLoad {
 public:
  TBookingCountsThread(TVyDataModule& gateway, const TSessionsList& list, const TEstChoice& choice);
  ~TBookingCountsThread() override;

  // By key, in any order of the list; a session the load did not know gets
  // no counts.
  void Apply(TSessionsList& list) const;

 protected:
  void Execute() override;

 private:
  std::vector<int32_t> bookings_;
  std::vector<int32_t> waiting_;
};

// The child's bookings and waiting-list places among the sessions (none
// without a child): WasBooked, Booked and OnWaitingList.
class TExistingBookingsThread : public TSessionsKeyedLoad {
 public:
  TExistingBookingsThread(TVyDataModule& gateway, const TSessionsList& list,
                          const TEstChoice& choice, int32_t childID);
  ~TExistingBookingsThread() override;
  const int32_t ChildID;

  // By key, in any order of the list.
  void Apply(TSessionsList& list) const;

 protected:
  void Execute() override;

 private:
  std::vector<char> booked_;
  std::vector<char> waiting_;
};

// The child's CCB percentages and hours from its latest CCB assessment,
// with the child's latest attendance weeks and whether it has CCR.
class TChildEstParamsThread : public TLoadThread {
 public:
  TChildEstParamsThread(TVyDataModule& gateway, int32_t childID);
  ~TChildEstParamsThread() override;
  const int32_t ChildID;
  // Null after a failure.
  std::unique_ptr<TChildEstParams> Result;

  // The weeks and HasCCR into the child's record, which is then loaded.
  void Apply(TChildRecord& rec) const;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TChildRecord read_;
};

}  // namespace qb
