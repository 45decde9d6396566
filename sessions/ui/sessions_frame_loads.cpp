// The sessions page's three loads and the messages that end them. Only one
// load runs at a time; one asked for meanwhile is marked pending and started
// when the running one ends. The completion handlers run in the page's
// thread and are the only place that decides what runs next.

#include <QComboBox>
#include <QPushButton>

#include "platform/ui/window_messages.h"
#include "sessions/session_dates_thread.h"
#include "sessions/term_dates_thread.h"
#include "sessions/ui/sessions_frame.h"

namespace qb {

// With nothing running, only the terms load starts here and the other two are marked pending.
// TermDatesDone then starts the public holidays, PubHolsDone the session dates, and
// SessionDatesDone posts the refresh.
void TSessionsFrame::RefreshCalendar() {
  LoadTerms();
  LoadPubHols();
  LoadSessionDates(CurSessTypeID);
}

void TSessionsFrame::LoadSessionDates(int32_t sessTypeID) {
  if (LoadingSessions) {
    // If type 5 is loading and 8 is asked for, 8 becomes pending and the thread is told to stop;
    // SessionDatesDone then loads 8. Asking again for the pending type changes nothing.
    if (sessTypeID != PendingSessTypeID) {
      PendingSessTypeID = sessTypeID;
      SessionThread->Terminate();
    }
    return;
  }
  if (LoadingTerms || LoadingPubHols) {
    PendingSessTypeID = sessTypeID;
    SessionsPending = true;
    return;
  }
  // The flag is set before the thread starts, so any other load asked for from here on is held
  // back.
  LoadingSessions = true;
  SessionsPending = false;
  PendingSessTypeID = sessTypeID;
  StartLoad(SessionThread,
            std::make_unique<TSessionDatesThread>(
                gateway_, sessTypeID, Year, SessTypes.FindByID(sessTypeID), BoxesAs<TBookingBox>()),
            [this] { SessionDatesDone(); });
}

void TSessionsFrame::LoadTerms() {
  if (LoadingTerms) {
    return;
  }
  if (LoadingSessions || LoadingPubHols) {
    TermsPending = true;
    return;
  }
  LoadingTerms = true;
  TermsPending = false;
  StartLoad(termsThread_, std::make_unique<TTermDatesThread>(gateway_, Year, SessionBoxes()),
            [this] { TermDatesDone(); });
}

void TSessionsFrame::LoadPubHols() {
  if (LoadingPubHols) {
    return;
  }
  if (LoadingSessions || LoadingTerms) {
    PubHolsPending = true;
    return;
  }
  LoadingPubHols = true;
  PubHolsPending = false;
  StartLoad(pubHolsThread_, std::make_unique<TPubHolsThread>(gateway_, Year, SessionBoxes()),
            [this] { PubHolsDone(); });
}

void TSessionsFrame::SessionDatesDone() {
  // Moving the thread out leaves the member free for the next load, which may start below while
  // done still exists. The wait ensures the thread has ended before its results are read and it is
  // freed.
  const std::unique_ptr<TSessionDatesThread> done = std::move(SessionThread);
  done->wait();
  LoadingSessions = false;
  if (done->Year == Year) {
    done->Apply();
  }
  if (done->Error) {
    // CurSessTypeID still names the type shown before the failed load, so the combo returns to it.
    PostMessage(WindowHandle(this), WM_SELECTSESSTYPE, static_cast<WPARAM>(CurSessTypeID));
    LoadFailed(done->ErrorText);
    return;
  }
  // A load told to stop found only part of the days: the same type is loaded
  // again when it was asked for once more meanwhile.
  if (done->Aborted || done->SessTypeID != PendingSessTypeID || done->Year != Year) {
    LoadSessionDates(PendingSessTypeID);
    return;
  }
  if (LoadingTerms || LoadingPubHols) {
    return;
  }
  // Changed only once a complete load for the wanted type and year has been applied.
  CurSessTypeID = PendingSessTypeID;
  if (TermsPending) {
    LoadTerms();
  } else if (PubHolsPending) {
    LoadPubHols();
  } else {
    PostRefresh();
  }
}

void TSessionsFrame::TermDatesDone() {
  const std::unique_ptr<TTermDatesThread> done = std::move(termsThread_);
  done->wait();
  LoadingTerms = false;
  if (done->Error) {
    LoadFailed(done->ErrorText);
    return;
  }
  // Terms of a year no longer shown are dropped before Apply, and the load is repeated for the
  // current one.
  if (done->Year != Year) {
    LoadTerms();
    return;
  }
  done->Apply();
  if (LoadingSessions || LoadingPubHols) {
    return;
  }
  // Session dates are left until last here and in PubHolsDone.
  if (PubHolsPending) {
    LoadPubHols();
  } else if (SessionsPending) {
    LoadSessionDates(PendingSessTypeID);
  } else {
    PostRefresh();
  }
}

void TSessionsFrame::PubHolsDone() {
  const std::unique_ptr<TPubHolsThread> done = std::move(pubHolsThread_);
  done->wait();
  LoadingPubHols = false;
  if (done->Error) {
    LoadFailed(done->ErrorText);
    return;
  }
  if (done->Year != Year) {
    LoadPubHols();
    return;
  }
  done->Apply();
  if (LoadingSessions || LoadingTerms) {
    return;
  }
  if (TermsPending) {
    LoadTerms();
  } else if (SessionsPending) {
    LoadSessionDates(PendingSessTypeID);
  } else {
    PostRefresh();
  }
}

bool TSessionsFrame::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    switch (message->Msg()) {
      case WM_SELECTSESSTYPE:
        WMSelectSessType(static_cast<int32_t>(message->WParam()));
        return true;
      default:
        break;
    }
  }
  return TYearCalendarFrame::event(event);
}

// An id that isn't in the combo clears the selection but leaves CurSessTypeID alone.
void TSessionsFrame::WMSelectSessType(int32_t sessTypeID) {
  const int index = cboSessTypeID->findData(sessTypeID);
  cboSessTypeID->setCurrentIndex(index);
  if (index >= 0) {
    CurSessTypeID = sessTypeID;
    btnDelSessType->setEnabled(true);
  }
  // RefreshPosted keeps a second refresh message from being queued while one is waiting.
  if (!RefreshPosted) {
    RefreshPosted = true;
    PostMessage(WindowHandle(this), WM_REFRESHCALENDAR);
  }
}

}  // namespace qb
