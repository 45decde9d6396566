// The waiting list page's two reports: every child in detail, and the
// summary of the children listed.

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "core/text_helpers.h"
#include "platform/ui/repeat_click.h"
#include "reports/forms/child_waiting_report.h"
#include "reports/forms/perm_wait_list_summary_report.h"
#include "server/vy_data_module.h"
#include "sessions/ui/perm_waiting_frame.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

// The report takes its session type names from the page's combo box and its rows from the whole
// ChildWaiting table, whatever the lists on the page currently show.
void TPermWaitingFrame::btnPrintClick() {
  if (IsRepeatClick(btnPrint)) {
    return;
  }
  TChildWaitingReportForm report(gateway_);
  report.ReportDate = gateway_.ServerDate();
  for (int i = 0; i < cboSessTypes->count(); ++i) {
    report.SessTypeNames.AddWithData(cboSessTypes->itemText(i).toStdString(),
                                     cboSessTypes->itemData(i).toInt());
  }
  report.ServiceName = CutToChars(gateway_.GetServiceName(), 50);
  report.adodsChildWaiting.SetRecordset(
      GetReportRecordset(gateway_, "SELECT * FROM ChildWaiting;"));
  // The sort keeps each session type's children together, the earliest application first.
  report.adodsChildWaiting.SetSort("SessTypeID, DateApplied");
  TPreviewForm* preview = TPreviewForm::CreateFromReport(window(), report);
  // The report's rows come from this recordset, so it stays open until CreateFromReport has
  // returned.
  report.adodsChildWaiting.Close();
  preview->show();
}

void TPermWaitingFrame::btnPrintListingClick() {
  // With no session type chosen the index is -1, and no preview opens.
  if (IsRepeatClick(btnPrintListing) || cboSessTypesList->currentIndex() < 0) {
    return;
  }
  TPermWaitListSummaryReport report;
  report.ServiceName = CutToChars(gateway_.GetServiceName(), 50);
  report.ReportDate = gateway_.ServerDate();
  // The report gets the address of the page's own abbreviations, not a copy.
  report.SessTypeAbbrevs = &SessTypeAbbrevs;
  report.SessionTypesText = CutToChars(cboSessTypesList->currentText().toStdString(), 50);
  // Children are taken line by line from the list view, so the report keeps the order shown on the
  // page.
  for (int i = 0; i < lvwWaiting->topLevelItemCount(); ++i) {
    report.Items.push_back(ItemChild(lvwWaiting->topLevelItem(i)));
  }
  TPreviewForm* preview = TPreviewForm::CreateFromReport(window(), report);
  preview->show();
}

}  // namespace qb
