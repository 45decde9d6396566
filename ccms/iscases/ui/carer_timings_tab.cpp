// The "Carer Timings" tab of the IS Cases page: the selected case's care
// weeks, the care periods of the week chosen, the week's "Completed" flag,
// and adding and deleting care periods.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ccms/iscases/is_case_texts.h"
#include "ccms/iscases/ui/add_care_period_dlg.h"
#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/iscases/ui/is_cases_frame.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/beep.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/rlist_box.h"

namespace qb {

namespace {

// The cut comes after the "Comment: " prefix is added, so the prefix uses nine of these
// characters.
constexpr int kCommentChars = 100;
constexpr int kCarerNameChars = 50;
// The unscaled item height of the dialog's time combos. It repeats the dialog's own constant, so a
// change to one needs the other changed too.
constexpr int kTimeItemHeight = 16;

// The rows come in no set order; LoadCareWeeks sorts them itself.
constexpr char kCareWeeksSql[] =
    "SELECT ISCaseCareWeeks.WeekEnd, ISCaseCareWeeks.WeekComplete\r\n"
    "FROM ISCaseCareWeeks\r\n"
    "WHERE (((ISCaseCareWeeks.ISCaseDBID)=%d));";
// LoadCarePeriods reads these columns by position, so the order of the SELECT list matters.
constexpr char kCarePeriodsSql[] =
    "SELECT ISCarePeriodID, SessionDate, StartTime, EndTime, Comment, PersonID FROM "
    "ISCarePeriods\r\n"
    "WHERE (((ISCarePeriods.ISCaseDBID)=%d) AND ((ISCarePeriods.WeekEnd)=%d))\r\n"
    "ORDER BY ISCarePeriods.SessionDate, ISCarePeriods.StartTime;";
constexpr char kWeekCompleteSql[] =
    "UPDATE ISCaseCareWeeks SET WeekComplete = %s\r\n"
    "WHERE (((ISCaseCareWeeks.ISCaseDBID)=%d) AND ((ISCaseCareWeeks.WeekEnd)=%d));";
// Offers the personnel who serve at the location and in the care type of one of the case's
// fundings. Both date tests use the Sunday ending the week, and an EndDate of 0 means no end:
// someone whose EndDate is the Friday before is not offered, even for the Monday.
constexpr char kCarersSql[] =
    "SELECT Personnel.PersonID\r\n"
    "FROM (ISCases INNER JOIN ISCaseFundings ON ISCases.ISCaseDBID = ISCaseFundings.ISCaseDBID) "
    "INNER JOIN (Personnel INNER JOIN ServicePersonnel ON Personnel.PersonID = "
    "ServicePersonnel.PersonID) ON (ISCaseFundings.CareType = ServicePersonnel.CareType) AND "
    "(ISCaseFundings.LocationID = ServicePersonnel.LocationID)\r\n"
    "WHERE (((ISCases.ISCaseDBID)=%d) AND ((Personnel.StartDate)<=%d) AND "
    "((Personnel.EndDate)=0 Or (Personnel.EndDate)>=%d));";
constexpr char kCaseIdSql[] =
    "SELECT ISCaseId, ISCaseTypeID FROM ISCases\r\n"
    "WHERE (((ISCases.ISCaseDBID)=%d));";
// Touches only the rows of service provision 1; those of other provisions in the same week keep
// their ReviewedLT.
constexpr char kAbortClaimSql[] =
    "UPDATE ISClaimWeeks SET ReviewedLT = %d\r\n"
    "WHERE (((ISClaimWeeks.ISCaseDBID)=%d) AND ((ISClaimWeeks.WeekEnd)=%d) AND "
    "((ISClaimWeeks.ServiceProvisionID)=1));";

constexpr char kDeclaration[] =
    "I declare that the Additional Educator/s listed were engaged to increase the staff to child "
    "ratio above that required by state or territory licensing and regulatory requirements.";
constexpr char kNoTimingsText[] =
    "Your Carer Timings list is empty.\r\n\r\nYou are confirming that NO face-to-face care was "
    "provided in the\r\nweek and that NO IS CASE CLAIM needs to be made for the week.\r\n\r\nIs "
    "that correct?";
constexpr char kNoPersonnelText[] =
    "From July 2014 onwards CCMS want to know the actual personnel\r\nengaged as carers or "
    "additional educators on IS Case Claims.\r\n\r\nThese carers need to have been already "
    "recorded by CCMS using\r\nthe Personnel form provided in this program.";
constexpr char kNoCarerText[] =
    "A carer / additional educator has not been selected from the list.\r\n\r\nIf the required "
    "carer's name does not appear, add them first via\r\nthe Personnel form under the CCMS "
    "heading.";

}  // namespace

QWidget* TISCasesFrame::BuildCarerTimingsTab() {
  auto* tab = new QWidget();
  chkWeekCompleted = new QCheckBox(QStringLiteral("Completed"), tab);
  chkWeekCompleted->setObjectName(QStringLiteral("chkWeekCompleted"));
  chkWeekCompleted->setEnabled(false);  // until a week is shown
  lbxCareWeeks = new TRListBox(tab);
  lbxCareWeeks->setObjectName(QStringLiteral("lbxCareWeeks"));
  pmCareWeeks = new QMenu(lbxCareWeeks);
  pmCareWeeks->setObjectName(QStringLiteral("pmCareWeeks"));
  miAbortISCaseClaim = pmCareWeeks->addAction(QStringLiteral("Abort IS Case Claim"));
  miAbortISCaseClaim->setObjectName(QStringLiteral("miAbortISCaseClaim"));
  lbxCareWeeks->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lbxCareWeeks, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmCareWeeks->popup(lbxCareWeeks->mapToGlobal(at)); });
  connect(miAbortISCaseClaim, &QAction::triggered, this,
          [this] { Guarded([this] { miAbortISCaseClaimClick(); }); });
  // Qt sends itemClicked for the user's clicks only. Selecting a row in code does not run this
  // handler, which is why LoadCareWeeks loads the periods itself.
  connect(lbxCareWeeks, &QListWidget::itemClicked, this,
          [this] { Guarded([this] { lbxCareWeeksClick(); }); });
  // Uses clicked rather than toggled, as setting the box in code does not send it; otherwise
  // showing a week's flag would write it back to the server.
  connect(chkWeekCompleted, &QCheckBox::clicked, this,
          [this] { Guarded([this] { chkWeekCompletedClick(); }); });
  btnAddCarePeriod = new QPushButton(QStringLiteral("Add"), tab);
  btnAddCarePeriod->setObjectName(QStringLiteral("btnAddCarePeriod"));
  btnDeleteCarePeriod = new QPushButton(QStringLiteral("Delete"), tab);
  btnDeleteCarePeriod->setObjectName(QStringLiteral("btnDeleteCarePeriod"));
  // LoadCarePeriods passes its values in this column order.
  lvwCarePeriods = NewReportList(tab, "lvwCarePeriods",
                                 {{"Day of Week", 90},
                                  {"Date", 80, Qt::AlignRight},
                                  {"Start Time", 80, Qt::AlignRight},
                                  {"End Time", 80, Qt::AlignRight},
                                  {"Carer Name / Comment", 250}});
  auto* declaration = new QLabel(QString::fromLatin1(kDeclaration), tab);
  declaration->setWordWrap(true);

  auto* weeks = new QVBoxLayout();
  weeks->addWidget(new QLabel(QStringLiteral("Carer Weeks"), tab));
  weeks->addWidget(chkWeekCompleted);
  weeks->addWidget(lbxCareWeeks, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(btnAddCarePeriod);
  buttons->addWidget(btnDeleteCarePeriod);
  buttons->addStretch(1);
  auto* periods = new QVBoxLayout();
  periods->addWidget(declaration);
  periods->addLayout(buttons);
  periods->addWidget(lvwCarePeriods, 1);
  auto* layout = new QHBoxLayout(tab);
  layout->addLayout(weeks);
  layout->addLayout(periods, 1);
  return tab;
}

int32_t TISCasesFrame::SelectedWeek() const {
  const QListWidgetItem* item = lbxCareWeeks->currentItem();
  // A current item can be deselected, so both are tested. The day number comes from the item's
  // data and not from its text; 0 stands for no week.
  return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

// Adds to lbxCareWeeks without emptying it, and picks the row by its position in allWeeks, so the
// list must be empty on entry. The other state, CompletedWeeks and the periods list, is cleared
// here.
void TISCasesFrame::LoadCareWeeks(int32_t isCaseDBID) {
  CompletedWeeks.Clear();
  // Sorting is off while the rows arrive and on afterwards, so that the last item is then the
  // latest completed week.
  CompletedWeeks.SetSorted(false);
  TIntegerList allWeeks;
  ForEachRow(gateway_, Format(kCareWeeksSql, isCaseDBID), [&](Fields& f) {
    allWeeks.Add(f[0].AsInteger());
    if (f[1].AsBoolean()) {
      CompletedWeeks.Add(f[0].AsInteger());
    }
  });
  CompletedWeeks.SetSorted(true);
  CompletedWeeks.SetUnique(true);
  // With no completed week this is 0, so the first week of all becomes the default below.
  const int32_t lastCompleted =
      CompletedWeeks.Count() > 0 ? CompletedWeeks[CompletedWeeks.Count() - 1] : 0;
  allWeeks.SetSorted(true);
  lvwCarePeriods->clear();
  int defaultIndex = -1;
  for (int i = 0; i < allWeeks.Count(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(DayNoToText(allWeeks[i])));
    item->setData(Qt::UserRole, allWeeks[i]);
    lbxCareWeeks->addItem(item);
    // The default is the first week after the latest completed one, and earlier gaps are passed
    // over. With weeks 100, 107, 114 and 121, of which 100 and 114 are completed, it is 121 and
    // not 107.
    if (defaultIndex < 0 && allWeeks[i] > lastCompleted) {
      defaultIndex = i;
    }
  }
  // When the latest week is completed, that week is shown. With no weeks at all this stays -1,
  // which the empty case below catches before it is used as an index.
  if (defaultIndex < 0) {
    defaultIndex = allWeeks.Count() - 1;
  }
  // A week already held in CurrentWeek is kept if this case has it, so a reload need not move the
  // user to the default week.
  int index = allWeeks.IndexOf(CurrentWeek);
  if (index < 0) {
    index = defaultIndex;
  }
  // Must return before the index is used. The box is also disabled, as there is no week whose flag
  // it could change.
  if (allWeeks.Count() == 0) {
    CurrentWeek = 0;
    SetCheckedNoClick(chkWeekCompleted, false);
    chkWeekCompleted->setEnabled(false);
    return;
  }
  lbxCareWeeks->setCurrentRow(index);
  CurrentWeek = allWeeks[index];
  chkWeekCompleted->setEnabled(true);
  SetCheckedNoClick(chkWeekCompleted, CompletedWeeks.IndexOf(CurrentWeek) >= 0);
  LoadCarePeriods(isCaseDBID, CurrentWeek);
}

void TISCasesFrame::lbxCareWeeksClick() {
  // LoadCarePeriods only appends, so the old week's rows go first. They go even when no week is
  // selected, leaving nothing on show that belongs to another week.
  lvwCarePeriods->clear();
  const int32_t week = SelectedWeek();
  if (week == 0) {
    SetCheckedNoClick(chkWeekCompleted, false);
    return;
  }
  SetCheckedNoClick(chkWeekCompleted, CompletedWeeks.IndexOf(week) >= 0);
  LoadCarePeriods(SelectedCase, week);
}

// Appends the week's periods to lvwCarePeriods; callers clear the list first. The statement sorts
// by date and start time, so the rows are added as they come.
void TISCasesFrame::LoadCarePeriods(int32_t isCaseDBID, int32_t weekEnd) {
  ForEachRow(gateway_, Format(kCarePeriodsSql, isCaseDBID, weekEnd), [this](Fields& f) {
    const int32_t sessionDate = f[1].AsInteger();
    const int32_t person = f[5].IsNull() ? 0 : f[5].AsInteger();
    std::string carer;
    // A recorded person takes precedence over the comment, which is shown only when PersonID is
    // NULL or 0. With neither, the column stays empty.
    if (person != 0) {
      carer = PersonnelNames.StringOfData(person);
    } else if (!f[4].IsNull()) {
      carer = CutToChars("Comment: " + f[4].AsString(), kCommentChars);
    }
    // The row carries the ISCarePeriodID, which btnDeleteCarePeriodClick reads back to know what
    // to delete.
    AddListRow(lvwCarePeriods,
               {DayName(WeekdayOfDayNo(sessionDate)), DayNoToText(sessionDate),
                SecondsToTimeText(f[2].AsInteger()), SecondsToTimeText(f[3].AsInteger()), carer},
               f[0].AsInteger());
  });
}

// Writes the flag of the selected week to the server and keeps CompletedWeeks in step, so that
// clicking between weeks shows the right flag without another query.
void TISCasesFrame::chkWeekCompletedClick() {
  const int32_t week = SelectedWeek();
  if (week == 0 || lvwISCases->selectedItems().isEmpty()) {
    MessageBeep();
    return;
  }
  // The box has already changed when clicked arrives, so this is the state asked for, and
  // declining below has to untick it again.
  const bool checked = chkWeekCompleted->isChecked();
  // The question comes up only when a week without periods is being ticked. "No" is the default
  // button, so pressing Enter does not confirm a week without care.
  if (checked && lvwCarePeriods->topLevelItemCount() == 0 &&
      MessageBox(OwnerWidget(), kNoTimingsText, "No Carer Timings Entered",
                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDNO) {
    SetCheckedNoClick(chkWeekCompleted, false);
    return;
  }
  // The server is written first; should this raise, CompletedWeeks still matches what was stored.
  gateway_.ExecuteSQL(Format(kWeekCompleteSql, BooleanText(checked), SelectedCase, week));
  if (checked) {
    CompletedWeeks.Add(week);
  } else if (const int index = CompletedWeeks.IndexOf(week); index >= 0) {
    CompletedWeeks.Delete(index);
  }
}

void TISCasesFrame::ApplicationEvents1Idle() {
  // A completed week is closed to adding and deleting until its box is unticked. With no week
  // selected the box is unticked and both buttons are enabled, so their handlers test for a week
  // themselves.
  const bool open = !chkWeekCompleted->isChecked();
  btnAddCarePeriod->setEnabled(open);
  btnDeleteCarePeriod->setEnabled(open);
}

// Looks up the possible carers, runs the dialog, checks the entries and sends the period. The
// checks come after the dialog has closed, so a failed one ends the attempt and the user starts
// again from "Add".
void TISCasesFrame::btnAddCarePeriodClick() {
  const int32_t weekEnd = SelectedWeek();
  if (weekEnd == 0 || lvwISCases->selectedItems().isEmpty()) {
    MessageBeep();
    return;
  }
  TShortStringList carers;
  // The week end goes in twice, once for the StartDate test and once for the EndDate test.
  ForEachRow(gateway_, Format(kCarersSql, SelectedCase, weekEnd, weekEnd), [&](Fields& f) {
    const int32_t person = f[0].AsInteger();
    carers.AddWithData(CutToChars(PersonnelNames.StringOfData(person), kCarerNameChars), person);
  });
  if (carers.Count() == 0) {
    MessageBox(OwnerWidget(), kNoPersonnelText, "No Personnel Recorded", MB_ICONWARNING);
    return;
  }
  std::string caseId;
  std::string caseType;
  ForEachRow(gateway_, Format(kCaseIdSql, SelectedCase), [&](Fields& f) {
    caseId = f[0].IsNull() ? std::string() : f[0].AsString();
    caseType = CaseTypes.StringOfData(f[1].AsInteger());
  });
  TAddCarePeriodDlg dlg(GetHostForm());
  // ScaleNum counts in tenths, 10 being full size. The item height lives in a delegate and not in
  // a widget, so it is scaled separately: at 15, 16 becomes 24.
  if (ScaleNum != 10 && ScaleNum > 0) {
    ScaleWidget(&dlg, ScaleNum, 10);
    dlg.SetTimeItemHeight(MulDiv(kTimeItemHeight, ScaleNum, 10));
  }
  dlg.lblISCase->setText(QString::fromStdString(caseId));
  dlg.lblISCaseType->setText(QString::fromStdString(caseType));
  dlg.lblWeekEnding->setText(QString::fromStdString(DayNoToText(weekEnd)));
  for (int i = 0; i < carers.Count(); ++i) {
    dlg.cboPersonnel->addItem(QString::fromStdString(carers.GetString(i)), carers.GetData(i));
  }
  // Undoes Qt's selection of the first item added, so a carer is not recorded merely because they
  // head the list.
  dlg.cboPersonnel->setCurrentIndex(-1);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // A time left without its hour or minute is no time: nothing is sent.
  const std::optional<int32_t> start = dlg.StartTime();
  const std::optional<int32_t> end = dlg.EndTime();
  if (!start || !end) {
    MessageBeep();
    return;
  }
  // Both times belong to one day, so a period running past midnight is refused: 11 PM (82800) to 1
  // AM (3600) fails here. Equal times pass.
  if (*end < *start) {
    MessageBox(OwnerWidget(), "Start Time later than Finish Time.", "Incorrect Times",
               MB_ICONWARNING);
    return;
  }
  // 43200 seconds are 12 hours, and exactly 12 passes: 7:00 AM (25200) to 7:00 PM (68400) is
  // accepted, to 7:05 PM (68700) is not.
  if (*end - *start > 43200) {
    MessageBox(OwnerWidget(), "Period exceeds 12 hours.", "Incorrect Times", MB_ICONWARNING);
    return;
  }
  if (dlg.cboDOW->currentIndex() < 0) {
    MessageBeep();
    return;
  }
  if (dlg.cboPersonnel->currentIndex() < 0) {
    MessageBox(OwnerWidget(), kNoCarerText, "No Carer Selected", MB_ICONWARNING);
    return;
  }
  TISCarePeriod period;
  period.ISCaseDBID = SelectedCase;
  // The week ends on a Sunday, so six days earlier is its Monday, position 0 in the combo. For
  // week end 1000 and Wednesday (position 2) this gives 996.
  period.SessionDate = weekEnd - 6 + dlg.cboDOW->currentIndex();
  period.StartTime = *start;
  period.EndTime = *end;
  period.PersonID = dlg.cboPersonnel->currentData().toInt();
  gateway_.AddISCarePeriod(period);
  // The week is read again rather than a row added, so that the new period appears in its place by
  // date and time and carries its server id.
  lvwCarePeriods->clear();
  LoadCarePeriods(SelectedCase, weekEnd);
}

void TISCasesFrame::btnDeleteCarePeriodClick() {
  if (IsRepeatClick(btnDeleteCarePeriod)) {
    return;
  }
  const int32_t week = SelectedWeek();
  // Gives the id LoadCarePeriods stored in the row; 0 is taken as no period selected.
  const int32_t period = SelectedObject(lvwCarePeriods);
  if (week == 0 || lvwISCases->selectedItems().isEmpty() || period == 0) {
    MessageBeep();
    return;
  }
  if (MessageBox(OwnerWidget(), "Delete selected care period?", "Confirm Delete",
                 MB_YESNO | MB_ICONQUESTION) == IDNO) {
    return;
  }
  gateway_.DeleteISCarePeriod(period);
  lvwCarePeriods->clear();
  LoadCarePeriods(SelectedCase, week);
}

// Stamps the week's claim rows with a review time and reports how many were changed, which may be
// 0. The care periods and the week's "Completed" flag are left alone.
void TISCasesFrame::miAbortISCaseClaimClick() {
  const int32_t week = SelectedWeek();
  if (week == 0 || lvwISCases->selectedItems().isEmpty()) {
    MessageBeep();
    return;
  }
  // The time comes from the server, not from this computer's clock.
  const int32_t lt = gateway_.ServerLongTime();
  const int32_t rows = gateway_.ExecuteSQL(Format(kAbortClaimSql, lt, SelectedCase, week));
  MessageBox(OwnerWidget(), Format("%d claim week rows were updated.", rows), "Done",
             MB_ICONINFORMATION);
}

}  // namespace qb
