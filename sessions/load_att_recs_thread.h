#pragma once
// Loads in the background what the attendance list shows of one session:
// its bookings with status, times, booking type and IS case, each booking's
// child, each child's extra-charge sum at the session, the number of Status-1
// bookings and the number of children waiting.
//
// The page makes the thread with a copy of its current session and its own
// child list, connects to finished() (delivered in the page's thread) and
// starts it. The thread only reads the page's list: children it does not hold
// are loaded into a list of the thread's own, and the page moves them into
// its list with AdoptLoadedChildren in the finished handler, so the page's
// list changes only in the page's thread. A failure sets Error and
// ErrorText and frees Records.

#include <memory>

#include "server/service_records.h"
#include "sessions/attendance_record_list.h"
#include "sessions/child_list.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

class TLoadAttRecsThread : public TLoadThread {
 public:
  TLoadAttRecsThread(TVyDataModule& gateway, std::unique_ptr<TSession> session,
                     const TChildList& children);
  // Waits for the load before the members it uses go.
  ~TLoadAttRecsThread() override;

  // Valid once finished() was delivered. The thread sets the session's
  // BookedCount and WaitingCount; Records is null after a failure.
  std::unique_ptr<TSession> Session;
  std::unique_ptr<TAttendanceRecordList> Records;
  // Told to terminate (looked at after the bookings and after the extra
  // charges) before the load was complete.
  bool Stale = false;

  // In the page's thread after finished(): moves the children the load read
  // into the page's list (a child the list meanwhile holds keeps its record)
  // and points the records at the page's records.
  void AdoptLoadedChildren(TChildList& children);

 protected:
  void Execute() override;

 private:
  void Load();
  void ReadBookings(TSimpleIntegerList& missing);
  void ReadExtraCharges();
  void ReadWaitingCount();

  TVyDataModule& gateway_;
  const TChildList& children_;
  TChildList loaded_;
};

}  // namespace qb
