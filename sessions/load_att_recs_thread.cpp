/*
 * Loads one session's attendance records on a worker thread, then the children absent from the
 * shared list, the extra charge sums and the waiting count. Bookings come first because the later
 * steps attach to their records. Children fetched here stay in loaded_, with records pointing into
 * it, until AdoptLoadedChildren hands them to the page's list.
 */
#include "sessions/load_att_recs_thread.h"

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kBookingsSql = 64916;
constexpr int kExtraChargeSumsSql = 64917;
constexpr int kWaitingCountSql = 64918;

}  // namespace

TLoadAttRecsThread::TLoadAttRecsThread(TVyDataModule& gateway, std::unique_ptr<TSession> session,
                                       const TChildList& children)
    : Session(std::move(session)), gateway_(gateway), children_(children) {}

TLoadAttRecsThread::~TLoadAttRecsThread() {
  // The thread has to end before the members go, since Load works on Session, Records and loaded_.
  Terminate();
  wait();
}

void TLoadAttRecsThread::Execute() {
  try {
    Load();
  } catch (...) {
    // A half-filled list is dropped so that a failure leaves no records, and the exception goes on
    // to the caller.
    Records.reset();
    throw;
  }
}

void TLoadAttRecsThread::Load() {
  Records = std::make_unique<TAttendanceRecordList>();
  Session->BookedCount = 0;
  Session->WaitingCount = 0;
  TSimpleIntegerList missing;
  ReadBookings(missing);
  // Termination is looked at between queries, not within one. Stale marks a load that stopped
  // early and whose records are therefore incomplete.
  if (Terminated()) {
    Stale = true;
    return;
  }
  Records->SetCompare(TAttendanceRecordList::CompareByChild);
  if (missing.Count() > 0) {
    loaded_.LoadChildrenByIDs(gateway_, missing);
    for (TAttendanceRecord* record : *Records) {
      if (!record->Child) {
        // Child stays null if the server did not return the ID either, so users of the records
        // have to allow for that.
        record->Child = loaded_.FindByChildID(record->ChildID);
      }
    }
  }
  ReadExtraCharges();
  if (Terminated()) {
    Stale = true;
    return;
  }
  ReadWaitingCount();
}

void TLoadAttRecsThread::ReadBookings(TSimpleIntegerList& missing) {
  std::unique_ptr<Recordset> rs =
      gateway_.GetRecordset(Format(LoadStr(kBookingsSql), Session->SessDate, Session->SessTypeID));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    auto record = std::make_unique<TAttendanceRecord>();
    record->ChildID = f[0].AsInteger();
    record->Status = f[1].AsInteger();
    record->FromTime = f[2].AsInteger();
    record->ToTime = f[3].AsInteger();
    record->BkgType = f[4].AsInteger();
    record->ISCaseDBID = f[5].IsNull() ? 0 : f[5].AsInteger();
    // Records of every status are kept, but only those with status 1 add to the booked count.
    if (record->Status == 1) {
      ++Session->BookedCount;
    }
    record->Child = children_.FindByChildID(record->ChildID);
    if (!record->Child) {
      missing.Add(record->ChildID);
    }
    Records->Add(std::move(record));
  }
  rs->Close();
}

// A sum for a child without a booking at the session has no record to go to
// and is passed over.
void TLoadAttRecsThread::ReadExtraCharges() {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
      Format(LoadStr(kExtraChargeSumsSql), Session->SessDate, Session->SessTypeID));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    if (TAttendanceRecord* record = Records->FindByChildID(f[2].AsInteger())) {
      record->ExtraCharges = f[3].IsNull() ? Currency() : f[3].AsCurrency();
    }
  }
  rs->Close();
}

void TLoadAttRecsThread::ReadWaitingCount() {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
      Format(LoadStr(kWaitingCountSql), Session->SessDate, Session->SessTypeID));
  Session->WaitingCount = rs->Eof() ? 0 : rs->Fields()[0].AsInteger();
  rs->Close();
}

// Call this while Records is still held here and before this object is destroyed, or records may
// point to freed children. A child new to the list moves over at the same address, so its records
// need no change. If the list already has the child, the records are switched to that entry before
// the duplicate is freed at the end of the pass.
void TLoadAttRecsThread::AdoptLoadedChildren(TChildList& children) {
  while (loaded_.Count() > 0) {
    std::unique_ptr<TChildListRec> rec = loaded_.ExtractRecord(loaded_.Count() - 1);
    TChildListRec* kept = children.FindByChildID(rec->ChildID);
    if (!kept) {
      children.Add(rec.release());
      continue;
    }
    // Records is null after a failure, yet the children already fetched are still handed over.
    if (Records) {
      for (TAttendanceRecord* record : *Records) {
        if (record->Child == rec.get()) {
          record->Child = kept;
        }
      }
    }
  }
}

}  // namespace qb
