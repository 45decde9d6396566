// The child item reports of the reports page: every active child with its
// value of one text item (state 38) or one checklist item (state 40).

#include <memory>
#include <string>

#include "core/message_table.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "reports/forms/child_item_reports.h"
#include "reports/ui/child_other_report_dlg.h"
#include "reports/ui/report_launchers.h"
#include "server/vy_data_module.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// Prints one chosen item for the active children. Both launchers offer the items with their ids,
// use the picked item's name as title, load its values into the form's datasets, and let
// SetReportHeader add the service name, day and children before OutputReport. Neither checks for
// empty results.
constexpr int kServiceNameMax = 50;
constexpr int kItemNameMax = 50;
constexpr int32_t kChildGroupItem = 3;

constexpr int kItemNamesSql = 71600;
constexpr int kItemValuesSql = 71601;
constexpr int kChildItemValuesSql = 71602;
constexpr int kActiveChildrenSql = 71603;
constexpr int kChecklistValuesSql = 71604;

constexpr const char* kChildrenSort = "LastName, FirstName, ChildID";

// Works on the common base, so both forms get the same child rows and order. It has to run before
// OutputReport, as nothing else here fills adodsChildren.
void SetReportHeader(const TReportRun& run, TChildItemReportBase& report) {
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.ReportDate = run.Gateway.ServerDate();
  report.adodsChildren.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kActiveChildrenSql)));
  report.adodsChildren.SetSort(kChildrenSort);
}

// State 38: the text item chosen in the child item dialog; item 3 is the
// child's group or school whatever its stored name.
void LaunchChildInfo(const TReportRun& run) {
  TShortStringList items;
  {
    // The inner block releases this recordset before the dialog opens, so it is not held while the
    // user decides.
    std::unique_ptr<Recordset> rs = run.Gateway.GetRecordset(LoadStr(kItemNamesSql));
    for (; !rs->Eof(); rs->MoveNext()) {
      const int32_t optionID = rs->Fields()[0].AsInteger();
      // VarToStr turns a null name into an empty string, so such an item is still listed.
      const std::string name = optionID == kChildGroupItem
                                   ? std::string("Child Group / School")
                                   : CutToChars(VarToStr(rs->Fields()[1].Value()), kItemNameMax);
      // The id travels as the entry's data, which lets StringOfData find the title from the chosen
      // id later.
      items.AddWithData(name, optionID);
    }
  }
  TChildOtherReportParams params;
  params.Items = &items;
  if (!ShowChildOtherReportDlg(run.Owner, run.ScaleNum, params)) {
    return;
  }
  TChildInfoReport report;
  // An id of 0 is not a cancel here: the title stays empty and both value queries run with 0.
  report.QuickRep1->ReportTitle = params.OptionID != 0 ? items.StringOfData(params.OptionID) : "";
  // The choice is left to the report; the queries below are the same either way.
  report.OnlyWithValue = params.OnlyWithValue;
  report.adodsChildStringOptionValues.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kItemValuesSql), params.OptionID)));
  report.adodsChildStringOptions.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kChildItemValuesSql), params.OptionID)));
  SetReportHeader(run, report);
  OutputReport(run, *report.QuickRep1);
}

// State 40: the checklist item chosen from the server's list.
void LaunchChildChecklist(const TReportRun& run) {
  // Kept until the end because the title is looked up in it after the dialog closes.
  std::unique_ptr<TShortStringList> names = run.Gateway.GetChildBooleanOptionNames();
  TSelectItemParams params;
  params.Caption = "Select Checklist Item";
  for (int i = 0; i < names->Count(); ++i) {
    params.Items.push_back({names->GetString(i), names->GetData(i)});
  }
  // The dialog returns the item's data, not its position: picking the third item with id 12 gives
  // 12, not 2. As 0 stands for cancel, an item with id 0 could not be chosen.
  params.UseObjects = true;
  params.CancelResult = 0;
  const int optionID = ShowSelectItemDlg(run.Owner, params);
  if (optionID == 0) {
    return;
  }
  TChildChecklistReportForm report;
  report.QuickRep1->ReportTitle = names->StringOfData(optionID);
  report.adodsChildrenBooleanOption.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kChecklistValuesSql), optionID)));
  SetReportHeader(run, report);
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

// Both launchers already take just the run, so they are added without a lambda.
void RegisterChildItemLaunchers(TReportLaunchers& launchers) {
  launchers.Add(38, LaunchChildInfo);
  launchers.Add(40, LaunchChildChecklist);
}

}  // namespace qb
