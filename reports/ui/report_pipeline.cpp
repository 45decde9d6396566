#include "reports/ui/report_pipeline.h"

#include "platform/msgbox/message_box.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/preview_form.h"

namespace qb {

void ShowNothingToReport(const TReportRun& run, std::string_view text) {
  MessageBox(run.Owner, text, "Nothing to Report", MB_ICONINFORMATION);
}

void OutputReport(const TReportRun& run, TQuickRep& report) {
  if (run.Mode == TReportMode::Print) {
    PrintReportDirect(report);
    return;
  }
  TPreviewForm::CreateFromReport(run.MainForm, report)->show();
}

}  // namespace qb
