// The CCB tab: the children's CCB assessments with the nomination of a
// parent's hours, the family's default percentage, and its Special CCB and
// increase-hours weeks. The JFA sheets are in ccb_jfa.cpp.

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "families/ccb_assessments.h"
#include "families/jfa_lists.h"
#include "families/ui/add_sccb_dlg.h"
#include "families/ui/contacts_rows.h"
#include "families/ui/customer_frame.h"
#include "families/ui/list_views.h"
#include "families/ui/nominate_hours_dlg.h"
#include "families/ui/saved_edit_text.h"
#include "families/ui/special_weeks_frame.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/column_autosize.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/updates_suspended.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/child_list.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/saved_strings.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

// The five values together pick out the assessment, as no single row key is used. Rows that agree
// in all five would be deleted together.
const char* const kSqlDeleteAssessment =
    "DELETE FROM Assessments WHERE (((Assessments.ChildID)=%d) AND ((Assessments.LocationID)=%d) "
    "AND ((Assessments.CareType)=%d) AND ((Assessments.StartDate)=%d) AND "
    "((Assessments.AsstType)=%d));";
// Both kinds of special weeks come from this one table: IncreaseType 0 fills the Special CCB list
// and 1 the Increase Hours list. RefreshSpecialWeeks reads the columns by position, so WeekEnd has
// to stay first and ReasonCode second.
const char* const kSqlSpecialWeeks =
    "SELECT WeekEnd, ReasonCode FROM SpecialCCB\r\nWHERE (((SpecialCCB.ParentID)=%d) AND "
    "((SpecialCCB.IncreaseType)=%d))\r\nORDER BY WeekEnd;";

// The order has to match the headings given in BuildCCBTab. acChild1 starts a run of percentage
// columns, so the column for k children is acChild1 + k - 1: three children use 7 + 2 = 9.
enum TAsstColumn {
  acStartDate,
  acType,
  acCare,
  acChildName,
  acSchool,
  acHours,
  acNomHours,
  acChild1,
};

// The texts of one kind of special weeks: Special CCB, then increased hours.
struct TWeeksTexts {
  // Formatted with a count, so it needs exactly one %d; confirm below is formatted with a date
  // text and needs one %s.
  const char* added;
  const char* addedCaption;
  const char* noWeekCaption;
  const char* confirm;
  const char* confirmCaption;
};
// Indexed by increaseType, so entry 0 has to stay Special CCB and entry 1 increased hours, the
// same numbers that the query uses.
const TWeeksTexts kWeeksTexts[] = {
    {"%d Special CCB weeks were added for family.", "Special CCB Added",
     "No Special CCB Week Selected", "Delete Special CCB for week ended %s?",
     "Confirm Delete Special CCB"},
    {"Increase Hours Reason entered for %d weeks.", "Increase Hours Added",
     "No Increase Hours Week Selected", "Delete Increase Hours for week ended %s?",
     "Confirm Delete Increase Hours"}};

}  // namespace

// Creates the controls and connects them but reads no data; RefreshCCBTab fills the lists later.
// The handlers run inside Guarded, so a new command that calls the gateway should be connected in
// the same way.
void TCustomerFrame::BuildCCBTab(QWidget* sheet) {
  auto* layout = new QVBoxLayout(sheet);
  lvwAssts = NewReportList(sheet, "lvwAssts",
                           {"Start Date", "Type", "Care", "Child Name", "Schl", "Hrs", "Nom Hrs",
                            "1 Child", "2 Chldn", "3 Chldn", "4 Chldn"});
  for (int c : {int{acSchool}, int{acHours}, int{acNomHours}}) {
    lvwAssts->headerItem()->setTextAlignment(c, Qt::AlignHCenter);
  }
  // kPercentColumns has to stay in step with the "1 Child" to "4 Chldn" headings above;
  // LoadAssessments aligns its cells over the same range.
  for (int c = acChild1; c < acChild1 + kPercentColumns; ++c) {
    lvwAssts->headerItem()->setTextAlignment(c, Qt::AlignRight);
  }
  lvwAssts->setContextMenuPolicy(Qt::CustomContextMenu);
  popAssessments = new QMenu(lvwAssts);
  popAssessments->setObjectName(QStringLiteral("popAssessments"));
  QAction* miDeleteAssessment = popAssessments->addAction(QStringLiteral("Delete Assessment"));
  miDeleteAssessment->setObjectName(QStringLiteral("miDeleteAssessment"));
  // An item view reports this point in its viewport's coordinates. Mapping it from the list itself
  // would misplace the menu by the height of the header.
  connect(lvwAssts, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    popAssessments->popup(lvwAssts->viewport()->mapToGlobal(at));
  });
  connect(miDeleteAssessment, &QAction::triggered, this,
          [this] { Guarded([this] { miDeleteAssessmentClick(); }); });
  layout->addWidget(lvwAssts, 3);

  auto* row = new QHBoxLayout();
  BuildStartingPct(sheet, row);
  btnNominateHours = new QPushButton(QStringLiteral("Nominate CCB Hours"), sheet);
  btnNominateHours->setObjectName(QStringLiteral("btnNominateHours"));
  chkShowUnconfirmedPcts = new QCheckBox(QStringLiteral("Show unconfirmed percentages"), sheet);
  chkShowUnconfirmedPcts->setObjectName(QStringLiteral("chkShowUnconfirmedPcts"));
  row->addSpacing(16);
  row->addWidget(btnNominateHours);
  row->addWidget(chkShowUnconfirmedPcts);
  row->addStretch();
  layout->addLayout(row);
  connect(btnNominateHours, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnNominateHoursClick(); }); });
  connect(chkShowUnconfirmedPcts, &QCheckBox::clicked, this,
          [this] { Guarded([this] { chkShowUnconfirmedPctsClick(); }); });

  auto* lower = new QHBoxLayout();
  // Has to come before the next line, which puts the pgctlJFA made by this call into the layout.
  BuildJFASheets(sheet);
  lower->addWidget(pgctlJFA, 3);
  pgctlSpecialCCB = new QTabWidget(sheet);
  pgctlSpecialCCB->setObjectName(QStringLiteral("pgctlSpecialCCB"));
  // Both pages are the same frame class, so the list of increased hours is also called lvwSCCB,
  // inside fmeIncreaseHours.
  fmeSCCB = new TSpecialWeeksFrame(pgctlSpecialCCB, "fmeSCCB");
  fmeIncreaseHours = new TSpecialWeeksFrame(pgctlSpecialCCB, "fmeIncreaseHours");
  pgctlSpecialCCB->addTab(fmeSCCB, QStringLiteral("Special CCB"));
  pgctlSpecialCCB->addTab(fmeIncreaseHours, QStringLiteral("Increase Hours"));
  lower->addWidget(pgctlSpecialCCB, 2);
  layout->addLayout(lower, 2);
  const struct {
    QPushButton* button;
    void (TCustomerFrame::*handler)();
  } commands[] = {
      {fmeSCCB->btnAddSpecialWeeks, &TCustomerFrame::btnAddSCCBClick},
      {fmeSCCB->btnDeleteSpecialWeeks, &TCustomerFrame::btnDeleteSCCBClick},
      {fmeIncreaseHours->btnAddSpecialWeeks, &TCustomerFrame::btnAddIncreaseHoursClick},
      {fmeIncreaseHours->btnDeleteSpecialWeeks, &TCustomerFrame::btnDeleteIncreaseHoursClick}};
  // The handler is copied into the lambda because the commands array is gone once this method
  // returns, while the connections live on.
  for (const auto& command : commands) {
    connect(command.button, &QPushButton::clicked, this, [this, handler = command.handler] {
      Guarded([this, handler] { (this->*handler)(); });
    });
  }
}

// A ParentID of 0 means that no family is shown, so the tab is emptied without asking the server.
// Otherwise the five loads run in turn, and an exception in one skips those after it.
void TCustomerFrame::RefreshCCBTab() {
  if (ParentID == 0) {
    ClearCCBTab();
    CCBShownFor = 0;
    return;
  }
  // A failed load is shown and read again the next time the tab shows.
  Guarded([this] {
    LoadJFA();
    LoadAssessments();
    LoadSpecialCCBWeeks();
    LoadIncreaseHoursWeeks();
    ShowStartingPct();
    // Set last, so that it names this family only after all five loads have succeeded; an
    // exception leaves its former value.
    CCBShownFor = ParentID;
  });
}

// Rows and records are cleared in pairs because an assessment row holds an index into
// assessments_. Clearing only one of the two would leave rows that point at nothing or at another
// record.
void TCustomerFrame::ClearCCBTab() {
  lvwAssts->clear();
  assessments_.clear();
  lvwJFAEligibility->clear();
  jfaEligibility_.clear();
  mmoJFAComment->clear();
  lvwJFAOverrides->clear();
  jfaOverrides_.clear();
  fmeSCCB->lvwSCCB->clear();
  fmeIncreaseHours->lvwSCCB->clear();
  SetSavedEditText(edtStartingPct, {});
}

// Asks for the list on each call and hands it to the caller, so nothing is kept here that could
// belong to the family shown before.
std::unique_ptr<TShortStringList> TCustomerFrame::FamilyChildren() {
  return LoadParentChildren(gateway_, ParentID);
}

// Without a Locations list the label is empty rather than an error, and the Care column is then
// blank.
std::string TCustomerFrame::CareLabel(int32_t locationID, int32_t careType) const {
  return Locations ? Locations->CareTypeLabel(locationID, careType) : std::string();
}

// Reads the assessments of all the family's children and makes one row and one record for each.
// The row keeps the record's index, which is how SelectedAssessment finds it again. Each call
// frees the former records, so pointers from SelectedAssessment must not be held across it, and
// the user's selection is lost with the old rows.
void TCustomerFrame::LoadAssessments() {
  const std::unique_ptr<TShortStringList> children = FamilyChildren();
  TIntegerList childIDs;
  FamilyChildIDs(*children, childIDs);
  const TUpdatesSuspended updates(*lvwAssts);
  // Both are emptied before the read, so that if it throws, the list and assessments_ are still in
  // step, with nothing in either.
  lvwAssts->clear();
  assessments_.clear();
  TAssessmentsRead read = ReadAssessments(gateway_, childIDs);
  const bool showUnconfirmed = chkShowUnconfirmedPcts->isChecked();
  // The cells are plain texts, noted as they are set, so that the columns
  // are sized from each distinct text measured once from one family to the
  // next rather than from every cell.
  TColumnTexts texts;
  for (std::unique_ptr<TAssessmentRec>& owned : read.Records) {
    const TAssessmentRec& rec = *owned;
    // Taken before the record is added at the end of the loop, so it equals the place the record
    // will have: 0 for the first row, 1 for the second.
    const int index = static_cast<int>(assessments_.size());
    auto* row = new QTreeWidgetItem(lvwAssts);
    const auto cell = [&](int column, const QString& text) {
      SetNotedText(*row, index, column, text, texts);
    };
    row->setData(0, Qt::UserRole, index);
    cell(acStartDate, Utf8Text(DayNoToText(rec.StartDate)));
    cell(acType, Utf8Text(AsstTypeText(rec.AsstType)));
    cell(acCare, Utf8Text(CareLabel(rec.LocationID, rec.CareType)));
    cell(acChildName, Utf8Text(children->StringOfData(rec.ChildID)));
    cell(acSchool, rec.SchoolChild ? QStringLiteral("Yes") : QStringLiteral("No"));
    cell(acHours, Utf8Text(AsstHoursText(rec.MaxCCBHours)));
    // Without a nomination the cell stays empty instead of showing a number.
    if (rec.HasNominatedHours) {
      cell(acNomHours, Utf8Text(AsstHoursText(rec.NominatedHours)));
    }
    // The percentage for one child is shown whatever the check box says; only those for two or
    // more children depend on their Unconfirmed mark.
    cell(acChild1, Utf8Text(AsstPercentText(rec.Child[0])));
    // k is a number of children while the arrays start at 0: for k = 3 the code tests
    // Unconfirmed[2] and puts Child[2] in column 9. HighestPctIndex applies to the whole read, so
    // columns beyond it stay blank in every row, and with a value of 1 the loop does nothing.
    for (int k = 2; k <= read.HighestPctIndex; ++k) {
      if (showUnconfirmed || !rec.Unconfirmed[k - 1]) {
        cell(acChild1 + k - 1, Utf8Text(AsstPercentText(rec.Child[k - 1])));
      }
    }
    for (int c : {int{acSchool}, int{acHours}, int{acNomHours}}) {
      row->setTextAlignment(c, Qt::AlignHCenter);
    }
    for (int c = acChild1; c < acChild1 + kPercentColumns; ++c) {
      row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Moving the pointer leaves the record where it is in memory, but owned is null from here on.
    assessments_.push_back(std::move(owned));
  }
  // With no rows there is nothing to size and no last item to scroll to. Otherwise the view ends
  // at the bottom row, the end that btnNominateHoursClick takes as the latest.
  if (lvwAssts->topLevelItemCount() > 0) {
    AutoSizeTextColumns(lvwAssts, texts, asstsWidths_);
    lvwAssts->scrollToItem(lvwAssts->topLevelItem(lvwAssts->topLevelItemCount() - 1));
  }
}

// Returns null when no row is selected. The record still belongs to assessments_, so the pointer
// is good only until the next LoadAssessments or ClearCCBTab.
TAssessmentRec* TCustomerFrame::SelectedAssessment() const {
  QTreeWidgetItem* row = SelectedRow(lvwAssts);
  return row ? assessments_.at(row->data(0, Qt::UserRole).toUInt()).get() : nullptr;
}

// Reads the assessments again rather than hiding cells, since LoadAssessments is where the box is
// applied.
void TCustomerFrame::chkShowUnconfirmedPctsClick() {
  LoadAssessments();
}

void TCustomerFrame::miDeleteAssessmentClick() {
  QTreeWidgetItem* row = SelectedRow(lvwAssts);
  if (!row) {
    MessageBox(OwnerWidget(), "Click on the assessment you want to delete.",
               "No Assessment Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  // A copy, so that the statement after the question does not depend on the list still holding
  // this record.
  const TAssessmentRec rec = *SelectedAssessment();
  const std::string text =
      Format("Details of assessment to delete:\r\n\r\nChild: %s\r\nStart Date: %s\r\nFunding: %s",
             row->text(acChildName).toStdString(), DayNoToText(rec.StartDate),
             row->text(acCare).toStdString());
  if (MessageBox(OwnerWidget(), text, "Confirm Delete Assessment", MB_OKCANCEL | MB_ICONQUESTION) ==
      IDCANCEL) {
    return;
  }
  gateway_.ExecuteSQL(Format(kSqlDeleteAssessment, rec.ChildID, rec.LocationID, rec.CareType,
                             rec.StartDate, rec.AsstType));
  // Reloading also renumbers the rows; removing just the one record would shift the indexes held
  // by the rows below it.
  LoadAssessments();
}

// Checks the choice of assessment, lets the dialog edit a nomination made from it, and writes only
// a changed nomination that is below the maximum. Each refusal returns before the SQL, so the
// stored hours then stay as they were.
void TCustomerFrame::btnNominateHoursClick() {
  if (IsRepeatClick(btnNominateHours)) {
    return;
  }
  QTreeWidgetItem* row = SelectedRow(lvwAssts);
  if (!row) {
    MessageBox(OwnerWidget(), "Click on the assessment you want to nominate hours for.",
               "No Assessment Selected", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const TAssessmentRec rec = *SelectedAssessment();
  // Looks only below the selected row, so it relies on ReadAssessments giving later assessments
  // after earlier ones. With row 1 selected and rows 3 and 4 for the same child, location and care
  // type, row 3 brings up the question and the loop ends, so it is asked once. AsstType plays no
  // part in the match.
  for (int i = lvwAssts->indexOfTopLevelItem(row) + 1; i < lvwAssts->topLevelItemCount(); ++i) {
    const TAssessmentRec& later =
        *assessments_.at(lvwAssts->topLevelItem(i)->data(0, Qt::UserRole).toUInt());
    if (later.ChildID == rec.ChildID && later.LocationID == rec.LocationID &&
        later.CareType == rec.CareType) {
      // No is the default button, so pressing Enter does not carry on with an older assessment.
      if (MessageBox(OwnerWidget(),
                     "The assessment selected is NOT the latest (ie. cusrent) assessment\r\nfor "
                     "this funding type for the selected child.\r\n\r\nAre you sure you want to "
                     "set Nominated Hours for this assessment?",
                     "Not Latest Assessment", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) == IDNO) {
        return;
      }
      break;
    }
  }
  TChildList childList;
  // A child that is not found gives the dialog an empty name; the nomination can still be made.
  const TChildListRec* child = childList.LoadChild(gateway_, rec.ChildID);
  TNomination nomination = NominationOf(rec, child ? child->Name : std::string(),
                                        CareLabel(rec.LocationID, rec.CareType));
  // The dialog works on nomination itself, while rec keeps the values as loaded, which gives the
  // next step something to compare with.
  if (!ShowNominateHoursDlg(OwnerWidget(), nomination)) {
    return;
  }
  if (!NominationChanged(rec, nomination)) {
    MessageBox(OwnerWidget(), "No changes to Nominated Hours were entered.", "Nothing To Do",
               MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The nominated hours have to be strictly below the maximum: with a maximum of 50, 50 is refused
  // and 49 accepted. The limit is not applied when the nomination is switched off. A refused entry
  // is dropped, as the dialog has already closed.
  if (nomination.Nominated && nomination.NominatedHours >= nomination.MaxHours) {
    ShowNominatedHoursTooHigh(OwnerWidget());
    return;
  }
  gateway_.ExecuteSQL(NominationSql(rec, nomination));
  LoadAssessments();
}

void TCustomerFrame::LoadSpecialCCBWeeks() {
  RefreshSpecialWeeks(fmeSCCB, 0);
}

void TCustomerFrame::LoadIncreaseHoursWeeks() {
  RefreshSpecialWeeks(fmeIncreaseHours, 1);
}

// Fills either frame's list, the oldest week first. The increaseType given has to belong to the
// frame, or one tab would show the other's weeks.
void TCustomerFrame::RefreshSpecialWeeks(TSpecialWeeksFrame* frame, int increaseType) {
  QTreeWidget* list = frame->lvwSCCB;
  list->clear();
  std::unique_ptr<Recordset> rs =
      gateway_.GetRecordset(Format(kSqlSpecialWeeks, ParentID, increaseType));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const int32_t weekEnd = f[0].AsInteger();
    auto* row = new QTreeWidgetItem(list);
    row->setText(0, Utf8Text(DayNoToText(weekEnd)));
    // The day number is kept beside the text so that DeleteSpecialWeek gets the exact key without
    // parsing a displayed date.
    row->setData(0, Qt::UserRole, weekEnd);
    // A week without a reason is still listed, with an empty second column.
    row->setText(1, Utf8Text(f[1].IsNull() ? std::string() : f[1].AsString()));
    row->setTextAlignment(1, Qt::AlignHCenter);
  }
}

void TCustomerFrame::btnAddSCCBClick() {
  AddSpecialWeeks(0);
}

void TCustomerFrame::btnAddIncreaseHoursClick() {
  AddSpecialWeeks(1);
}

void TCustomerFrame::btnDeleteSCCBClick() {
  DeleteSpecialWeek(0);
}

void TCustomerFrame::btnDeleteIncreaseHoursClick() {
  DeleteSpecialWeek(1);
}

// Serves both kinds: increaseType chooses the dialog, the texts, the gateway call and the list
// read again afterwards. It has to be 0 or 1, as it also indexes kWeeksTexts.
void TCustomerFrame::AddSpecialWeeks(int increaseType) {
  std::unique_ptr<TAddSCCBDlg> dlg =
      increaseType == 0 ? std::make_unique<TAddSCCBDlg>() : std::make_unique<TAddIncHrsDlg>();
  // A ScaleNum of 0 or 10 leaves the dialog at its own size.
  if (ScaleNum != 0 && ScaleNum != 10) {
    ScaleWidget(dlg.get(), ScaleNum);
  }
  if (dlg->exec() != QDialog::Accepted) {
    return;
  }
  const auto startDate = static_cast<int32_t>(StrToDate(dlg->edtStartDate->Text().toStdString()));
  const int numWeeks = dlg->SpinEdit1->value();
  const int reason = dlg->cboReason->currentIndex();
  // The index is -1 when no reason is chosen; nothing is added then, and no message is shown.
  if (reason < 0) {
    return;
  }
  // The codes run parallel to the entries of the combo box, so index 2 takes the third code. Both
  // lists have to keep the same order and length.
  const std::string code = dlg->SavedStrings1->Items().at(reason).toStdString();
  // Closes the dialog before the server call and the message box, so everything needed from its
  // controls has to be copied out above.
  dlg.reset();
  const TWeeksTexts& texts = kWeeksTexts[increaseType];
  const int32_t added = increaseType == 0
                            ? gateway_.AddSCCB(ParentID, startDate, numWeeks, code)
                            : gateway_.AddIncreaseHours(ParentID, startDate, numWeeks, code);
  // Reports the count that the gateway returned, not the number of weeks asked for.
  MessageBox(OwnerWidget(), Format(texts.added, added), texts.addedCaption,
             MB_OK | MB_ICONINFORMATION);
  increaseType == 0 ? LoadSpecialCCBWeeks() : LoadIncreaseHoursWeeks();
}

// Identifies the week by the family and its week-ending day, asks for confirmation, then deletes
// through the gateway call of that kind and reads only that list again.
void TCustomerFrame::DeleteSpecialWeek(int increaseType) {
  const TWeeksTexts& texts = kWeeksTexts[increaseType];
  QTreeWidgetItem* row = SelectedRow((increaseType == 0 ? fmeSCCB : fmeIncreaseHours)->lvwSCCB);
  if (!row) {
    MessageBox(OwnerWidget(), "Click on the week you want to delete.", texts.noWeekCaption,
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Read before the question, so that the row is not needed once the box has closed.
  const int32_t weekEnd = row->data(0, Qt::UserRole).toInt();
  if (MessageBox(OwnerWidget(), Format(texts.confirm, DayNoToText(weekEnd)), texts.confirmCaption,
                 MB_YESNO | MB_ICONQUESTION) == IDNO) {
    return;
  }
  if (increaseType == 0) {
    gateway_.DeleteSCCB(ParentID, weekEnd);
    LoadSpecialCCBWeeks();
  } else {
    gateway_.DeleteIncreaseHours(ParentID, weekEnd);
    LoadIncreaseHoursWeeks();
  }
}

}  // namespace qb
