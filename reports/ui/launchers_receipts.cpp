// The receipt reports of the reports page: receipts for registered care,
// one page per family with an original and a duplicate, and the listing of
// cancelled receipts.

#include <memory>
#include <string>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "reports/forms/cancelled_receipts_report.h"
#include "reports/forms/reg_carer_recpt_form.h"
#include "reports/ui/report_launchers.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
constexpr int kAddressMax = 55;
constexpr int kCarerRefMax = 15;
constexpr int kRegisteredCareSql = 71523;
constexpr int kRegisteredChargesSql = 71524;
constexpr int kAccountNamesSql = 71525;
constexpr int kChildNamesSql = 71526;
constexpr int kReceiptDetailsSql = 71527;
constexpr int kCancelledReceiptsSql = 71528;

// The one site with registered care and its carer reference number; a
// warning box and false when there is none or more than one.
bool FindRegisteredCare(const TReportRun& run, int32_t& locationID, std::string& carerRefNo) {
  std::unique_ptr<Recordset> funding = run.Gateway.GetRecordset(LoadStr(kRegisteredCareSql));
  if (funding->Eof()) {
    MessageBox(run.Owner,
               "Registered Carer Receipts are only for unfunded care. \r\n\r\nNo unfunded care "
               "was found in your system.",
               "No Unfunded Care", MB_ICONWARNING);
    return false;
  }
  locationID = funding->Fields()[0].AsInteger();
  carerRefNo = CutToChars(funding->Fields()[1].AsString(), kCarerRefMax);
  funding->MoveNext();
  if (!funding->Eof()) {
    MessageBox(run.Owner,
               "You have more than one location that has unfunded care.\r\n\r\nThe Registered "
               "Carer Receipts report does not currently\r\nsupport multiple Registered Carer "
               "CRNs for a service.",
               "Multiple Unfunded Care", MB_ICONWARNING);
    return false;
  }
  return true;
}

// The sorted, unique ids of a column of every row; the recordset is back at
// its first row afterwards.
std::string IdsOfColumn(Recordset& rows, int column) {
  TIntegerList ids;
  ids.SetSorted(true);
  ids.SetUnique(true);
  for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
    ids.Add(rows.Fields()[column].AsInteger());
  }
  rows.MoveFirst();
  return ids.GetCommaText();
}

// State 35: receipts for the registered care charged in a date range.
void LaunchRegisteredCarerReceipts(const TReportRun& run) {
  int32_t locationID = 0;
  std::string carerRefNo;
  if (!FindRegisteredCare(run, locationID, carerRefNo)) {
    return;
  }
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  std::unique_ptr<Recordset> charges = run.Gateway.GetRecordset(
      Format(LoadStr(kRegisteredChargesSql), locationID, range.StartDate, range.EndDate));
  if (charges->Eof()) {
    MessageBox(run.Owner,
               "No weekly charges for care in the selected date range were found.\r\n\r\n"
               "Generate normal (numbered) Receipts first to ensure that charges\r\nare debitted "
               "to the parents' accounts.",
               "No Weekly Charges", MB_ICONWARNING);
    return;
  }
  const std::string parents = IdsOfColumn(*charges, 0);
  const std::string children = IdsOfColumn(*charges, 4);

  TRegCarerRecptForm report;
  report.adodsAccountNames.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kAccountNamesSql), parents)));
  report.adodsChildren.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kChildNamesSql), children)));
  report.adodsWklyChgs.SetRecordset(CloneReportRecordset(*charges));
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  std::unique_ptr<Recordset> details = run.Gateway.GetRecordset(LoadStr(kReceiptDetailsSql));
  if (!details->Eof()) {
    report.ServiceAddress = CutToChars(details->Fields()[0].AsString(), kAddressMax);
    report.UseSignature = details->Fields()[1].AsBoolean();
  }
  report.CarerRefNo = carerRefNo;
  report.Today = run.Gateway.ServerDate();
  report.SignatureFolder = SettingsFolder();
  OutputReport(run, *report.QuickRep1);
}

// State 32: every cancelled receipt of a family still on file.
void LaunchCancelledReceipts(const TReportRun& run) {
  TCancelledReceiptsReportForm report;
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.ReportDay = run.Gateway.ServerDate();
  report.adodsCancRecpts.SetRecordset(
      GetReportRecordset(run.Gateway, LoadStr(kCancelledReceiptsSql)));
  if (report.adodsCancRecpts.IsEmpty()) {
    ShowNothingToReport(run, "No records match the date range entered.");
    return;
  }
  report.adodsCancRecpts.SetSort("ReceiptNo");
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void RegisterReceiptLaunchers(TReportLaunchers& launchers) {
  launchers.Add(32, LaunchCancelledReceipts);
  launchers.Add(35, LaunchRegisteredCarerReceipts);
}

}  // namespace qb
