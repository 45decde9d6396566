// The bookings page's three loads and the messages that end them. Only one
// load runs at a time; one asked for meanwhile is marked pending, and the
// completion handlers, which run in the page's thread, start what is pending
// in a fixed order. A load's result reaches the page's records and boxes
// only there.

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/ui/window_messages.h"
#include "sessions/child_loads.h"
#include "sessions/session_dates_thread.h"
#include "sessions/ui/bookings_frame.h"

namespace qb {

// The id asked for last stays in PendingChildID until ParamsDone accepts it into ChildID. If 5 is
// loading and 7 is asked for, the load of 5 is told to stop, and ParamsDone sees that 5 is not 7
// and starts again with 7. Id 0 means no child and needs no thread.
void TBookingsFrame::LoadChildParams(int32_t id) {
  if (ParamsLoading) {
    if (id != PendingChildID) {
      PendingChildID = id;
      ParamsThread->Terminate();
    }
    return;
  }
  if (id != 0) {
    PendingChildID = id;
    if (BookingsLoading || DatesLoading) {
      ParamsPending = true;
      UpdateButtons();
      return;
    }
    StartParamsThread(id);
    return;
  }
  ChildID = 0;
  PendingChildID = 0;
  ParamsPending = false;
  // With another load still running nothing is started here; its completion handler goes on with
  // the pending ones.
  if (!BookingsLoading && !DatesLoading) {
    RunPendingOrRefresh();
  }
}

// Callers make sure that no load is running.
void TBookingsFrame::StartParamsThread(int32_t id) {
  ParamsPending = false;
  ParamsLoading = true;
  UpdateButtons();
  StartLoad(ParamsThread, std::make_unique<TChildParametersThread>(gateway_, id),
            [this] { ParamsDone(); });
}

void TBookingsFrame::ParamsDone() {
  // The thread object is taken out of the member first, so that a load started further down can
  // put its own there; the old one is freed on return.
  const std::unique_ptr<TChildParametersThread> done = std::move(ParamsThread);
  done->wait();
  // Must be cleared before LoadChildParams is called below, which would otherwise take the load
  // for a running one and use the emptied ParamsThread.
  ParamsLoading = false;
  if (done->Error) {
    // ChildID has not changed yet, so the message puts the list back on the child shown before.
    PostMessage(WindowHandle(this), WM_RESELECTCHILD);
    LoadFailed(done->ErrorText);
    return;
  }
  // Stopped matters even when the ids agree: after asking for 5, 7 and 5 again, the first load of
  // 5 was told to stop and has to be repeated.
  if (done->ChildID != PendingChildID || done->Stopped) {
    LoadChildParams(PendingChildID);
    return;
  }
  TChildRecord* child = FindChildRecord(Children, done->ChildID);
  if (child) {
    done->Apply(*child);
  }
  ParamsPending = false;
  ChildID = PendingChildID;
  const TIntegerList noSites;
  const TIntegerList& sites = child ? child->Locations : noSites;
  // The chosen session type is not at one of the child's sites: the child's first booked type
  // replaces it, or 0 when there is none. If the dates load starts, the bookings asked for right
  // after it become pending and DatesDone runs them.
  if (!SessTypeAtChildLocation(sites)) {
    SessTypeID = child && child->BookedSessTypes.Count() > 0 ? child->BookedSessTypes[0] : 0;
    PostFillSessTypes();
    LoadSessionDates(SessTypeID);
    LoadChildBookings();
    return;
  }
  // Decides whether the session type list still fits the child. Normally its sites must equal the
  // child's; with all types shown it is enough that they include them. Sites {2} against shown {2,
  // 5} fit only in the second case.
  bool suits = true;
  if (!ShowAllSessTypes) {
    suits = sites.ToVector() == ShownLocations.ToVector();
  } else {
    for (int i = 0; i < sites.Count() && suits; ++i) {
      suits = ShownLocations.IndexOf(sites[i]) >= 0;
    }
  }
  if (!suits) {
    PostFillSessTypes();
    LoadChildBookings();
    return;
  }
  RunPendingOrRefresh();
}

void TBookingsFrame::LoadSessionDates(int32_t id) {
  if (DatesLoading) {
    // The running load is told to stop unless it serves what is asked now;
    // its completion then loads what is pending.
    PendingSessTypeID = id;
    if (DatesThread->SessTypeID != id || DatesThread->Year != Year) {
      DatesThread->Terminate();
    }
    return;
  }
  // No session type: the boxes are emptied at once, without a thread.
  if (id == 0) {
    SessTypeID = 0;
    PendingSessTypeID = 0;
    DatesPending = false;
    for (TBookingBox* box : BookingBoxes()) {
      box->HasSession = false;
      box->AddedCount = 0;
    }
    if (!BookingsLoading && !ParamsLoading) {
      RunPendingOrRefresh();
    }
    return;
  }
  PendingSessTypeID = id;
  if (BookingsLoading || ParamsLoading) {
    DatesPending = true;
    UpdateButtons();
    return;
  }
  DatesPending = false;
  DatesLoading = true;
  UpdateButtons();
  StartLoad(DatesThread,
            std::make_unique<TSessionDatesThread>(gateway_, id, Year, SessTypes.FindByID(id),
                                                  BookingBoxes()),
            [this] { DatesDone(); });
}

void TBookingsFrame::DatesDone() {
  const std::unique_ptr<TSessionDatesThread> done = std::move(DatesThread);
  done->wait();
  DatesLoading = false;
  // The year may have changed during the load; the boxes then stand for other days and must not
  // take these results.
  if (done->Year == Year) {
    done->Apply();
  }
  if (done->Error) {
    PostMessage(WindowHandle(this), WM_RESELECTSESSTYPE);
    LoadFailed(done->ErrorText);
    return;
  }
  if (done->Aborted || done->SessTypeID != PendingSessTypeID || done->Year != Year) {
    LoadSessionDates(PendingSessTypeID);
    return;
  }
  // The page's own count of added bookings belongs to the type and year it
  // was counted for.
  if (done->SessTypeID != SessTypeID || done->Year != countedYear_) {
    ResetAddedCounts();
    countedYear_ = done->Year;
  }
  // Set only after the comparison above, which needs the type the counts were made for.
  SessTypeID = PendingSessTypeID;
  RunPendingOrRefresh();
}

// Takes no id: the load is for the current ChildID, SessTypeID and Year. If one of them has
// changed since the running load began, that load is told to stop and BookingsDone, comparing the
// same three, loads again.
void TBookingsFrame::LoadChildBookings() {
  if (BookingsLoading) {
    if (BookingsThread->ChildID != ChildID || BookingsThread->SessTypeID != SessTypeID ||
        BookingsThread->Year != Year) {
      BookingsThread->Terminate();
    }
    return;
  }
  if (DatesLoading || ParamsLoading) {
    BookingsPending = true;
    UpdateButtons();
    return;
  }
  BookingsPending = false;
  if (ChildID != 0) {
    BookingsLoading = true;
    UpdateButtons();
    StartLoad(
        BookingsThread,
        std::make_unique<TChildBookingsThread>(gateway_, ChildID, SessTypeID, Year, BookingBoxes()),
        [this] { BookingsDone(); });
    return;
  }
  // Without a child no day is booked, so the marks are cleared here and no thread is needed.
  for (TBookingBox* box : BookingBoxes()) {
    box->Booked = false;
  }
  RunPendingOrRefresh();
}

void TBookingsFrame::BookingsDone() {
  const std::unique_ptr<TChildBookingsThread> done = std::move(BookingsThread);
  done->wait();
  BookingsLoading = false;
  if (done->Year == Year) {
    done->Apply();
  }
  if (done->Error) {
    LoadFailed(done->ErrorText);
    return;
  }
  if (ParamsPending) {
    // These bookings belong to the child shown before, so they are marked to be loaded again once
    // the parameters are in.
    BookingsPending = true;
    LoadChildParams(PendingChildID);
  } else if (DatesPending) {
    // The marks belong to the session type shown before.
    BookingsPending = true;
    LoadSessionDates(PendingSessTypeID);
  } else if (!done->Stopped && done->ChildID == ChildID && done->SessTypeID == SessTypeID &&
             done->Year == Year) {
    PostRefresh();
  } else {
    LoadChildBookings();
  }
}

// The order follows what each load depends on: ParamsDone can change the session type, and the
// bookings need both child and type. Each load clears its own flag when it starts, and its
// completion handler carries on from there, so the refresh is posted only when no flag is left.
void TBookingsFrame::RunPendingOrRefresh() {
  if (ParamsPending) {
    LoadChildParams(PendingChildID);
  } else if (DatesPending) {
    LoadSessionDates(PendingSessTypeID);
  } else if (BookingsPending) {
    LoadChildBookings();
  } else {
    PostRefresh();
  }
}

bool TBookingsFrame::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    switch (message->Msg()) {
      case WM_SELECTSESSTYPE:
        WMFillSessTypes();
        return true;
      case WM_RESELECTCHILD:
        WMReselectChild();
        return true;
      case WM_RESELECTSESSTYPE:
        WMReselectSessType();
        return true;
      default:
        break;
    }
  }
  return TYearCalendarFrame::event(event);
}

void TBookingsFrame::WMReselectChild() {
  // The index is put back without signals, so that it does not pass for a new choice by the user.
  // An id missing from the list gives -1, which leaves nothing selected.
  const QSignalBlocker blocker(cboChild);
  cboChild->setCurrentIndex(cboChild->findData(ChildID));
}

void TBookingsFrame::WMReselectSessType() {
  const QSignalBlocker blocker(cboSessTypeID);
  cboSessTypeID->setCurrentIndex(cboSessTypeID->findData(SessTypeID));
}

}  // namespace qb
