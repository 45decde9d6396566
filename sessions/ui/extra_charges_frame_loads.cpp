// The extra-charges page's three loads. Only one runs at a time; one asked
// for meanwhile is marked pending, and each request or completion that does
// not start its own load goes on with the others in a fixed order. A load's
// result reaches the page's records and boxes only in the page's thread, and
// a result for another choice than the page now shows is asked for again.

#include "platform/ui/window_messages.h"
#include "sessions/child_loads.h"
#include "sessions/ext_chg_dates_thread.h"
#include "sessions/ui/extra_charges_frame.h"

namespace qb {

// Asks the server only for a child whose record lacks its parameters. A running load is left alone
// even if the child has changed, since ParamsDone compares the ids and asks again.
void TExtraChargesFrame::LoadChildParameters() {
  if (ParamsLoading) {
    return;
  }
  const TChildRecord* child = ChildID != 0 ? FindChildRecord(Children, ChildID) : nullptr;
  if (child && !child->ParamsLoaded) {
    if (BookingsLoading || DatesLoading) {
      ParamsPending = true;
      return;
    }
    ParamsPending = false;
    ParamsLoading = true;
    StartLoad(ParamsThread, std::make_unique<TChildParametersThread>(gateway_, ChildID),
              [this] { ParamsDone(); });
    return;
  }
  ParamsPending = false;
  GoOn(TLoad::Params);
}

void TExtraChargesFrame::LoadBookings() {
  if (BookingsLoading) {
    // A running load for another choice is told to stop, not replaced. If the year goes from 2024
    // to 2025 meanwhile, BookingsDone sees the difference and calls this method again, which then
    // starts 2025.
    if (BookingsThread->ChildID != ChildID || BookingsThread->SessTypeID != SessTypeID ||
        BookingsThread->Year != Year) {
      BookingsThread->Terminate();
    }
    return;
  }
  if (ChildID != 0) {
    if (ParamsLoading || DatesLoading) {
      BookingsPending = true;
      return;
    }
    BookingsPending = false;
    BookingsLoading = true;
    StartLoad(
        BookingsThread,
        std::make_unique<TChildBookingsThread>(gateway_, ChildID, SessTypeID, Year, BookingBoxes()),
        [this] { BookingsDone(); });
    return;
  }
  BookingsPending = false;
  // With no child there is nothing to ask the server, so the marks are cleared directly.
  for (TBookingBox* box : BookingBoxes()) {
    box->Booked = false;
  }
  GoOn(TLoad::Bookings);
}

void TExtraChargesFrame::LoadExtChgDates() {
  if (DatesLoading) {
    // Compares ChargeID as well, because the marks depend on the chosen type; a ChargeID of 0 is
    // passed on for "[Show All]".
    if (DatesThread->ChildID != ChildID || DatesThread->SessTypeID != SessTypeID ||
        DatesThread->ChargeID != ChargeID || DatesThread->Year != Year) {
      DatesThread->Terminate();
    }
    return;
  }
  if (ChildID != 0) {
    if (ParamsLoading || BookingsLoading) {
      DatesPending = true;
      return;
    }
    DatesPending = false;
    DatesLoading = true;
    StartLoad(DatesThread,
              std::make_unique<TExtChgDatesThread>(gateway_, ChildID, SessTypeID, ChargeID, Year,
                                                   ExtChgsBoxes()),
              [this] { DatesDone(); });
    return;
  }
  DatesPending = false;
  for (TExtChgsBox* box : ExtChgsBoxes()) {
    box->HasExtraCharge = false;
  }
  GoOn(TLoad::Dates);
}

void TExtraChargesFrame::ParamsDone() {
  // Taking the thread out of the member leaves the member free for a new load started below.
  // wait() lets the thread end before done destroys it.
  const std::unique_ptr<TChildParametersThread> done = std::move(ParamsThread);
  done->wait();
  // Must be lowered before the calls below: LoadChildParameters and GoOn both return at once while
  // it is set.
  ParamsLoading = false;
  if (done->Error) {
    ShowLoadError(done->ErrorText);
    return;
  }
  if (done->ChildID != ChildID || done->Stopped) {
    LoadChildParameters();
    return;
  }
  // Looked up again by id, because Activate may have replaced the records while the load ran.
  if (TChildRecord* child = FindChildRecord(Children, done->ChildID)) {
    done->Apply(*child);
  }
  GoOn(TLoad::Params);
}

void TExtraChargesFrame::BookingsDone() {
  const std::unique_ptr<TChildBookingsThread> done = std::move(BookingsThread);
  done->wait();
  BookingsLoading = false;
  const bool current = !done->Stopped && done->ChildID == ChildID &&
                       done->SessTypeID == SessTypeID && done->Year == Year;
  if (done->Error) {
    // The marks of a failed load stay cleared.
    if (done->Year == Year) {
      done->Apply();
    }
    ShowLoadError(done->ErrorText);
    return;
  }
  // A result for an outdated choice is dropped without Apply and the load is requested for the
  // present one.
  if (!current) {
    LoadBookings();
    return;
  }
  done->Apply();
  GoOn(TLoad::Bookings);
}

void TExtraChargesFrame::DatesDone() {
  const std::unique_ptr<TExtChgDatesThread> done = std::move(DatesThread);
  done->wait();
  DatesLoading = false;
  const bool current = !done->Stopped && done->ChildID == ChildID &&
                       done->SessTypeID == SessTypeID && done->ChargeID == ChargeID &&
                       done->Year == Year;
  if (done->Error) {
    // Only the year has to match here, even if the child, session type or charge type has changed
    // since.
    if (done->Year == Year) {
      done->Apply();
    }
    ShowLoadError(done->ErrorText);
    return;
  }
  if (!current) {
    LoadExtChgDates();
    return;
  }
  done->Apply();
  GoOn(TLoad::Dates);
}

// While a load runs nothing is done, as its completion leads back here. Otherwise the row for the
// load just handled lists the other two in order: after Bookings (1), Params is tried first, then
// Dates. The rows must follow the order of the TLoad values.
void TExtraChargesFrame::GoOn(TLoad after) {
  if (IsLoading()) {
    return;
  }
  const TLoad orders[3][2] = {{TLoad::Bookings, TLoad::Dates},
                              {TLoad::Params, TLoad::Dates},
                              {TLoad::Params, TLoad::Bookings}};
  for (TLoad next : orders[static_cast<int>(after)]) {
    const bool pending = next == TLoad::Params     ? ParamsPending
                         : next == TLoad::Bookings ? BookingsPending
                                                   : DatesPending;
    if (pending) {
      // Only the first pending load is requested; the next one gets its turn through GoOn. The
      // calls cannot circle, since each Load method clears its own pending flag before going on.
      RequestLoad(next);
      return;
    }
  }
  if (!RefreshPosted) {
    PostRefresh();
  }
}

void TExtraChargesFrame::RequestLoad(TLoad load) {
  switch (load) {
    case TLoad::Params:
      LoadChildParameters();
      break;
    case TLoad::Bookings:
      LoadBookings();
      break;
    case TLoad::Dates:
      LoadExtChgDates();
      break;
  }
}

void TExtraChargesFrame::ShowLoadError(const std::string& text) {
  ShowBusy(false);
  ErrorText = text;
  // The message is only queued, so the completion handler returns before the text is shown;
  // ErrorText keeps it until then.
  PostMessage(WindowHandle(this), WM_SHOWERRORTEXT);
}

}  // namespace qb
