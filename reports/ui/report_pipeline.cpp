/*
 * Holds the steps that report launchers share: asking for a period, saying that nothing was found,
 * and sending a finished form to the printer or to a preview.
 */
#include "reports/ui/report_pipeline.h"

#include "platform/msgbox/message_box.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/preview_form.h"

namespace qb {

void ShowNothingToReport(const TReportRun& run, std::string_view text) {
  MessageBox(run.Owner, text, "Nothing to Report", MB_ICONINFORMATION);
}

bool AskDateRange(const TReportRun& run, int32_t day, TDateRange& range) {
  // Whatever the caller had in range is overwritten here, even if the dialog is then cancelled.
  range.StartDate = range.EndDate = day;
  return ShowDateRangeDlg(run.Owner, range, GatewayRecordsetSource(run.Gateway));
}

bool AskDateRange(const TReportRun& run, TDateRange& range) {
  return AskDateRange(run, run.Gateway.ServerDate(), range);
}

void OutputReport(const TReportRun& run, TQuickRep& report) {
  if (run.Mode == TReportMode::Print) {
    PrintReportDirect(report);
    return;
  }
  // show() does not wait for the window to close, so control returns to the launcher at once.
  TPreviewForm::CreateFromReport(run.MainForm, report)->show();
}

}  // namespace qb
