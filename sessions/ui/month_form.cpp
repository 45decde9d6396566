/*
 * Lets the user pick a date and a session type together, with the "Go to" button enabled only on a
 * day that has a session. Each month change in the panel comes back to the form, which asks the
 * gateway for that month's session dates and marked rolls, keeps them as flags by box index and
 * colours the boxes. Selecting a day reads those flags, so they must be filled before a selection
 * is reported; the panel's SetMonth keeps that order.
 */
#include "sessions/ui/month_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/integer_list.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_utils.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// The three colours also tell which boxes belong to this form: MonthPanel1MonthChange repaints
// only boxes that hold one of them. A new box is white and so qualifies.
const QColor kNoSession(Qt::white);
const QColor kUnmarked(255, 255, 0);
const QColor kMarked(255, 255, 192);

QWidget* LegendShape(QWidget* parent, const QColor& colour) {
  auto* shape = new QLabel(parent);
  shape->setFixedSize(20, 14);
  shape->setFrameShape(QFrame::Box);
  shape->setAutoFillBackground(true);
  QPalette palette = shape->palette();
  palette.setColor(QPalette::Window, colour);
  shape->setPalette(palette);
  return shape;
}

}  // namespace

// Builds the controls and hooks up the panel's callbacks but selects no month, so the gateway is
// not asked for dates until the form is first shown. The vector of session types has to outlive
// the form.
TMonthForm::TMonthForm(TVyDataModule& gateway, QWidget* owner,
                       const std::vector<TSelectItem>& sessTypes, TDateTime currentDate,
                       int32_t sessTypeID)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      CurrentDate(currentDate),
      SessTypeID(sessTypeID),
      gateway_(gateway),
      sessTypes_(sessTypes) {
  setWindowTitle(QStringLiteral("Go To Session"));
  lbxSessionTypes = new QListWidget(this);
  lbxSessionTypes->setObjectName(QStringLiteral("lbxSessionTypes"));
  Panel1 = new QLabel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setAutoFillBackground(true);
  Panel1->setBackgroundRole(QPalette::Highlight);
  Panel1->setForegroundRole(QPalette::HighlightedText);
  bbtnPrevMonth = new QPushButton(QStringLiteral("<"), Panel1);
  bbtnPrevMonth->setObjectName(QStringLiteral("bbtnPrevMonth"));
  bbtnNextMonth = new QPushButton(QStringLiteral(">"), Panel1);
  bbtnNextMonth->setObjectName(QStringLiteral("bbtnNextMonth"));
  auto* header = new QHBoxLayout(Panel1);
  header->setContentsMargins(2, 2, 2, 2);
  header->addWidget(bbtnPrevMonth);
  header->addStretch();
  header->addWidget(bbtnNextMonth);
  MonthPanel1 = new TMonthPanel(this);
  MonthPanel1->setObjectName(QStringLiteral("MonthPanel1"));
  MonthPanel1->setMinimumSize(240, 200);
  QPalette sky = MonthPanel1->palette();
  sky.setColor(QPalette::Window, QColor(166, 202, 240));
  MonthPanel1->setPalette(sky);
  // The label doubles as the panel's title: SetMonth writes the month and year on it, between the
  // two buttons.
  MonthPanel1->HeaderPanel = Panel1;
  MonthPanel1->OnBoxSelect = [this](TDateTime d) { MonthPanel1BoxSelect(d); };
  MonthPanel1->OnMonthChange = [this](TDateBoxes& boxes, int first, int last, TDateTime f,
                                      TDateTime l) {
    MonthPanel1MonthChange(boxes, first, last, f, l);
  };
  btnOK = new QPushButton(QStringLiteral("Go to"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Select Session Type:"), this), 0, 0);
  grid->addWidget(lbxSessionTypes, 1, 0, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Select Date:"), this), 0, 1);
  auto* month = new QVBoxLayout;
  month->setSpacing(0);
  month->addWidget(Panel1);
  month->addWidget(MonthPanel1, 1);
  grid->addLayout(month, 1, 1);
  auto* legend = new QGridLayout;
  legend->addWidget(LegendShape(this, kMarked), 0, 0);
  legend->addWidget(new QLabel(QStringLiteral("Past rolls already marked"), this), 0, 1);
  legend->addWidget(LegendShape(this, kUnmarked), 1, 0);
  legend->addWidget(new QLabel(QStringLiteral("Unmarked Rolls"), this), 1, 1);
  grid->addLayout(legend, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  grid->addLayout(buttons, 3, 0, 1, 2);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bbtnPrevMonth, &QPushButton::clicked, this, [this] { MonthPanel1->PrevMonth(); });
  connect(bbtnNextMonth, &QPushButton::clicked, this, [this] { MonthPanel1->NextMonth(); });
  // itemClicked comes from the mouse, so making an item current in FormShow does not reload the
  // month.
  connect(lbxSessionTypes, &QListWidget::itemClicked, this, [this] { lbxSessionTypesClick(); });
}

void TMonthForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can get several show events, and filling the list again would double its entries.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TMonthForm::FormShow() {
  for (const TSelectItem& item : sessTypes_) {
    auto* entry = new QListWidgetItem(QString::fromStdString(item.Text), lbxSessionTypes);
    entry->setData(Qt::UserRole, item.Object);
    if (item.Object == SessTypeID) {
      lbxSessionTypes->setCurrentItem(entry);
    }
  }
  // The first call goes through SetMonth, which reports the panel's still unset date and so puts 0
  // into CurrentDate for a moment. SelectDate works on its own copy and reports the real date
  // last, which sets CurrentDate right again.
  MonthPanel1->SelectDate(CurrentDate);
}

void TMonthForm::MonthPanel1MonthChange(TDateBoxes& boxes, int firstvisbox, int lastvisbox,
                                        TDateTime firstofmonth, TDateTime lastofmonth) {
  FirstBoxShown = firstvisbox;
  // The previous month's flags must go, because the loop below only sets days with a session. The
  // 37 entries are enough: a 31-day month starting on a Saturday takes boxes 6 to 36.
  DayFlags.fill({});
  const auto first = static_cast<int32_t>(std::lround(firstofmonth));
  const auto last = static_cast<int32_t>(std::lround(lastofmonth));
  std::unique_ptr<TIntegerList> sessions = gateway_.GetSessionDates(SessTypeID, first, last);
  std::unique_ptr<TIntegerList> marked = gateway_.GetRollsMarked(SessTypeID, first, last);
  for (int32_t d = first; d <= last; ++d) {
    if (sessions->IndexOf(d) < 0) {
      continue;
    }
    // A day number becomes a box index: with the first of the month in box 3, the 10th gives 9 + 3
    // = 12.
    TDayFlags& flags = DayFlags[static_cast<size_t>(d - first + firstvisbox)];
    flags.HasSession = true;
    flags.RollMarked = marked->IndexOf(d) >= 0;
  }
  for (int i = firstvisbox; i <= lastvisbox; ++i) {
    TMonthDayBox& box = boxes[static_cast<size_t>(i)];
    // Boxes keep their colour from month to month, so a box in one of the three colours is
    // coloured afresh, while one in another colour is left alone.
    if (box.BackColor != kNoSession && box.BackColor != kUnmarked && box.BackColor != kMarked) {
      continue;
    }
    const TDayFlags& flags = DayFlags[static_cast<size_t>(i)];
    box.BackColor = !flags.HasSession ? kNoSession : flags.RollMarked ? kMarked : kUnmarked;
  }
}

// The panel also calls this after a month change, when the selected date may lie outside the shown
// month. DayFlags covers the shown month only, so year and month are compared first; otherwise the
// 10th of another month would be looked up as the 10th of this one.
void TMonthForm::MonthPanel1BoxSelect(TDateTime seldate) {
  CurrentDate = seldate;
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(seldate, year, month, day);
  const bool inMonth = year == MonthPanel1->Year() && month == MonthPanel1->Month();
  btnOK->setEnabled(inMonth && DayFlags[static_cast<size_t>(day + FirstBoxShown - 1)].HasSession);
}

void TMonthForm::lbxSessionTypesClick() {
  QListWidgetItem* item = lbxSessionTypes->currentItem();
  if (!item) {
    return;
  }
  SessTypeID = item->data(Qt::UserRole).toInt();
  // Setting the same month again makes the panel call MonthPanel1MonthChange, which reloads flags
  // and colours for the new type. SessTypeID has to be stored before this.
  MonthPanel1->SetMonth(MonthPanel1->Month(), MonthPanel1->Year());
  MonthPanel1BoxSelect(MonthPanel1->SelDate());
}

bool ShowMonthForm(TVyDataModule& gateway, QWidget* owner, int scaleNum,
                   const std::vector<TSelectItem>& sessTypes, TDateTime& date,
                   int32_t& sessTypeID) {
  TMonthForm form(gateway, owner, sessTypes, date, sessTypeID);
  if (scaleNum != 10) {
    ScaleWidget(&form, scaleNum);
  }
  // Centring comes after scaling because it depends on the final size.
  CentreWindow(&form);
  if (form.exec() != QDialog::Accepted) {
    return false;
  }
  date = form.CurrentDate;
  sessTypeID = form.SessTypeID;
  return true;
}

}  // namespace qb
