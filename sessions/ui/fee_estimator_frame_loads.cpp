// The fee estimator page's loads and the messages their completions post.
// A completion runs in the page's thread; the sessions list is changed only
// here and in the page's own handlers, never while the sessions load fills
// it.

#include <QComboBox>
#include <QSignalBlocker>
#include <QThread>

#include "platform/msgbox/message_box.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "sessions/ui/fee_estimator_frame.h"

namespace qb {

// Puts the load into its slot, connects its end to a completion method and starts it. The slot has
// to be a member of the page, as the connection keeps a reference to it. It must not hold a
// running load, because the assignment frees what was there and Qt does not allow a running
// QThread to be destroyed.
template <class Load, class Done>
void TFeeEstimatorFrame::StartLoad(std::unique_ptr<Load>& slot, std::unique_ptr<Load> load,
                                   Done done) {
  slot = std::move(load);
  Load* thread = slot.get();
  // The signal is raised in the worker thread and delivered to the page's own thread through its
  // event queue. By then StopLoads may have freed the load or a new one may have taken the slot,
  // so the pointer is only compared and a stale end is ignored.
  connect(thread, &TLoadThread::finished, this, [this, &slot, thread, done] {
    if (slot.get() == thread) {
      (this->*done)();
    }
  });
  thread->start();
}

template <class Load>
std::unique_ptr<Load> TFeeEstimatorFrame::EndLoad(std::unique_ptr<Load>& slot) {
  // Emptying the slot first makes Loading stop counting this load and lets the completion start a
  // new one in the same slot.
  std::unique_ptr<Load> done = std::move(slot);
  // The finished signal comes shortly before the thread has really ended, and the object may be
  // freed only after that.
  done->wait();
  if (done->Error) {
    ErrorText = done->ErrorText;
    PostMessage(WindowHandle(this), WM_ESTERROR);
    return nullptr;
  }
  return done;
}

bool TFeeEstimatorFrame::Loading() const {
  return ccbRatesThread_ || siteAbbrevsThread_ || childListThread_ || periodsThread_ ||
         sessTypesThread_ || feesListThread_ || sessionsThread_ || countsThread_ ||
         existingThread_ || childParamsThread_;
}

void TFeeEstimatorFrame::StopLoads() {
  TLoadThread* const loads[] = {ccbRatesThread_.get(),  siteAbbrevsThread_.get(),
                                childListThread_.get(), periodsThread_.get(),
                                sessTypesThread_.get(), feesListThread_.get(),
                                sessionsThread_.get(),  countsThread_.get(),
                                existingThread_.get(),  childParamsThread_.get()};
  // All loads are told to stop before the first wait, so they wind down side by side and the total
  // wait is not the sum of each.
  for (TLoadThread* load : loads) {
    if (load) {
      load->Terminate();
    }
  }
  for (TLoadThread* load : loads) {
    if (load) {
      load->wait();
    }
  }
  ccbRatesThread_.reset();
  siteAbbrevsThread_.reset();
  childListThread_.reset();
  periodsThread_.reset();
  sessTypesThread_.reset();
  feesListThread_.reset();
  sessionsThread_.reset();
  countsThread_.reset();
  existingThread_.reset();
  childParamsThread_.reset();
}

// Resets the page to its first state on every activation and starts the loads again. The lists are
// cleared only after StopLoads, since a running load could still be filling them. The rates are
// kept from an earlier visit, so they are loaded only while missing.
void TFeeEstimatorFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // The lists below are refilled by new loads: none of the old may run on.
  StopLoads();
  IdleAttached = false;
  SelectionDirty = false;
  ChildID = 0;
  MaxCCBHours = 50;
  CCBPercent = 0;
  ChildParamsLoading = false;
  ClearRows();
  Sessions.Clear();
  SessTypes.Clear();
  Fees.Clear();
  if (!CCBRates) {
    StartLoad(ccbRatesThread_, std::make_unique<TCCBRatesThread>(gateway_),
              &TFeeEstimatorFrame::CCBRatesDone);
  }
  SiteAbbrevs.reset();
  StartLoad(siteAbbrevsThread_, std::make_unique<TSiteAbbrevsThread>(gateway_),
            &TFeeEstimatorFrame::SiteAbbrevsDone);
  Children.Clear();
  {
    const QSignalBlocker blocker(cboChild);
    cboChild->clear();
  }
  StartLoad(childListThread_, std::make_unique<TChildListThread>(gateway_, Children),
            &TFeeEstimatorFrame::ChildListDone);
  cboPeriod->clear();
  cboWeek->clear();
  Periods.Clear();
  PeriodReady = SessTypesLoaded = FeesLoaded = SessionsLoaded = SessionsLoading = false;
  StartLoad(periodsThread_, std::make_unique<TPeriodsThread>(gateway_, Periods),
            &TFeeEstimatorFrame::PeriodsDone);
  StartLoad(sessTypesThread_, std::make_unique<TSessTypesThread>(gateway_, SessTypes),
            &TFeeEstimatorFrame::SessTypesDone);
  StartLoad(feesListThread_, std::make_unique<TFeesListThread>(gateway_, Fees),
            &TFeeEstimatorFrame::FeesListDone);
}

void TFeeEstimatorFrame::CCBRatesDone() {
  if (auto done = EndLoad(ccbRatesThread_)) {
    CCBRates = std::move(done->Result);
    PostRecalc();
  }
}

void TFeeEstimatorFrame::SiteAbbrevsDone() {
  if (auto done = EndLoad(siteAbbrevsThread_)) {
    SiteAbbrevs = std::move(done->Result);
  }
}

void TFeeEstimatorFrame::ChildListDone() {
  if (EndLoad(childListThread_)) {
    PostMessage(WindowHandle(this), WM_CHILDRENLOADED);
  }
}

void TFeeEstimatorFrame::PeriodsDone() {
  if (auto done = EndLoad(periodsThread_)) {
    PostMessage(WindowHandle(this), WM_PERIODSLOADED, static_cast<WPARAM>(done->ServerDate));
  }
}

void TFeeEstimatorFrame::SessTypesDone() {
  if (EndLoad(sessTypesThread_)) {
    SessTypesLoaded = true;
    // Session types, fees and the week list can become ready in any order. SessTypesDone,
    // FeesListDone and WMFillWeeks each test for the other parts, so the last to arrive starts the
    // sessions load.
    if (PeriodReady && FeesLoaded) {
      LoadSessions();
    }
  }
}

void TFeeEstimatorFrame::FeesListDone() {
  if (EndLoad(feesListThread_)) {
    FeesLoaded = true;
    if (PeriodReady && SessTypesLoaded) {
      LoadSessions();
    }
  }
}

// The two indexes are filled in even when the result is false, because LoadSessions posts them in
// that case. The days are set only for a valid choice.
bool TFeeEstimatorFrame::CurrentChoice(TEstChoice& choice) const {
  choice.PeriodIndex = cboPeriod->currentIndex();
  choice.WeekIndex = cboWeek->currentIndex();
  if (choice.PeriodIndex < 0 || choice.PeriodIndex >= Periods.Count() || choice.WeekIndex < 0) {
    return false;
  }
  const TPeriod& period = *Periods[choice.PeriodIndex];
  choice.FirstDay = WeekFirstDay(period, choice.WeekIndex);
  choice.LastDay = WeekLastDay(period, choice.WeekIndex);
  return true;
}

void TFeeEstimatorFrame::LoadSessions() {
  // A running load of the list ends in WMShowSessions, which compares its
  // choice with the one then selected.
  if (sessionsThread_ || countsThread_ || existingThread_) {
    return;
  }
  ClearRows();
  Sessions.Clear();
  TEstChoice choice;
  // Without a valid choice, as while the week list is still empty, there is nothing to load. The
  // message is posted all the same, so WMShowSessions empties the list or loads again if a week
  // has been selected by then.
  if (!CurrentChoice(choice)) {
    CountsDone = ExistingDone = true;
    PostMessage(WindowHandle(this), WM_SHOWSESSIONS, static_cast<WPARAM>(choice.PeriodIndex),
                static_cast<LPARAM>(choice.WeekIndex));
    return;
  }
  CountsDone = ExistingDone = false;
  SessionsLoading = true;
  // Kept for the count and booking loads: they must use the choice the sessions were read for,
  // even if the user has moved the boxes since.
  shownChoice_ = choice;
  StartLoad(sessionsThread_, std::make_unique<TSessionsThread>(gateway_, Sessions, choice),
            &TFeeEstimatorFrame::SessionsDone);
}

void TFeeEstimatorFrame::SessionsDone() {
  if (!EndLoad(sessionsThread_)) {
    return;
  }
  SessionsLoaded = true;
  StartBookingCounts();
  StartExistingBookings();
}

void TFeeEstimatorFrame::StartBookingCounts() {
  CountsDone = false;
  StartLoad(countsThread_, std::make_unique<TBookingCountsThread>(gateway_, Sessions, shownChoice_),
            &TFeeEstimatorFrame::BookingCountsDone);
}

void TFeeEstimatorFrame::StartExistingBookings() {
  ExistingDone = false;
  StartLoad(existingThread_,
            std::make_unique<TExistingBookingsThread>(gateway_, Sessions, shownChoice_, ChildID),
            &TFeeEstimatorFrame::ExistingBookingsDone);
}

void TFeeEstimatorFrame::ReloadChildBookings() {
  TEstChoice choice;
  if (!CurrentChoice(choice)) {
    return;
  }
  // A running load of the list picks up the new child when it ends.
  if (sessionsThread_ || countsThread_ || existingThread_) {
    return;
  }
  if (!SessionsLoaded) {
    return;
  }
  StartBookingCounts();
  StartExistingBookings();
}

void TFeeEstimatorFrame::BookingCountsDone() {
  auto done = EndLoad(countsThread_);
  if (!done) {
    return;
  }
  done->Apply(Sessions);
  CountsDone = true;
  ShowCountsAndBookings();
}

void TFeeEstimatorFrame::ExistingBookingsDone() {
  auto done = EndLoad(existingThread_);
  if (!done) {
    return;
  }
  // If child 12 was loaded but 15 is now chosen, only the bookings are read again; the counts do
  // not depend on the child and stay valid.
  if (done->ChildID != ChildID) {
    StartExistingBookings();
    return;
  }
  done->Apply(Sessions);
  bookingsChildID_ = done->ChildID;
  ExistingDone = true;
  ShowCountsAndBookings();
}

// Called by both completions; the one that ends last finds both flags set and posts the message.
// The completions run in the page's thread, so the flags need no lock.
void TFeeEstimatorFrame::ShowCountsAndBookings() {
  if (CountsDone && ExistingDone) {
    PostMessage(WindowHandle(this), WM_SHOWSESSIONS, static_cast<WPARAM>(shownChoice_.PeriodIndex),
                static_cast<LPARAM>(shownChoice_.WeekIndex));
  }
}

void TFeeEstimatorFrame::StartChildEstParams(int32_t childID) {
  ChildParamsLoading = true;
  StartLoad(childParamsThread_, std::make_unique<TChildEstParamsThread>(gateway_, childID),
            &TFeeEstimatorFrame::ChildEstParamsDone);
}

void TFeeEstimatorFrame::ChildEstParamsDone() {
  // Cleared before the result is looked at, so that a failed load does not leave PostRecalc
  // blocked.
  ChildParamsLoading = false;
  auto done = EndLoad(childParamsThread_);
  if (!done) {
    return;
  }
  if (done->ChildID != ChildID) {
    if (ChildID != 0) {
      StartChildEstParams(ChildID);
    }
    return;
  }
  if (TChildRecord* child = FindChildRecord(Children, done->ChildID)) {
    done->Apply(*child);
  }
  // The result is moved into the message, and WMChildParams receives ownership of it through
  // TakeLObject.
  PostMessage(WindowHandle(this), WM_CHILDPARAMS, static_cast<WPARAM>(done->ChildID),
              TPayload(std::move(done->Result)));
}

bool TFeeEstimatorFrame::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    // An index of -1 travels as a very large unsigned value; going through the signed
    // pointer-sized type brings it back as -1.
    const auto wParam = static_cast<int>(static_cast<intptr_t>(message->WParam()));
    switch (message->Msg()) {
      case WM_ESTERROR:
        WMEstError();
        return true;
      case WM_PERIODSLOADED:
        WMPeriodsLoaded(wParam);
        return true;
      case WM_CHILDRENLOADED:
        WMChildrenLoaded();
        return true;
      case WM_SHOWSESSIONS:
        WMShowSessions(wParam, static_cast<int>(message->LParam()));
        return true;
      case WM_CHILDPARAMS:
        WMChildParams(message->TakeLObject<TChildEstParams>(), wParam);
        return true;
      case WM_RECALCESTIMATE:
        RecalcEstimate();
        return true;
      case WM_FILLWEEKS:
        WMFillWeeks(wParam);
        return true;
      default:
        break;
    }
  }
  return TPageFrame::event(event);
}

void TFeeEstimatorFrame::WMEstError() {
  SessionsLoading = CountsDone = ExistingDone = false;
  MessageBox(OwnerWidget(), ErrorText, "Error", MB_ICONERROR);
}

void TFeeEstimatorFrame::WMPeriodsLoaded(int32_t serverDate) {
  int selected = -1;
  {
    const QSignalBlocker blocker(cboPeriod);
    cboPeriod->clear();
    std::string word;
    for (const TPeriod* period : Periods) {
      cboPeriod->addItem(QString::fromStdString(PeriodCaption(*period, word)));
      // Picks the first period that has not ended by the server's date. With end days 100, 200 and
      // 300 and server day 150 that is the second, index 1. If all have ended, -1 stays and no
      // period is selected.
      if (selected < 0 && period->EndDate >= serverDate) {
        selected = cboPeriod->count() - 1;
      }
    }
    cboPeriod->setCurrentIndex(selected);
  }
  PeriodReady = true;
  PostMessage(WindowHandle(this), WM_FILLWEEKS, static_cast<WPARAM>(selected));
}

void TFeeEstimatorFrame::WMFillWeeks(int periodIndex) {
  {
    const QSignalBlocker blocker(cboWeek);
    cboWeek->clear();
    if (periodIndex >= 0 && periodIndex < Periods.Count()) {
      // "All" takes index 0, so the index of every other item is its week number: week 3 is at
      // index 3.
      cboWeek->addItem(QStringLiteral("All"));
      const int weeks = PeriodWeekCount(*Periods[periodIndex]);
      for (int week = 1; week <= weeks; ++week) {
        cboWeek->addItem(QString::number(week));
      }
      cboWeek->setCurrentIndex(0);
    }
  }
  if (SessTypesLoaded && FeesLoaded) {
    LoadSessions();
  }
}

void TFeeEstimatorFrame::cboPeriodSelect(int index) {
  PeriodReady = true;
  PostMessage(WindowHandle(this), WM_FILLWEEKS, static_cast<WPARAM>(index));
}

void TFeeEstimatorFrame::cboWeekSelect(int /*index*/) {
  PeriodReady = true;
  // If the session types or fees are still missing, nothing is lost: the completion that arrives
  // last reads the week selected then.
  if (SessTypesLoaded && FeesLoaded) {
    LoadSessions();
  }
}

}  // namespace qb
