// The sessions page's three loads and the messages that end them. Only one
// load runs at a time; one asked for meanwhile is marked pending and started
// when the running one ends. The completion handlers run in the page's
// thread and are the only place that decides what runs next.

#include <QComboBox>
#include <QPushButton>

#include "platform/msgbox/message_box.h"
#include "platform/ui/window_messages.h"
#include "sessions/session_dates_thread.h"
#include "sessions/term_dates_thread.h"
#include "sessions/ui/sessions_frame.h"

namespace qb {

void TSessionsFrame::RefreshCalendar() {
  LoadTerms();
  LoadPubHols();
  LoadSessionDates(CurSessTypeID);
}

void TSessionsFrame::LoadSessionDates(int32_t sessTypeID) {
  if (LoadingSessions) {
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
  std::vector<TBookingBox*> boxes;
  for (const auto& box : Boxes) {
    boxes.push_back(static_cast<TBookingBox*>(box.get()));
  }
  SessionThread = std::make_unique<TSessionDatesThread>(gateway_, sessTypeID, Year,
                                                        SessTypes.FindByID(sessTypeID), boxes);
  TSessionDatesThread* thread = SessionThread.get();
  connect(thread, &QThread::finished, this, [this, thread] {
    if (SessionThread.get() == thread) {
      SessionDatesDone();
    }
  });
  LoadingSessions = true;
  SessionsPending = false;
  PendingSessTypeID = sessTypeID;
  ShowBusy(true);
  thread->start();
}

void TSessionsFrame::LoadTerms() {
  if (LoadingTerms) {
    return;
  }
  if (LoadingSessions || LoadingPubHols) {
    TermsPending = true;
    return;
  }
  termsThread_ = std::make_unique<TTermDatesThread>(gateway_, Year, SessionBoxes());
  TTermDatesThread* thread = termsThread_.get();
  connect(thread, &QThread::finished, this, [this, thread] {
    if (termsThread_.get() == thread) {
      TermDatesDone();
    }
  });
  LoadingTerms = true;
  TermsPending = false;
  ShowBusy(true);
  thread->start();
}

void TSessionsFrame::LoadPubHols() {
  if (LoadingPubHols) {
    return;
  }
  if (LoadingSessions || LoadingTerms) {
    PubHolsPending = true;
    return;
  }
  pubHolsThread_ = std::make_unique<TPubHolsThread>(gateway_, Year, SessionBoxes());
  TPubHolsThread* thread = pubHolsThread_.get();
  connect(thread, &QThread::finished, this, [this, thread] {
    if (pubHolsThread_.get() == thread) {
      PubHolsDone();
    }
  });
  LoadingPubHols = true;
  PubHolsPending = false;
  ShowBusy(true);
  thread->start();
}

void TSessionsFrame::LoadFailed(const std::string& text) {
  ShowBusy(false);
  ErrorText = text;
  if (text.find("Login As") != std::string::npos) {
    PostMessage(WindowHandle(window()), WM_RECONNECT);
  } else {
    PostMessage(WindowHandle(this), WM_SHOWERRORTEXT);
  }
}

void TSessionsFrame::PostRefresh() {
  if (!RefreshPosted) {
    RefreshPosted = true;
    ShowBusy(false);
    PostMessage(WindowHandle(this), WM_REFRESHCALENDAR);
  }
}

void TSessionsFrame::SessionDatesDone() {
  const std::unique_ptr<TSessionDatesThread> done = std::move(SessionThread);
  done->wait();
  LoadingSessions = false;
  if (done->Year == Year) {
    done->Apply();
  }
  if (done->Error) {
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
  if (done->Year != Year) {
    LoadTerms();
    return;
  }
  done->Apply();
  if (LoadingSessions || LoadingPubHols) {
    return;
  }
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
      case WM_SHOWERRORTEXT:
        WMShowErrorText();
        return true;
      case WM_REFRESHCALENDAR:
        WMRefreshCalendar();
        return true;
      case WM_SELECTSESSTYPE:
        WMSelectSessType(static_cast<int32_t>(message->WParam()));
        return true;
      default:
        break;
    }
  }
  return TYearCalendarFrame::event(event);
}

void TSessionsFrame::WMShowErrorText() {
  if (ShowingError) {
    return;
  }
  ShowingError = true;
  MessageBox(OwnerWidget(), ErrorText, "Error", MB_ICONERROR);
  ShowingError = false;
}

void TSessionsFrame::WMRefreshCalendar() {
  RefreshPosted = false;
  if (!IsLoading()) {
    ClearSelection();
  }
}

void TSessionsFrame::WMSelectSessType(int32_t sessTypeID) {
  const int index = cboSessTypeID->findData(sessTypeID);
  cboSessTypeID->setCurrentIndex(index);
  if (index >= 0) {
    CurSessTypeID = sessTypeID;
    btnDelSessType->setEnabled(true);
  }
  if (!RefreshPosted) {
    RefreshPosted = true;
    PostMessage(WindowHandle(this), WM_REFRESHCALENDAR);
  }
}

}  // namespace qb
