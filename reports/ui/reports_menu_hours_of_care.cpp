// The reports page's hours of care: families not yet charged up to the
// period's last week are charged first (when the user agrees) through the
// invoicing progress window, and the report is made when the run has ended.
// A cancelled run makes no report; the page cannot be left meanwhile.

#include "billing/ui/progress_bar_form.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/window_messages.h"
#include "reports/ui/booking_stats_reports.h"
#include "reports/ui/reports_menu_frame.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"

namespace qb {

namespace {

constexpr const char* kChargesNotReadyText =
    "There are %d parents that have not been charged up to %s.\r\n\r\nDo you want to do this now?";

}  // namespace

TReportsMenuFrame::~TReportsMenuFrame() {
  delete ChargesForm.data();
}

void TReportsMenuFrame::LaunchHoursOfCare(const TReportRun& run) {
  if (Invoicing) {
    return;
  }
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  const int32_t closeDate = WeekEndingSunday(range.EndDate);
  TIntegerList uncharged;
  run.Gateway.GetUnchargedParents(closeDate, uncharged);
  if (uncharged.Count() == 0) {
    MakeHoursOfCareReport(run, range.StartDate, range.EndDate);
    return;
  }
  if (MessageBox(run.Owner,
                 Format(kChargesNotReadyText, uncharged.Count(), DayNoToText(range.EndDate)),
                 "Booking Charges Not Ready", MB_ICONQUESTION | MB_OKCANCEL) != IDOK) {
    return;
  }
  ChargesFirstDay = range.StartDate;
  ChargesLastDay = range.EndDate;
  ChargesMode = run.Mode;
  Invoicing = true;
  try {
    ChargesForm =
        StartBookingCharges(run.HostForm, run.Gateway, WindowHandle(this), closeDate, run.ScaleNum);
  } catch (...) {
    Invoicing = false;
    throw;
  }
}

void TReportsMenuFrame::InvoicingDone(bool succeeded) {
  const TChargesRunEnd end = EndBookingCharges(ChargesForm.data());
  Invoicing = false;
  if (!succeeded) {
    MessageBox(OwnerWidget(), end.ErrorText, "Prepare Invoices Error", MB_ICONERROR);
    return;
  }
  // Charges stopped short: the figures would miss families.
  if (end.Cancelled) {
    return;
  }
  MakeHoursOfCareReport(Run(ChargesMode), ChargesFirstDay, ChargesLastDay);
}

bool TReportsMenuFrame::event(QEvent* event) {
  TWinMsgEvent* message = AsWinMsg(event);
  if (!message || message->Msg() != WM_INVOICINGDONE) {
    return TPageFrame::event(event);
  }
  Guarded([&] { InvoicingDone(message->WParam() != 0); });
  return true;
}

bool TReportsMenuFrame::CanLeave(bool prompt) {
  return !Invoicing && TPageFrame::CanLeave(prompt);
}

}  // namespace qb
