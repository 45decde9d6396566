/*
 * Lets the user choose a period either as the interval between two payment batches or by typing
 * dates over it. The constructor loads the batch times into a sorted list that also holds 0 for
 * the open start, and adds one blank combo entry per time; the delegate asks the dialog for an
 * entry's two texts whenever it paints. Selecting an entry sets StartLT and EndLT and fills both
 * edits, and OK then replaces whichever end was typed. The caller reads the two times and the
 * StartTyped and EndTyped flags after acceptance, with 0 meaning an open end.
 */
#include "reports/ui/payments_date_range_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/date_text.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kBatchTimesSql = 71522;
constexpr int kTextGap = 4;
constexpr int kDividerGap = 2;
constexpr int kComboWidth = 330;

// A time of 0 is an open end and shows the given placeholder; other values are formatted as a
// time.
QString EndText(int32_t longTime, const char* open) {
  return longTime == 0 ? QString::fromUtf8(open) : QString::fromStdString(LongTimeToText(longTime));
}

// Draws an entry as its interval's two ends, each right-aligned in its half
// of the entry, a line just left of the middle between them.
class TBatchIntervalDelegate : public QStyledItemDelegate {
 public:
  explicit TBatchIntervalDelegate(const TPaymentsDateRangeDlg& dlg, QObject* parent)
      : QStyledItemDelegate(parent), dlg_(dlg) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    // The base class's paint is not called, so background and text colour for both selected and
    // normal entries have to be set here.
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    // For an entry 330 wide starting at x = 0, half is 165: the left text covers 0 to 160, the
    // right text 165 to 325, and the divider stands at 163, in the gap between them.
    const int half = option.rect.width() / 2;
    const QRect left(option.rect.left(), option.rect.top(), half - kTextGap, option.rect.height());
    const QRect right(option.rect.left() + half, option.rect.top(), half - kTextGap,
                      option.rect.height());
    painter->setClipRect(option.rect);
    for (const auto& [rect, text] : {std::pair{left, dlg_.EntryStartText(index.row())},
                                     std::pair{right, dlg_.EntryEndText(index.row())}}) {
      // Each text is clipped to its own half, so a long one loses its beginning instead of running
      // into its neighbour. The restore brings back the clip of the whole entry, which the divider
      // needs.
      painter->save();
      painter->setClipRect(rect);
      painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, text);
      painter->restore();
    }
    const int x = option.rect.left() + half - kDividerGap;
    painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    painter->restore();
  }

 private:
  // The delegate's parent is the combo and the combo's parent is this dialog, so the delegate does
  // not outlive what it refers to.
  const TPaymentsDateRangeDlg& dlg_;
};

}  // namespace

TPaymentsDateRangeDlg::TPaymentsDateRangeDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner) {
  setObjectName(QStringLiteral("PaymentsDateRangeDlg"));
  setWindowTitle(QStringLiteral("Payments Date Range"));
  // This 0 starts the interval before the first batch. With no batches at all it leaves one entry,
  // open at both ends.
  batchTimes_.push_back(0);
  std::unique_ptr<Recordset> batches = gateway.GetRecordset(LoadStr(kBatchTimesSql));
  for (; !batches->Eof(); batches->MoveNext()) {
    batchTimes_.push_back(DateTimeToLongTime(batches->Fields()[0].AsDateTime()));
  }
  // std::unique drops only adjacent equals, so the sort must come first. Without the removal, two
  // batches with the same time would give an interval of no length.
  std::sort(batchTimes_.begin(), batchTimes_.end());
  batchTimes_.erase(std::unique(batchTimes_.begin(), batchTimes_.end()), batchTimes_.end());

  lblStartDate = new QLabel(QStringLiteral("Start Date"), this);
  lblEndDate = new QLabel(QStringLiteral("End Date"), this);
  lblUseBatches = new QLabel(QStringLiteral("Use Payment Batch dates:"), this);
  edtStartDate = new QLineEdit(this);
  edtStartDate->setObjectName(QStringLiteral("edtStartDate"));
  edtEndDate = new QLineEdit(this);
  edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
  lblStartDate->setBuddy(edtStartDate);
  lblEndDate->setBuddy(edtEndDate);
  cboFrom = new QComboBox(this);
  cboFrom->setObjectName(QStringLiteral("cboFrom"));
  cboFrom->setItemDelegate(new TBatchIntervalDelegate(*this, cboFrom));
  cboFrom->setMinimumWidth(kComboWidth);
  for (size_t i = 0; i < batchTimes_.size(); ++i) {
    // The entries carry no text of their own; only their number matters, because the delegate
    // works from the row.
    cboFrom->addItem(QString());
  }
  // Adding the first item to an empty combo selects it, so the selection is taken back here. The
  // change signal is connected further down, so none of this reaches cboFromChange.
  cboFrom->setCurrentIndex(-1);
  lblUseBatches->setBuddy(cboFrom);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* dates = new QGridLayout;
  dates->addWidget(lblStartDate, 0, 0);
  dates->addWidget(edtStartDate, 0, 1);
  dates->addWidget(lblEndDate, 1, 0);
  dates->addWidget(edtEndDate, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblUseBatches);
  layout->addWidget(cboFrom);
  layout->addLayout(dates);
  layout->addLayout(buttons);

  connect(cboFrom, &QComboBox::currentIndexChanged, this, [this](int i) { cboFromChange(i); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TPaymentsDateRangeDlg::~TPaymentsDateRangeDlg() = default;

// Turns the list round so that the newest interval comes first. With times 0, 100 and 200, entry 0
// is element 2 (200 to now), entry 1 is element 1 (100 to 200) and entry 2 is element 0 (start to
// 100).
int TPaymentsDateRangeDlg::ElementOf(int entry) const {
  return static_cast<int>(batchTimes_.size()) - entry - 1;
}

// The entry must be a real row: -1 would index one past the end of the times. cboFromChange tests
// for that before it calls.
QString TPaymentsDateRangeDlg::EntryStartText(int entry) const {
  return EndText(batchTimes_[static_cast<size_t>(ElementOf(entry))], "<first payment>");
}

QString TPaymentsDateRangeDlg::EntryEndText(int entry) const {
  // An interval ends where the next one begins; the newest has no successor and gets 0, hence the
  // placeholder.
  const size_t next = static_cast<size_t>(ElementOf(entry)) + 1;
  return EndText(next < batchTimes_.size() ? batchTimes_[next] : 0, "<current>");
}

void TPaymentsDateRangeDlg::cboFromChange(int entry) {
  // No selection leaves both ends open and both edits blank.
  if (entry < 0) {
    StartLT = EndLT = 0;
    edtStartDate->clear();
    edtEndDate->clear();
  } else {
    const size_t k = static_cast<size_t>(ElementOf(entry));
    StartLT = batchTimes_[k];
    EndLT = k + 1 < batchTimes_.size() ? batchTimes_[k + 1] : 0;
    edtStartDate->setText(EntryStartText(entry));
    edtEndDate->setText(EntryEndText(entry));
  }
  // Text set by the program must not count as typed. Otherwise OKBtnClick would try to read a
  // placeholder such as "<first payment>" as a date.
  edtStartDate->setModified(false);
  edtEndDate->setModified(false);
  StartTyped = EndTyped = false;
}

// A date typed since the last selection counts from that day's midnight; one
// that does not read as a date is refused with the parser's error and the
// dialog stays open with what was typed.
void TPaymentsDateRangeDlg::OKBtnClick() {
  Guarded([this] {
    // Both dates are parsed into locals before a field is written, so a bad end date cannot leave
    // a new start beside an old end.
    int32_t start = StartLT;
    int32_t end = EndLT;
    if (edtStartDate->isModified()) {
      start = DateTimeToLongTime(StrToDate(edtStartDate->text().toStdString()));
    }
    if (edtEndDate->isModified()) {
      end = DateTimeToLongTime(StrToDate(edtEndDate->text().toStdString()));
    }
    // The flags tell the caller how to read the times: LaunchPaymentAllocations moves a batch
    // start on by one second but not a typed one, and stretches a typed end by 86399 seconds to
    // the end of its day. Once set, a flag holds until another entry is selected.
    StartTyped = StartTyped || edtStartDate->isModified();
    EndTyped = EndTyped || edtEndDate->isModified();
    StartLT = start;
    EndLT = end;
    accept();
  });
}

}  // namespace qb
