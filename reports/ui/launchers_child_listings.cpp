// The child and family listings of the reports page: the children's flagged
// notes (medical, priority).

#include <memory>
#include <string>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "reports/forms/medical_conditions_report.h"
#include "reports/ui/report_launchers.h"
#include "server/vy_data_module.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;

constexpr int kMedicalNotesSql = 71020;
constexpr int kPriorityNotesSql = 71021;
constexpr int kNotedChildrenSql = 71022;

struct TFlaggedNotesReport {
  int NotesSql;
  const char* Title;
  const char* NothingText;
};

constexpr TFlaggedNotesReport kMedicalNotes{kMedicalNotesSql, "Medical Notes",
                                            "There are no children with medical notes."};
constexpr TFlaggedNotesReport kPriorityNotes{kPriorityNotesSql, "Priority Notes",
                                             "There are no children with Priority notes."};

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

}  // namespace

void RegisterChildListingLaunchers(TReportLaunchers& launchers) {
  launchers.Add(21, [](const TReportRun& run) { LaunchFlaggedNotes(run, kMedicalNotes); });
  launchers.Add(29, [](const TReportRun& run) { LaunchFlaggedNotes(run, kPriorityNotes); });
}

}  // namespace qb
