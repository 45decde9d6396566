// The child and family listings of the reports page: the active children's
// names, birthdays and dates of birth, their flagged notes (medical,
// priority), the details of every family with an active child, and the
// contact details of the families of children chosen by criteria.

#include <memory>
#include <optional>
#include <string>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/birthdays_list.h"
#include "reports/email/customer_condition.h"
#include "reports/email/mail_merge_dlg.h"
#include "reports/forms/birthdays_report.h"
#include "reports/forms/child_dob_report.h"
#include "reports/forms/child_med_contact_report.h"
#include "reports/forms/family_details_report.h"
#include "reports/forms/medical_conditions_report.h"
#include "reports/forms/registered_children_report.h"
#include "reports/ui/child_dob_rpt_dlg.h"
#include "reports/ui/report_launchers.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/date_range_dlg.h"
#include "shell/options/service_options.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;

constexpr int kMedicalNotesSql = 71020;
constexpr int kPriorityNotesSql = 71021;
constexpr int kNotedChildrenSql = 71022;
constexpr int kDatesOfBirthSql = 71025;
constexpr int kContactFamiliesSql = 71609;
constexpr int kContactChildrenSql = 71610;
constexpr int kContactNotesSql = 71611;

// The dates of birth orders of the order dialog, 1 to 3.
constexpr const char* kDatesOfBirthSorts[] = {"LastName, FirstName", "Birthdate DESC", "ChildID"};

struct TFlaggedNotesReport {
  int NotesSql;
  const char* Title;
  const char* NothingText;
};

constexpr TFlaggedNotesReport kMedicalNotes{kMedicalNotesSql, "Medical Notes",
                                            "There are no children with medical notes."};
constexpr TFlaggedNotesReport kPriorityNotes{kPriorityNotesSql, "Priority Notes",
                                             "There are no children with Priority notes."};

// State 4: the contact details and medical notes of the families of the
// children the report criteria choose (inactive children who attended
// among them, since the condition is the criteria's alone).
void LaunchChildContacts(const TReportRun& run) {
  const std::optional<std::string> children = SelectCustomerCriteria(run.Owner, run.Gateway);
  if (!children) {
    return;
  }
  const std::string families = FamiliesOfChildren(*children);
  TrptChildMedAndContact report(run.Gateway);
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  std::unique_ptr<TChildBooleanOptionsList> options =
      run.Gateway.GetChildrenBooleanOptions(0, 0, "");
  report.ChildOptions = options.get();
  std::unique_ptr<Recordset> parents =
      run.Gateway.GetRecordset(Format(LoadStr(kContactFamiliesSql), families));
  if (parents->Eof()) {
    parents->Close();
    ShowNothingToReport(run, "No children match the criteria selected.");
    return;
  }
  report.adodsParents.SetRecordset(CloneReportRecordset(*parents));
  report.adodsParents.SetSort("FamilyName");
  report.adodsChildren.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kContactChildrenSql), *children)));
  report.adodsChildNotes.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kContactNotesSql), *children)));
  OutputReport(run, *report.QuickRep1);
  report.CloseDataSets();
}

// States 21 and 29: the active children with notes of the kind, each child
// once, ordered by last name and id, newest note first.
void LaunchFlaggedNotes(const TReportRun& run, const TFlaggedNotesReport& kind) {
  std::unique_ptr<Recordset> notes = run.Gateway.GetRecordset(LoadStr(kind.NotesSql));
  TIntegerList childIDs;
  for (; !notes->Eof(); notes->MoveNext()) {
    childIDs.Add(notes->Fields()[1].AsInteger());
  }
  childIDs.SetSorted(true);
  childIDs.SetUnique(true);
  if (childIDs.Count() == 0) {
    notes->Close();
    ShowNothingToReport(run, kind.NothingText);
    return;
  }
  TMedicalConditionsReport report(run.Gateway);
  report.QuickRep1->ReportTitle = kind.Title;
  report.ReportDate = run.Gateway.ServerDate();
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.adodsChild.SetRecordset(
      GetReportRecordset(run.Gateway, Format(LoadStr(kNotedChildrenSql), childIDs.GetCommaText())));
  report.adodsChild.SetSort("LastName, ChildID");
  notes->MoveFirst();
  report.adodsMedNotes.SetRecordset(CloneReportRecordset(*notes));
  report.adodsMedNotes.SetSort("NoteDate DESC");
  OutputReport(run, *report.QuickRep1);
}

// State 9: every active child's name, alphabetically, with their number.
void LaunchActiveChildren(const TReportRun& run) {
  TRegisteredChildrenReportForm report(run.Gateway);
  report.ServiceName = run.Gateway.GetServiceName();
  OutputReport(run, *report.QuickRep1);
}

// State 14: the birthdays in a date range, in birthday order.
void LaunchBirthdays(const TReportRun& run) {
  TDateRange range;
  if (!AskDateRange(run, range)) {
    return;
  }
  TBirthdaysList birthdays;
  LoadBirthdays(run.Gateway, range.StartDate, range.EndDate, birthdays);
  if (birthdays.Empty()) {
    ShowNothingToReport(run, "There are no birthdays in the selected date range.");
    return;
  }
  TBirthdaysReportForm report;
  report.FirstDay = range.StartDate;
  report.LastDay = range.EndDate;
  report.Birthdays = &birthdays;
  OutputReport(run, *report.QuickRep1);
}

// State 19: every active child's date of birth, CRN and age, in the order
// asked for.
void LaunchDatesOfBirth(const TReportRun& run) {
  const int order = ShowChildDOBReportDlg(run.Owner);
  if (order == 0) {
    return;
  }
  TChildDOBReport report;
  report.AsAtDay = run.Gateway.ServerDate();
  report.ServiceName = CutToChars(run.Gateway.GetServiceName(), kServiceNameMax);
  report.adodsChildren.SetRecordset(GetReportRecordset(run.Gateway, LoadStr(kDatesOfBirthSql)));
  report.adodsChildren.SetSort(kDatesOfBirthSorts[order - 1]);
  OutputReport(run, *report.QuickRep1);
}

// State 10: every family with an active child; no empty check.
void LaunchFamilyDetails(const TReportRun& run) {
  TFamilyDetailsReportForm report(run.Gateway);
  const std::unique_ptr<TChildBooleanOptionsList> options =
      LoadFamilyDetails(report, run.Gateway, 0);
  OutputReport(run, *report.QuickRep1);
}

}  // namespace

void RegisterChildListingLaunchers(TReportLaunchers& launchers) {
  launchers.Add(4, LaunchChildContacts);
  launchers.Add(9, LaunchActiveChildren);
  launchers.Add(10, LaunchFamilyDetails);
  launchers.Add(14, LaunchBirthdays);
  launchers.Add(19, LaunchDatesOfBirth);
  launchers.Add(21, [](const TReportRun& run) { LaunchFlaggedNotes(run, kMedicalNotes); });
  launchers.Add(29, [](const TReportRun& run) { LaunchFlaggedNotes(run, kPriorityNotes); });
}

}  // namespace qb
