// The Bookings tab's View Report: the shown family's bookings of a range of
// weeks, previewed from the tab's own items.

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "families/ui/bookings_sheet.h"
#include "families/ui/customer_frame.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_time.h"
#include "reports/forms/fam_bkgs_report.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/preview_form.h"

namespace qb {

namespace {

// The longest service name passed to the report, counted in characters; CutToChars cuts a longer
// one.
constexpr int kServiceNameMax = 50;

}  // namespace

// Nothing is previewed if the date dialog is dismissed or no booking falls in the range. The
// dialog opens with today as both start and end.
void TBookingsSheet::btnPrintBookingsClick() {
  const int32_t today = static_cast<int32_t>(DateOf(Now()));
  TDateRange range{today, today};
  if (!ShowDateRangeDlg(page_.OwnerWidget(), range, GatewayRecordsetSource(gateway_))) {
    return;
  }
  // The picked dates are widened to whole weeks because a booking carries just its week's end.
  // Picking a single Wednesday gives that week's Monday to Sunday, so a row whose WeekEnd is that
  // Sunday is included although the Sunday itself was not picked.
  const int32_t from = WeekStartMonday(range.StartDate);
  const int32_t to = WeekEndingSunday(range.EndDate);
  const std::unique_ptr<TShortStringList> children = LoadParentChildren(gateway_, page_.ParentID);
  TWeeklyBookingsList selected(false);
  // Bookings is null before a family has been loaded; the loop then selects nothing and the
  // warning below appears.
  for (int i = 0; Bookings && i < Bookings->Count(); ++i) {
    TWeeklyBooking* item = (*Bookings)[i];
    if (item->WeekEnd >= from && item->WeekEnd <= to) {
      selected.Add(item);
    }
  }
  if (selected.Count() == 0) {
    MessageBox(page_.OwnerWidget(), "The family has no bookings in the date range specified.",
               "Nothing to Report", MB_ICONWARNING);
    return;
  }
  TFamBkgsReportForm report;
  report.ServiceName = CutToChars(gateway_.GetServiceName(), kServiceNameMax);
  report.AccountName = page_.FamilyBoxName();
  report.FromDate = from;
  report.ToDate = to;
  report.ChildNames = children.get();
  report.SessTypeNames = SessionNames.get();
  report.Bookings = &selected;
  TPreviewForm::CreateFromReport(page_.OwnerWidget(), report)->show();
}

}  // namespace qb
