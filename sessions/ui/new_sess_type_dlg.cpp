/*
 * Asks for the details of a new session type and has the server add it. The dialog and its caller
 * share one record: the location and funding combos write to it as soon as the user chooses, while
 * the other fields are read from the controls and stored only when SaveClick has passed every
 * check. The funding list depends on the location, so choosing another location drops the funding
 * choice and refills the list. RunNewSessTypeDlg loads the locations before the dialog is built,
 * since the constructor walks them, and turns the finished record into the server's one.
 */
#include "sessions/ui/new_sess_type_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <climits>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/msgbox/time_entry.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/ui/max_attend_entry.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/dlg_enter_key.h"

namespace qb {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
constexpr int32_t kMidday = 43200;
constexpr int32_t kArrowSeconds = 900;
constexpr int kNameEditMax = 25;
constexpr int kNameReadMax = 31;
constexpr int kAbbrevMax = 5;
constexpr int kTimeReadMax = 15;
// Five digits reach 99999, more than a 16-bit number holds, so SaveClick still needs the limit
// check in ReadMaxAttend.
constexpr int kMaxAttendDigits = 5;
// These ids go to MsgBoxIds in pairs, text first and caption second. The blank name and the blank
// abbreviation share one caption.
constexpr int kMsgFieldBlankCaption = 245;
constexpr int kMsgSessionName = 246;
constexpr int kMsgAbbrevName = 247;
constexpr int kMsgNoLocation = 304;
constexpr int kMsgNoLocationCaption = 263;
constexpr int kMsgNoFunding = 306;
constexpr int kMsgNoFundingCaption = 305;
constexpr int kMsgLongerThanADay = 437;
constexpr int kMsgLongerThanADayCaption = 438;
constexpr int kMsgFinishNotLater = 299;
constexpr int kMsgFinishNotLaterCaption = 298;
constexpr int kMsgNoMaxAttend = 392;
constexpr int kMsgNoMaxAttendCaption = 391;

QCheckBox* AddCheck(QWidget* parent, int id, const char* caption) {
  auto* check = new QCheckBox(QString::fromUtf8(caption), parent);
  SetDlgItemId(check, id);
  return check;
}

QString TimeText(int32_t secs) {
  return QString::fromStdString(SecondsToTimeText(secs)).trimmed();
}

}  // namespace

// Fills the location list from rec.Sites, so that has to be loaded beforehand. The record is held
// by reference and must outlive the dialog.
TNewSessTypeDlg::TNewSessTypeDlg(QWidget* owner, int scaleNum, TNewSessTypeDlgRec& rec)
    : TTemplateDialog(owner, QStringLiteral("New Session Type"), TemplateFontSize(scaleNum),
                      IDCANCEL),
      rec_(rec) {
  setObjectName(scaleNum >= 13 ? QStringLiteral("NEWSESSTYPEDLG13")
                               : QStringLiteral("NEWSESSTYPEDLG"));
  auto* details = new QGroupBox(QStringLiteral("Session Details"), this);
  edtName = AddDlgEdit(details, kName, kNameEditMax);
  edtAbbrev = AddDlgEdit(details, kAbbrev, kAbbrevMax);
  edtStart = AddDlgEdit(details, kStartTime, kTimeReadMax);
  edtStart->setText(QStringLiteral("7:00 AM"));
  edtFinish = AddDlgEdit(details, kFinishTime, kTimeReadMax);
  edtFinish->setText(QStringLiteral("6:00 PM"));
  chkEndsNextDay = AddCheck(details, kEndsNextDay, "Ends Next Day (24 hour)");
  edtMaxAttend = AddDlgEdit(details, kMaxAttend, kMaxAttendDigits);
  edtMaxAttend->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtMaxAttend));
  auto* grid = new QGridLayout(details);
  grid->addWidget(new QLabel(QStringLiteral("Enter Name for session type"), details), 0, 0);
  grid->addWidget(edtName, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Abbreviation (for billing):"), details), 1, 0);
  grid->addWidget(edtAbbrev, 1, 1);
  int row = 2;
  for (auto [caption, edit, arrowsId] :
       {std::tuple{"Start Time", edtStart, int{kStartArrows}},
        std::tuple{"Finish Time", edtFinish, int{kFinishArrows}}}) {
    auto* arrows = new TUpDown(details);
    SetDlgItemId(arrows, arrowsId);
    // The arrows have no useful limits of their own, as StepTime does the wrapping at midnight.
    // Halving both ends keeps the distance between them within an int.
    arrows->Min = INT_MIN / 2;
    arrows->Max = INT_MAX / 2;
    arrows->OnClick = [this, edit](bool up) { StepTime(edit, up); };
    grid->addWidget(new QLabel(QString::fromUtf8(caption), details), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(arrows, row, 2);
    ++row;
  }
  grid->addWidget(chkEndsNextDay, row++, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Maximum Attendees"), details), row, 0);
  grid->addWidget(edtMaxAttend, row, 1);

  auto* funding = new QGroupBox(QStringLiteral("Funding Approval"), this);
  cboLocation = new QComboBox(funding);
  SetDlgItemId(cboLocation, kLocation);
  // Stays disabled unless the code below finds that the user has a choice to make.
  cboLocation->setEnabled(false);
  cboFunding = new QComboBox(funding);
  SetDlgItemId(cboFunding, kFunding);
  auto* note = new QLabel(QStringLiteral("Note: If the approval you need is not listed cancel this "
                                         "operation and add the funding approval first by using "
                                         "the Settings form."),
                          funding);
  note->setWordWrap(true);
  auto* fundingLayout = new QVBoxLayout(funding);
  fundingLayout->addWidget(new QLabel(QStringLiteral("Select Location of session type"), funding));
  fundingLayout->addWidget(cboLocation);
  fundingLayout->addWidget(new QLabel(QStringLiteral("Select Funding Approval"), funding));
  fundingLayout->addWidget(cboFunding);
  fundingLayout->addWidget(note);

  auto* ages = new QGroupBox(QStringLiteral("Age Groups"), this);
  chkChild02 = AddCheck(ages, kChild02, "0-1 yo");
  chkChild2 = AddCheck(ages, kChild2, "2 yo");
  chkChild3Up = AddCheck(ages, kChild3Up, "3+yo");
  chkSchoolAge = AddCheck(ages, kSchoolAge, "School age");
  auto* agesLayout = new QHBoxLayout(ages);
  for (QCheckBox* check : {chkChild02, chkChild2, chkChild3Up, chkSchoolAge}) {
    agesLayout->addWidget(check);
  }

  auto* save = new QPushButton(QStringLiteral("Save"), this);
  SetDlgItemId(save, kSave);
  save->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);

  auto* layout = new QGridLayout(this);
  layout->addWidget(details, 0, 0, 2, 1);
  layout->addWidget(funding, 0, 1);
  layout->addWidget(ages, 1, 1);
  layout->addLayout(buttons, 2, 0, 1, 2);
  EnableDlgEnterKey(edtName);
  EnableDlgEnterKey(edtAbbrev);

  // GetLocation gives null past the last location, which ends the loop. Only sites of type 2 are
  // offered, so the list can be shorter than Sites or empty.
  for (int i = 0; const TLocationRec* site = rec_.Sites->GetLocation(i); ++i) {
    if (site->SiteType == 2) {
      cboLocation->addItem(QString::fromStdString(LocationName(*site)), site->LocationID);
    }
  }
  // A single location that made it into the list is chosen for the user and the combo stays
  // disabled. With two locations of which one is listed, the user still has to pick it. The
  // funding list is filled by hand here because LocationChosen is not connected yet.
  if (rec_.Sites->CountLocations() == 1 && cboLocation->count() > 0) {
    cboLocation->setCurrentIndex(0);
    rec_.LocationID = cboLocation->itemData(0).toInt();
    FillFundingCombo();
  } else {
    cboLocation->setCurrentIndex(-1);
    cboLocation->setEnabled(true);
  }

  // activated fires for the user's choices only, even when the same item is picked again;
  // LocationChosen filters out that repeat.
  connect(cboLocation, &QComboBox::activated, this, &TNewSessTypeDlg::LocationChosen);
  // currentIndexChanged also fires when code changes the list, which is why FillFundingCombo
  // blocks signals.
  connect(cboFunding, &QComboBox::currentIndexChanged, this, &TNewSessTypeDlg::FundingChosen);
  connect(save, &QPushButton::clicked, this, &TNewSessTypeDlg::SaveClick);
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void TNewSessTypeDlg::FillFundingCombo() {
  // A combo selects the first item added to an empty list. Without the blocker, FundingChosen
  // would record that item as the user's choice.
  const QSignalBlocker blocker(cboFunding);
  cboFunding->clear();
  const TLocationRec* site = rec_.Sites->FindByID(rec_.LocationID);
  // With no matching location the list stays empty, so no funding can be chosen and SaveClick
  // stops there.
  if (!site) {
    return;
  }
  for (int careType : {4, 5}) {
    if (site->CareTypes[careType] != 0) {
      cboFunding->addItem(QLatin1String(TLocations::CareTypeCode(careType)), careType);
    }
  }
  // Undoes the automatic selection of the first item, so the user has to choose even when only one
  // funding type is listed.
  cboFunding->setCurrentIndex(-1);
}

void TNewSessTypeDlg::LocationChosen(int index) {
  const int32_t id = index < 0 ? 0 : cboLocation->itemData(index).toInt();
  // Picking the same location again must not throw away the funding already chosen.
  if (id == rec_.LocationID) {
    return;
  }
  rec_.LocationID = id;
  // Has to be cleared here, because the refill blocks the signal that would otherwise do it. A
  // funding type of the old location could be saved for the new one without this.
  rec_.CareTypeChosen = false;
  FillFundingCombo();
}

void TNewSessTypeDlg::FundingChosen(int index) {
  // The flag tells whether CareType counts. When nothing is selected CareType keeps its old value,
  // so it should be read only while the flag is set.
  rec_.CareTypeChosen = index >= 0;
  if (index >= 0) {
    rec_.CareType = static_cast<uint8_t>(cboFunding->itemData(index).toInt());
  }
}

// Steps the edit's time (the typed one when it reads as a time, else the
// one kept) by a quarter of an hour.
void TNewSessTypeDlg::StepTime(QLineEdit* edit, bool up) {
  // A reference into the shared record, so each step is stored there at once. SaveClick reads the
  // edit's text again, so a time typed after the last step still counts.
  int32_t& kept = edit == edtStart ? rec_.StartTime : rec_.EndTime;
  TimeTextProblem problem;
  int32_t typed = 0;
  // The result goes to a separate variable, so text that is not a time leaves the kept value alone
  // and the step starts from that.
  if (ParseTimeTextSecs(edit->text().left(kTimeReadMax).toStdString(), typed, problem)) {
    kept = typed;
  }
  kept += up ? kArrowSeconds : -kArrowSeconds;
  // Wraps around midnight: 86000 stepped up gives 86900 and becomes 500, while 0 stepped down
  // gives -900 and becomes 85500. Exactly 86400 is left as it is.
  if (kept > kSecondsPerDay) {
    kept -= kSecondsPerDay;
  } else if (kept < 0) {
    kept += kSecondsPerDay;
  }
  edit->setText(TimeText(kept));
}

// Checks the fields one after another and stops at the first problem, leaving the dialog open. The
// typed fields reach the record only at the end, so a refused save leaves no half-stored set of
// them.
void TNewSessTypeDlg::SaveClick() {
  const QString name = edtName->text().left(kNameReadMax).trimmed();
  if (name.isEmpty()) {
    MsgBoxIds(this, kMsgSessionName, kMsgFieldBlankCaption, MB_ICONWARNING);
    return;
  }
  // Trimmed before the cut, so leading blanks do not use up the five characters. The name above is
  // cut first and trimmed afterwards.
  const QString abbrev = edtAbbrev->text().trimmed().left(kAbbrevMax);
  if (abbrev.isEmpty()) {
    MsgBoxIds(this, kMsgAbbrevName, kMsgFieldBlankCaption, MB_ICONWARNING);
    return;
  }
  if (rec_.LocationID == 0) {
    MsgBoxIds(this, kMsgNoLocation, kMsgNoLocationCaption, MB_ICONWARNING);
    return;
  }
  if (!rec_.CareTypeChosen) {
    MsgBoxIds(this, kMsgNoFunding, kMsgNoFundingCaption, MB_ICONWARNING);
    return;
  }
  int32_t start = 0;
  int32_t end = 0;
  // The finish time is not read until the start time is valid, so one attempt deals with one bad
  // time.
  if (!ParseTimeTextSecs(this, edtStart->text().left(kTimeReadMax).toStdString(), start,
                         "Invalid Start Time") ||
      !ParseTimeTextSecs(this, edtFinish->text().left(kTimeReadMax).toStdString(), end,
                         "Invalid Finish Time")) {
    return;
  }
  if (chkEndsNextDay->isChecked()) {
    // A finish on the next day may be at most 24 hours after the start, so equal times pass as a
    // full day. From 7:00 AM (25200) to 6:00 AM (21600) the end becomes 108000, which is 23 hours;
    // to 8:00 AM it would be 25 hours and is refused.
    if (start < end) {
      MsgBoxIds(this, kMsgLongerThanADay, kMsgLongerThanADayCaption, MB_ICONWARNING);
      return;
    }
    end += kSecondsPerDay;
  } else if (start >= end) {
    MsgBoxIds(this, kMsgFinishNotLater, kMsgFinishNotLaterCaption, MB_ICONWARNING);
    return;
  }
  int16_t maxAttend = 0;
  if (!ReadMaxAttend(this, edtMaxAttend->text(), maxAttend)) {
    return;
  }
  // ReadMaxAttend accepts an empty field as 0, so the missing number has to be caught here. One
  // that is too large has had its own box already.
  if (maxAttend == 0) {
    MsgBoxIds(this, kMsgNoMaxAttend, kMsgNoMaxAttendCaption, MB_ICONWARNING);
    return;
  }
  if (!chkChild02->isChecked() && !chkChild2->isChecked() && !chkChild3Up->isChecked() &&
      !chkSchoolAge->isChecked()) {
    MessageBox(this, "One or more of the Age Groups must be ticked.", "No Age Groups Selected",
               MB_ICONWARNING);
    return;
  }
  rec_.Name = name.toStdString();
  rec_.AbbrevName = abbrev.toStdString();
  rec_.StartTime = start;
  rec_.EndTime = end;
  rec_.MaxAttend = maxAttend;
  rec_.Child02Incl = chkChild02->isChecked();
  rec_.Child2Only = chkChild2->isChecked();
  rec_.Child3Up = chkChild3Up->isChecked();
  rec_.SchoolAgeIncl = chkSchoolAge->isChecked();
  EndDialog(IDOK);
}

// Gives 0 when the dialog is not saved, otherwise what the server answers for the added type. The
// record is declared before the dialog, which refers to it until it is destroyed.
int32_t RunNewSessTypeDlg(QWidget* owner, TVyDataModule& gateway, int scaleNum) {
  TNewSessTypeDlgRec rec;
  rec.Sites = LoadLocations(gateway);
  TNewSessTypeDlg dlg(owner, scaleNum, rec);
  if (dlg.Execute() != IDOK) {
    return 0;
  }
  TNewSessionTypeRec type;
  type.SessionType = rec.Name;
  type.AbbrevName = rec.AbbrevName;
  type.StartTime = rec.StartTime;
  type.EndTime = rec.EndTime;
  // Set for a start after midday or a finish before it; exactly midday sets neither. A session
  // from 7:00 AM to 6:00 PM (25200 to 64800) gets neither, one from 9:00 to 11:30 AM gets
  // PrintEndTime. A finish on the next day is at least 86400, so it never sets PrintEndTime.
  type.PrintStartTime = rec.StartTime > kMidday;
  type.PrintEndTime = rec.EndTime < kMidday;
  type.CareType = rec.CareType;
  type.LocationID = rec.LocationID;
  type.MaxAttend = rec.MaxAttend;
  type.Child02Incl = rec.Child02Incl;
  type.SchoolAgeIncl = rec.SchoolAgeIncl;
  type.Child2Only = rec.Child2Only;
  type.Child3Up = rec.Child3Up;
  return gateway.AddSessionType(type);
}

// Answers 1 for school-aged care, 2 for day care and 0 for Cancel. These are the function's own
// codes and must not be compared with IDOK or IDCANCEL.
int ChooseFundingType(QWidget* owner) {
  TTemplateDialog dlg(owner, QStringLiteral("Both Funding Types Found"), 10, 0);
  dlg.setObjectName(QStringLiteral("CHOOSEFUNDINGTYPEDLG"));
  auto* group = new QGroupBox(QStringLiteral("What type of session will this be ?"), &dlg);
  auto* schoolAge = new QRadioButton(QStringLiteral("School-aged care program"), group);
  SetDlgItemId(schoolAge, 102);
  auto* dayCare = new QRadioButton(QStringLiteral("Day care (LDC/OCC funded)"), group);
  SetDlgItemId(dayCare, 103);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(schoolAge);
  groupLayout->addWidget(dayCare);
  auto* proceed = new QPushButton(QStringLiteral("Continue"), &dlg);
  SetDlgItemId(proceed, IDOK);
  proceed->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
  SetDlgItemId(cancel, IDCANCEL);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(proceed);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(group);
  layout->addLayout(buttons);
  QObject::connect(proceed, &QPushButton::clicked, &dlg,
                   [&] { dlg.EndDialog(dayCare->isChecked() ? 2 : 1); });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, [&dlg] { dlg.EndDialog(0); });
  return dlg.Execute();
}

}  // namespace qb
