/*
 * Builds the form for one care period and turns its hour, minute and AM/PM choices into seconds
 * after midnight. The constructor has BuildTime create the controls of each time through reference
 * parameters, and only then lays them out in rows. StartTime and EndTime read those controls back
 * and leave the arithmetic to TimeOfDay. The day, the carer and the order of the two times are not
 * checked here; the code that runs the dialog does that once it has closed.
 */
#include "ccms/iscases/ui/add_care_period_dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ccms/iscases/is_case_texts.h"
#include "ccms/iscases/ui/is_case_widgets.h"
#include "platform/rtl/format.h"
#include "shell/controls/arrow_button.h"

namespace qb {

namespace {

// Starting height of each item; SetTimeItemHeight replaces it in the delegates when the dialog is
// scaled.
constexpr int kTimeItemHeight = 16;
constexpr int kTextRightMargin = 4;
constexpr int kWeekdays = 5;

// The time combos' items: the rectangle filled, the text right-aligned 4
// pixels from its right edge, at its top; a fixed height.
class TTimeItemDelegate : public QStyledItemDelegate {
 public:
  explicit TTimeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Public and changeable because SetTimeItemHeight alters it after the combos are built.
  int Height = kTimeItemHeight;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->drawText(option.rect.adjusted(0, 0, -kTextRightMargin, 0),
                      Qt::AlignRight | Qt::AlignTop, index.data().toString());
  }
  // Only the width follows the text and font; the height is whatever Height holds when the view
  // asks.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), Height};
  }
};

QComboBox* NewTimeCombo(QWidget* parent, const char* name) {
  QComboBox* combo = NewDropDownList(parent, name);
  // The delegate is held by the combo's current view, so the view is set first. SetTimeItemHeight
  // later gets the same delegate back from the combo.
  combo->setView(new QListView(combo));
  combo->setItemDelegate(new TTimeItemDelegate(combo));
  return combo;
}

}  // namespace

// The edit's text is the only record of AM or PM, so the literals here must match the "PM" that
// StartTime and EndTime compare with.
void ToggleAMPM(QLineEdit* edit) {
  edit->setText(edit->text() == QLatin1String("AM") ? QStringLiteral("PM") : QStringLiteral("AM"));
}

int32_t TimeOfDay(int hourIndex, int minuteIndex, bool pm) {
  // The remainder turns position 11 ("12") into hour 0, so 12 AM is midnight and 12 PM is noon.
  // Position 11, minute position 6 and PM give 0 + 12 hours and 30 minutes, 45000 seconds. Results
  // run from 0 to 86100 (11:55 PM).
  int hour = (hourIndex + 1) % 12;
  if (pm) {
    hour += 12;
  }
  return hour * 3600 + minuteIndex * 5 * 60;
}

TAddCarePeriodDlg::TAddCarePeriodDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AddCarePeriodDlg"));
  setWindowTitle(QStringLiteral("Add Care Period"));
  lblISCase = new QLabel(this);
  lblISCase->setObjectName(QStringLiteral("lblISCase"));
  lblISCaseType = new QLabel(this);
  lblISCaseType->setObjectName(QStringLiteral("lblISCaseType"));
  lblWeekEnding = new QLabel(this);
  lblWeekEnding->setObjectName(QStringLiteral("lblWeekEnding"));
  cboDOW = NewDropDownList(this, "cboDOW");
  // Position 0 is the first day of the week, and the frame adds the position to the week's Monday
  // to get the session date, so the order and the start must stay.
  for (int day = 1; day <= kWeekdays; ++day) {
    cboDOW->addItem(QString::fromStdString(DayName(day)));
  }
  // Qt selects the first item added to an empty combo; going back to -1 makes the user choose a
  // day.
  cboDOW->setCurrentIndex(-1);
  const char* timeIn[5] = {"cboTimeInHR", "cboTimeInMIN", "edtTimeInAMPM", "arwTimeIn1",
                           "arwTimeIn2"};
  const char* timeOut[5] = {"cboTimeOutHR", "cboTimeOutMIN", "edtTimeOutAMPM", "arwTimeOut1",
                            "ArrowButton2"};
  // These calls assign the control members, so they must come before timeRow puts those members
  // into layouts.
  BuildTime(cboTimeInHR, cboTimeInMIN, edtTimeInAMPM, arwTimeIn1, arwTimeIn2, timeIn, "AM");
  BuildTime(cboTimeOutHR, cboTimeOutMIN, edtTimeOutAMPM, arwTimeOut1, ArrowButton2, timeOut, "PM");
  cboPersonnel = NewDropDownList(this, "cboPersonnel");

  const auto timeRow = [this](QComboBox* hour, QComboBox* minute, QLineEdit* ampm, TArrowButton* up,
                              TArrowButton* down) {
    auto* row = new QHBoxLayout();
    row->addWidget(hour);
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    row->addWidget(minute);
    row->addWidget(ampm);
    auto* arrows = new QVBoxLayout();
    arrows->setSpacing(0);
    arrows->addWidget(up);
    arrows->addWidget(down);
    row->addLayout(arrows);
    row->addStretch(1);
    return row;
  };
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  form->addRow(QStringLiteral("IS Case:"), lblISCase);
  form->addRow(QStringLiteral("IS Case Type:"), lblISCaseType);
  form->addRow(QStringLiteral("Week Ending:"), lblWeekEnding);
  form->addRow(QStringLiteral("Select Day:"), cboDOW);
  form->addRow(QStringLiteral("Time In:"),
               timeRow(cboTimeInHR, cboTimeInMIN, edtTimeInAMPM, arwTimeIn1, arwTimeIn2));
  form->addRow(QStringLiteral("Time Out:"),
               timeRow(cboTimeOutHR, cboTimeOutMIN, edtTimeOutAMPM, arwTimeOut1, ArrowButton2));
  outer->addLayout(form);
  outer->addWidget(new QLabel(QStringLiteral("Carer Name (see note below)"), this));
  outer->addWidget(cboPersonnel);
  outer->addWidget(new QLabel(QStringLiteral("* Use a SEPARATE entry for each carer"), this));
  AddOkCancel(this, outer);
}

void TAddCarePeriodDlg::BuildTime(QComboBox*& hour, QComboBox*& minute, QLineEdit*& ampm,
                                  TArrowButton*& up, TArrowButton*& down, const char* names[5],
                                  const char* startsAt) {
  hour = NewTimeCombo(this, names[0]);
  minute = NewTimeCombo(this, names[1]);
  // One loop fills both lists, as there are twelve hours and twelve five-minute steps: i = 1 adds
  // "2" to the hours and "05" to the minutes. TimeOfDay relies on these positions.
  for (int i = 0; i < 12; ++i) {
    hour->addItem(QString::number(i + 1));
    minute->addItem(QString::fromStdString(Format("%2.2d", i * 5)));
  }
  hour->setCurrentIndex(-1);
  minute->setCurrentIndex(-1);
  ampm = NewEdit(this, names[2]);
  ampm->setReadOnly(true);
  ampm->setText(QString::fromLatin1(startsAt));
  up = new TArrowButton(this);
  up->setObjectName(QString::fromLatin1(names[3]));
  up->SetOrientation(TOrientation::orUp);
  down = new TArrowButton(this);
  down->setObjectName(QString::fromLatin1(names[4]));
  down->SetOrientation(TOrientation::orDown);
  for (TArrowButton* arrow : {up, down}) {
    arrow->setFixedSize(16, 10);
    // The capture copies the pointer, not the reference parameter, so it stays good after
    // BuildTime returns. Up and down do the same thing, there being only two values.
    connect(arrow, &TArrowButton::clicked, this, [ampm] { ToggleAMPM(ampm); });
  }
}

void TAddCarePeriodDlg::SetTimeItemHeight(int height) {
  for (QComboBox* combo : {cboTimeInHR, cboTimeInMIN, cboTimeOutHR, cboTimeOutMIN}) {
    // The unchecked cast holds because NewTimeCombo gave all four combos this delegate. No size
    // change is signalled, so set the height before the lists are opened.
    static_cast<TTimeItemDelegate*>(combo->itemDelegate())->Height = height;
  }
}

std::optional<int32_t> TAddCarePeriodDlg::StartTime() const {
  // A half-chosen time gives no value rather than 0, which would mean midnight.
  if (cboTimeInHR->currentIndex() < 0 || cboTimeInMIN->currentIndex() < 0) {
    return std::nullopt;
  }
  return TimeOfDay(cboTimeInHR->currentIndex(), cboTimeInMIN->currentIndex(),
                   edtTimeInAMPM->text() == QLatin1String("PM"));
}

std::optional<int32_t> TAddCarePeriodDlg::EndTime() const {
  if (cboTimeOutHR->currentIndex() < 0 || cboTimeOutMIN->currentIndex() < 0) {
    return std::nullopt;
  }
  return TimeOfDay(cboTimeOutHR->currentIndex(), cboTimeOutMIN->currentIndex(),
                   edtTimeOutAMPM->text() == QLatin1String("PM"));
}

}  // namespace qb
