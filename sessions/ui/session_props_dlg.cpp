/*
 * Edits one session type's properties in place and hands them over for saving when the dialog
 * ends. ShowSessionPropsDlg loads the values, keeps an untouched copy and passes the working set
 * by reference. Colour and preschool choice go into that set as soon as they are changed; the
 * other fields are read from the controls in CanClose, which also checks them. A failed check
 * keeps the dialog open, and the next attempt reads the controls again. After the dialog, the
 * untouched copy and the edited set both go to SaveSessionProps.
 */
#include "sessions/ui/session_props_dlg.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/shell_open.h"
#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/max_attend_entry.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kNameMax = 30;
constexpr int kAbbrevMax = 5;
constexpr int kMaxPlacesDigits = 5;
constexpr int kDurationDigits = 2;
constexpr int kNoRollPreview = 8;
constexpr int kMsgFieldBlankCaption = 245;
constexpr int kMsgSessionName = 246;
constexpr int kMsgAbbrevName = 247;
constexpr int kMsgMaxAttendance = 248;
constexpr int kExceedsPlacesText = 64700;
constexpr int kExceedsPlacesCaption = 64701;

// The session type's colour, painted on every repaint.
class TColorSwatch : public QWidget {
 public:
  // Keeps a reference, not a copy: a changed colour shows at the next repaint, and the colour must
  // outlive the widget.
  TColorSwatch(QWidget* parent, const TColor& color) : QWidget(parent), color_(color) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(color_));
    // A one-pixel outline reaches one pixel past the rectangle's width and height. At 40 by 20,
    // drawing 39 by 19 keeps the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  const TColor& color_;
};

QCheckBox* AddCheck(QWidget* parent, int id, const char* caption) {
  auto* check = new QCheckBox(QString::fromUtf8(caption), parent);
  SetDlgItemId(check, id);
  return check;
}

QLineEdit* AddDigitsEdit(QWidget* parent, int id, int digits) {
  QLineEdit* edit = AddDlgEdit(parent, id, digits);
  // The pattern admits digits only but also an empty field, so callers still have to test for
  // blank. The edit is the validator's parent and deletes it.
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

QLineEdit* AddReadOnlyEdit(QWidget* parent, int id) {
  QLineEdit* edit = AddDlgEdit(parent, id, 32);
  edit->setReadOnly(true);
  return edit;
}

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

TSessionPropsDlg::TSessionPropsDlg(QWidget* owner, int fontScale, TSessionProps& props,
                                   const TLocations& locations, int16_t keptMaxAttend)
    : TTemplateDialog(owner, QStringLiteral("Session Properties"), TemplateFontSize(fontScale),
                      IDOK),
      props_(props),
      locations_(locations),
      keptMaxAttend_(keptMaxAttend) {
  // A scale of 12 gives the plain name, 13 or more the name ending in 13.
  setObjectName(fontScale >= 13 ? QStringLiteral("SESSPROPSDLG13")
                                : QStringLiteral("SESSPROPSDLG"));

  auto* nameGroup = new QGroupBox(QStringLiteral("Session Type Name and Abbreviation"), this);
  edtName = AddDlgEdit(nameGroup, kName, kNameMax);
  edtAbbrev = AddDlgEdit(nameGroup, kAbbrev, kAbbrevMax);
  edtMaxPlaces = AddDigitsEdit(nameGroup, kMaxPlaces, kMaxPlacesDigits);
  auto* changeColour = new QPushButton(QStringLiteral("Change Colour"), nameGroup);
  SetDlgItemId(changeColour, kChangeColour);
  // Keeps Enter in a field from pressing this button, as Qt would otherwise let an auto-default
  // button in a dialog do.
  changeColour->setAutoDefault(false);
  // Bound to the working colour itself, so ChangeColourClick only has to store a value and ask for
  // a repaint.
  swatch_ = new TColorSwatch(nameGroup, props_.SessionColor);
  SetDlgItemId(swatch_, kSwatch);
  swatch_->setFixedSize(40, 20);
  chkPromptShortStay = AddCheck(nameGroup, kPromptShortStay, "Prompt block booking timings");
  auto* nameGrid = new QGridLayout(nameGroup);
  nameGrid->addWidget(new QLabel(QStringLiteral("Name:"), nameGroup), 0, 0);
  nameGrid->addWidget(edtName, 0, 1, 1, 3);
  nameGrid->addWidget(new QLabel(QStringLiteral("Abbreviation:"), nameGroup), 1, 0);
  nameGrid->addWidget(edtAbbrev, 1, 1);
  nameGrid->addWidget(new QLabel(QStringLiteral("Max. Places:"), nameGroup), 1, 2);
  nameGrid->addWidget(edtMaxPlaces, 1, 3);
  nameGrid->addWidget(changeColour, 2, 0);
  nameGrid->addWidget(swatch_, 2, 1);
  nameGrid->addWidget(chkPromptShortStay, 2, 2, 1, 2);

  auto* ageGroup = new QGroupBox(QStringLiteral("Age Groups"), this);
  chkChild02 = AddCheck(ageGroup, kChild02, "0-1 yo");
  chkChild2 = AddCheck(ageGroup, kChild2, "2 yo");
  chkChild3Up = AddCheck(ageGroup, kChild3Up, "3+yo");
  chkSchoolAge = AddCheck(ageGroup, kSchoolAge, "School age");
  auto* ages = new QVBoxLayout(ageGroup);
  for (QCheckBox* check : {chkChild02, chkChild2, chkChild3Up, chkSchoolAge}) {
    ages->addWidget(check);
  }

  auto* timesGroup = new QGroupBox(QStringLiteral("Timings and Funding"), this);
  edtStart = AddReadOnlyEdit(timesGroup, kStartTime);
  edtFinish = AddReadOnlyEdit(timesGroup, kFinishTime);
  chkPrintStart = AddCheck(timesGroup, kPrintStart, "Print start time on Roll");
  chkPrintFinish = AddCheck(timesGroup, kPrintFinish, "Print finish time on Roll");
  edtFunding = AddReadOnlyEdit(timesGroup, kFunding);
  chkAllowPubHol = AddCheck(timesGroup, kAllowPubHol, "Allow sessions on Public Holidays");
  auto* timesGrid = new QGridLayout(timesGroup);
  timesGrid->addWidget(new QLabel(QStringLiteral("Start Time:"), timesGroup), 0, 0);
  timesGrid->addWidget(edtStart, 0, 1);
  timesGrid->addWidget(chkPrintStart, 0, 2);
  timesGrid->addWidget(new QLabel(QStringLiteral("Finish Time:"), timesGroup), 1, 0);
  timesGrid->addWidget(edtFinish, 1, 1);
  timesGrid->addWidget(chkPrintFinish, 1, 2);
  timesGrid->addWidget(new QLabel(QStringLiteral("Funding:"), timesGroup), 2, 0);
  timesGrid->addWidget(edtFunding, 2, 1);
  timesGrid->addWidget(chkAllowPubHol, 2, 2);
  timesGrid->addWidget(
      new QLabel(QStringLiteral("To change timings, add a new fee schedule"), timesGroup), 3, 0, 1,
      3);

  auto* preschoolGroup = new QGroupBox(QStringLiteral("Preschool Component in Session"), this);
  cboPreschool = new QComboBox(preschoolGroup);
  SetDlgItemId(cboPreschool, kPreschool);
  // The index is stored as PreschoolIndicator: 0 None, 1 Inhouse, 2 Offsite. Reordering the items
  // would change the meaning of stored values.
  cboPreschool->addItems(
      {QStringLiteral("None"), QStringLiteral("Inhouse"), QStringLiteral("Offsite")});
  edtHrs = AddDigitsEdit(preschoolGroup, kPreschoolHrs, kDurationDigits);
  edtMins = AddDigitsEdit(preschoolGroup, kPreschoolMins, kDurationDigits);
  lblPreschoolNote =
      new QLabel(QStringLiteral("How long preschool runs within the session"), preschoolGroup);
  SetDlgItemId(lblPreschoolNote, kPreschoolNote);
  auto* preschoolRow = new QHBoxLayout;
  preschoolRow->addWidget(cboPreschool);
  preschoolRow->addWidget(edtHrs);
  preschoolRow->addWidget(new QLabel(QStringLiteral("Hrs"), preschoolGroup));
  preschoolRow->addWidget(edtMins);
  preschoolRow->addWidget(new QLabel(QStringLiteral("Mins"), preschoolGroup));
  preschoolRow->addStretch();
  auto* preschool = new QVBoxLayout(preschoolGroup);
  preschool->addLayout(preschoolRow);
  preschool->addWidget(lblPreschoolNote);

  auto* rollGroup = new QGroupBox(QStringLiteral("Attendance Roll"), this);
  cboRollType = new QComboBox(rollGroup);
  SetDlgItemId(cboRollType, kRollType);
  // Added in number order, because the list index is used as the roll type when filling, viewing
  // and saving.
  for (int i = 0; i < kRollTypeCount; ++i) {
    cboRollType->addItem(QString::fromUtf8(RollTypeName(i)));
  }
  auto* view = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                               QStringLiteral("View"), rollGroup);
  SetDlgItemId(view, kView);
  view->setAutoDefault(false);
  auto* roll = new QHBoxLayout(rollGroup);
  roll->addWidget(cboRollType, 1);
  roll->addWidget(view);

  auto* grid = new QGridLayout(this);
  grid->addWidget(nameGroup, 0, 0);
  grid->addWidget(ageGroup, 0, 1);
  grid->addWidget(timesGroup, 1, 0, 1, 2);
  grid->addWidget(preschoolGroup, 2, 0, 1, 2);
  grid->addWidget(rollGroup, 3, 0, 1, 2);

  connect(changeColour, &QPushButton::clicked, this, &TSessionPropsDlg::ChangeColourClick);
  // The activated signal comes from the user's choice only, not from setCurrentIndex, so
  // FillControls has to set the enabled state of the duration fields itself.
  connect(cboPreschool, &QComboBox::activated, this, &TSessionPropsDlg::PreschoolChanged);
  connect(view, &QPushButton::clicked, this, &TSessionPropsDlg::ViewClick);
  FillControls();
}

void TSessionPropsDlg::FillControls() {
  edtName->setText(Text(props_.SessionType));
  edtAbbrev->setText(Text(props_.AbbrevName));
  edtMaxPlaces->setText(QString::number(props_.MaxAttend));
  chkPromptShortStay->setChecked(props_.PromptShortStay);
  chkChild02->setChecked(props_.Child02Incl);
  chkChild2->setChecked(props_.Child2Only);
  chkChild3Up->setChecked(props_.Child3Up);
  chkSchoolAge->setChecked(props_.SchoolAgeIncl);
  edtStart->setText(Text(SecondsToTimeText(props_.StartTime)));
  edtFinish->setText(Text(SecondsToTimeText(props_.EndTime)));
  chkPrintStart->setChecked(props_.PrintStartTime);
  chkPrintFinish->setChecked(props_.PrintEndTime);
  edtFunding->setText(Text(locations_.CareTypeLabel(props_.LocationID, props_.CareType)));
  chkAllowPubHol->setChecked(props_.AllowPubHolSessions);
  cboRollType->setCurrentIndex(props_.RollType);
  // An indicator of -1 leaves the combo with nothing selected, a state that CheckPreschool refuses
  // if the care type is 4 or more.
  cboPreschool->setCurrentIndex(props_.PreschoolIndicator);
  if (props_.PreschoolIndicator > 0) {
    // Splits decimal hours into whole hours and rounded minutes: 1.25 gives 1 and 15. With no
    // preschool component both fields stay blank.
    int hours = static_cast<int>(std::trunc(props_.PreschoolHours));
    int minutes = static_cast<int>(std::lround((props_.PreschoolHours - hours) * 60.0));
    // Rounding can reach a full hour: 2.9999 gives 2 hours and 59.994 minutes, which rounds to 60
    // and is shown as 3 and 00.
    if (minutes == 60) {
      ++hours;
      minutes = 0;
    }
    edtHrs->setText(Text(Format("%d", hours)));
    edtMins->setText(Text(Format("%2.2d", minutes)));
  }
  EnablePreschoolDuration();
}

void TSessionPropsDlg::EnablePreschoolDuration() {
  const bool enabled = props_.PreschoolIndicator > 0;
  // The list type is spelled out because the controls have different pointer types, from which no
  // common type would be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{edtHrs, edtMins, lblPreschoolNote}) {
    control->setEnabled(enabled);
  }
}

void TSessionPropsDlg::ChangeColourClick() {
  QColorDialog dialog(ToQColor(props_.SessionColor), this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QColor chosen = dialog.selectedColor();
  // Packs red in the low byte, then green, then blue: red 255, green 128, blue 0 gives 255 + 128 *
  // 256 = 33023.
  props_.SessionColor = static_cast<TColor>(chosen.red()) |
                        (static_cast<TColor>(chosen.green()) << 8) |
                        (static_cast<TColor>(chosen.blue()) << 16);
  swatch_->update();
}

void TSessionPropsDlg::PreschoolChanged(int index) {
  // Stored at once, because EnablePreschoolDuration and CheckPreschool read the indicator from
  // props_ and not from the combo.
  props_.PreschoolIndicator = index;
  EnablePreschoolDuration();
}

void TSessionPropsDlg::ViewClick() {
  // Taken from the combo, as props_.RollType is not updated until CanClose. The type's name is
  // also the name of its PDF in the program's folder.
  const int rollType = cboRollType->currentIndex();
  const QString file =
      QDir(QCoreApplication::applicationDirPath())
          .filePath(QString::fromUtf8(RollTypeName(rollType)) + QStringLiteral(".pdf"));
  // No preview is made for roll type 8; one whose file is not installed
  // has none either.
  if (rollType == kNoRollPreview || !QFileInfo::exists(file)) {
    MessageBox(this, "No preview file has been provided for this roll type.",
               "No Preview Available", MB_ICONWARNING);
    return;
  }
  ShellOpenFile(this, file.toStdString());
}

bool TSessionPropsDlg::CheckMaxAttend() {
  // Zero places means that no limit applies. With 40 places, 40 is accepted and 45 refused. The
  // test reads props_, so CanClose must store the new maximum first.
  if (props_.Places != 0 && props_.MaxAttend > props_.Places) {
    MessageBox(this, Format(LoadStr(kExceedsPlacesText), props_.Places),
               LoadStr(kExceedsPlacesCaption), MB_ICONWARNING);
    // Puts back the maximum the dialog was opened with. props_ keeps the refused number until
    // CanClose next reads the field.
    edtMaxPlaces->setText(QString::number(keptMaxAttend_));
    return false;
  }
  return true;
}

bool TSessionPropsDlg::CheckPreschool() {
  // Below care type 4 the choice is reset to none whatever the combo shows, and the duration is
  // not checked.
  if (props_.CareType < 4) {
    props_.PreschoolIndicator = 0;
    return true;
  }
  if (props_.PreschoolIndicator == 0) {
    return true;
  }
  if (props_.PreschoolIndicator < 0) {
    MessageBox(this, "Select an item from the drop-down list.", "No Preschool Indicator Selected",
               MB_ICONWARNING);
    return false;
  }
  bool hoursOk = false;
  bool minutesOk = false;
  // Blank fields fail the conversion, so both need a number: for two full hours the minutes must
  // be entered as 0. Zero in both is refused as well.
  const int hours = edtHrs->text().trimmed().toInt(&hoursOk);
  const int minutes = edtMins->text().trimmed().toInt(&minutesOk);
  if (!hoursOk || !minutesOk || (hours == 0 && minutes == 0)) {
    MessageBox(this,
               "If you select that Preschool is included as part of this session,\r\nthen you "
               "must specify the Hrs & Mins that preschool runs for.",
               "Preschool Duration Needed", MB_ICONINFORMATION);
    return false;
  }
  // Session times are in seconds, so both sides are compared in hours. 2 hours 30 minutes is 2.5;
  // a session from 32400 to 39600 lasts 7200 / 3600 = 2.0 hours, so that entry is refused. A
  // duration equal to the session passes.
  const double duration = hours + minutes / 60.0;
  if (duration > (props_.EndTime - props_.StartTime) / 3600.0) {
    MessageBox(this, "The duration entered for Preschool\r\nis longer than the session length.",
               "Preschool Too Long", MB_ICONWARNING);
    return false;
  }
  props_.PreschoolHours = static_cast<float>(duration);
  return true;
}

// Checks run in a fixed order and stop at the first failure, so the user sees one message at a
// time. The blank tests and the number conversion come before anything is stored; the later checks
// work on the values just written to props_.
bool TSessionPropsDlg::CanClose() {
  if (edtName->text().isEmpty()) {
    MsgBoxIds(this, kMsgSessionName, kMsgFieldBlankCaption, MB_ICONWARNING);
    return false;
  }
  if (edtAbbrev->text().isEmpty()) {
    MsgBoxIds(this, kMsgAbbrevName, kMsgFieldBlankCaption, MB_ICONWARNING);
    return false;
  }
  if (edtMaxPlaces->text().isEmpty()) {
    MsgBoxIds(this, kMsgMaxAttendance, kMsgFieldBlankCaption, MB_ICONWARNING);
    return false;
  }
  int16_t maxAttend = 0;
  // Five digits can exceed the 32767 that an int16_t holds, so the text is not converted here
  // directly. A false result keeps the dialog open.
  if (!ReadMaxAttend(this, edtMaxPlaces->text(), maxAttend)) {
    return false;
  }
  // Cut again to the field's limit, counted in QString units before the conversion to UTF-8, where
  // one character can take several bytes.
  props_.SessionType = edtName->text().left(kNameMax).toStdString();
  props_.AbbrevName = edtAbbrev->text().left(kAbbrevMax).toStdString();
  props_.MaxAttend = maxAttend;
  props_.PrintStartTime = chkPrintStart->isChecked();
  props_.PrintEndTime = chkPrintFinish->isChecked();
  props_.PromptShortStay = chkPromptShortStay->isChecked();
  props_.Child02Incl = chkChild02->isChecked();
  props_.Child2Only = chkChild2->isChecked();
  props_.Child3Up = chkChild3Up->isChecked();
  props_.SchoolAgeIncl = chkSchoolAge->isChecked();
  props_.AllowPubHolSessions = chkAllowPubHol->isChecked();
  // Tests the ticks stored just above, so it has to follow them.
  if (!props_.Child02Incl && !props_.Child2Only && !props_.Child3Up && !props_.SchoolAgeIncl) {
    MessageBox(this, "One or more of the Age Groups must be ticked.", "No Age Groups Selected",
               MB_ICONWARNING);
    return false;
  }
  if (!CheckMaxAttend()) {
    return false;
  }
  props_.RollType = cboRollType->currentIndex();
  // Last, because it may reset the indicator or store the duration, and its result decides whether
  // the dialog can close.
  return CheckPreschool();
}

// Escape in a QDialog ends in reject, so it is treated like OK: the edits are kept, and the dialog
// closes only if the checks pass. A failed check leaves it open.
void TSessionPropsDlg::reject() {
  if (CanClose()) {
    EndDialog(IDOK);
  }
}

void ShowSessionPropsDlg(QWidget* owner, TVyDataModule& gateway, int32_t sessTypeID,
                         int fontScale) {
  TLoadedSessionProps loaded = LoadSessionProps(gateway, sessTypeID);
  // Copied before the dialog opens, since the dialog writes straight into loaded.Props; afterwards
  // the old values could not be recovered from there.
  const TSessionProps kept = loaded.Props;
  TSessionPropsDlg dlg(owner, fontScale, loaded.Props, *loaded.Locations, kept.MaxAttend);
  dlg.Execute();
  // Runs whatever Execute returns. It receives the values from before and after, and loaded stays
  // alive until then because it was declared ahead of the dialog.
  SaveSessionProps(gateway, sessTypeID, kept, loaded.Props, loaded.HasAllowPubHolSessions);
}

}  // namespace qb
