/*
 * Lets the user pick a start and end date, either typed or taken from a stored period.
 * LoadDateRangeParams copies the caller's range and the TermDates rows into a parameter block,
 * which the dialog holds by reference and changes as the user works. ShowDateRangeDlg copies the
 * dates back to the caller's range unless the dialog was cancelled. The list rows and the Periods
 * vector share one order, so a row number doubles as an index into the vector.
 */
#include "shell/controls/date_range_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb {

const char* const kTermDatesSql = "SELECT * FROM TermDates ORDER BY TermYear, TermNo, StartDate;";

namespace {

// "Date is incomplete or invalid." under "Invalid Date".
constexpr int kMsgDateIncomplete = 6;
constexpr int kMsgCaptionInvalidDate = 236;

QLineEdit* AddDateEdit(QGridLayout* grid, QWidget* parent, int row, int labelId, int editId,
                       const QString& caption) {
  auto* label = new QLabel(caption, parent);
  SetDlgItemId(label, labelId);
  auto* edit = new QLineEdit(parent);
  SetDlgItemId(edit, editId);
  // Ten characters hold a full date such as 05/03/2024.
  edit->setMaxLength(10);
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

// Goes from day number to year, month and day and back to a date value, the form FormatMaskDate
// takes.
QString DateText(int32_t dayNo) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(dayNo, year, month, day);
  return FormatMaskDate(EncodeDate(year, month, day));
}

}  // namespace

// Any kind other than 'T' or 'B' reads as a quarter, including the blank that stands for a missing
// type. The 16-bit year and number are promoted to int when passed, which is what %d expects.
QString PeriodText(const TPeriodRec& period) {
  const char* format = period.Kind == 'T'   ? "%d, Term %d"
                       : period.Kind == 'B' ? "%d, Term Break %d"
                                            : "%d, Quarter %d";
  return QString::asprintf(format, period.Year, period.Number);
}

TDateRangeParams LoadDateRangeParams(const TDateRange& range, const TRecordsetSource& source) {
  TDateRangeParams params;
  params.StartDate = range.StartDate;
  params.EndDate = range.EndDate;
  std::unique_ptr<Recordset> rs = source(kTermDatesSql);
  if (rs->RecordCount() > 0) {
    Fields& fields = rs->Fields();
    const Field& periodType = fields["PeriodType"];
    const Field& termYear = fields["TermYear"];
    const Field& termNo = fields["TermNo"];
    const Field& startDate = fields["StartDate"];
    const Field& endDate = fields["EndDate"];
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      TPeriodRec period;
      const std::string kind = periodType.IsNull() ? std::string() : periodType.AsString();
      // An empty type has no first character to take, so a blank marks it.
      period.Kind = kind.empty() ? ' ' : kind[0];
      period.Year = static_cast<int16_t>(termYear.AsInteger());
      period.Number = static_cast<int16_t>(termNo.AsInteger());
      period.StartDate = startDate.AsInteger();
      period.EndDate = endDate.AsInteger();
      if (period.StartDate == range.StartDate && period.EndDate == range.EndDate) {
        // The size before push_back is the index this row is about to get. If rows 1 and 2 both
        // match the range, the later one wins and the index ends as 2.
        params.PeriodIndex = static_cast<int>(params.Periods.size());
      }
      params.Periods.push_back(period);
    }
  }
  rs->Close();
  return params;
}

TDateRangeDlg::TDateRangeDlg(QWidget* owner, TDateRangeParams& params)
    : TTemplateDialog(owner, QStringLiteral("Select Date Range"), 10, IDCANCEL), params_(params) {
  setObjectName(QStringLiteral("DATERANGEDLG"));
  auto* layout = new QHBoxLayout(this);

  auto* rangeGroup = new QGroupBox(QStringLiteral("Date Range"), this);
  SetDlgItemId(rangeGroup, 110);
  auto* rangeLayout = new QVBoxLayout(rangeGroup);
  auto* grid = new QGridLayout();
  QLineEdit* startEdit = AddDateEdit(grid, rangeGroup, 0, 105, 106, QStringLiteral("Start Date"));
  QLineEdit* endEdit = AddDateEdit(grid, rangeGroup, 1, 107, 108, QStringLiteral("End Date"));
  rangeLayout->addLayout(grid);
  auto* ok = new QPushButton(QStringLiteral("OK"), rangeGroup);
  SetDlgItemId(ok, 109);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), rangeGroup);
  SetDlgItemId(cancel, IDCANCEL);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  rangeLayout->addLayout(buttons);
  rangeLayout->addStretch();
  layout->addWidget(rangeGroup);

  auto* periodGroup = new QGroupBox(QStringLiteral("Predefined Periods (optional)"), this);
  SetDlgItemId(periodGroup, 111);
  auto* periodLayout = new QVBoxLayout(periodGroup);
  list_ = new QListWidget(periodGroup);
  SetDlgItemId(list_, 112);
  periodLayout->addWidget(list_);
  layout->addWidget(periodGroup);

  startMask_ = AttachDateMask(startEdit);
  endMask_ = AttachDateMask(endEdit);
  for (const TPeriodRec& period : params_.Periods) {
    list_->addItem(PeriodText(period));
  }
  // With no matching period, the end of the list is shown; the query sorts by year and term, so
  // the latest periods are there.
  if (params_.PeriodIndex < 0) {
    list_->scrollToBottom();
  } else if (params_.PeriodIndex < list_->count()) {
    // Done before the signals are connected, so this first selection does not run PeriodSelected.
    list_->setCurrentRow(params_.PeriodIndex);
  }
  connect(list_, &QListWidget::itemSelectionChanged, this, &TDateRangeDlg::PeriodSelected);
  // Clicking the row that is already selected does not change the selection, so this second signal
  // lets the user refill the dates after typing over them. A click that does change the selection
  // may run the slot twice, with the same result.
  connect(list_, &QListWidget::itemClicked, this, &TDateRangeDlg::PeriodSelected);
  connect(ok, &QPushButton::clicked, this, &TDateRangeDlg::OkClick);
  connect(cancel, &QPushButton::clicked, this, &TDateRangeDlg::reject);
}

void TDateRangeDlg::PeriodSelected() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  // When the selection is cleared, the index becomes -1 but the dates and the edits keep their
  // values.
  params_.PeriodIndex = selected.isEmpty() ? -1 : list_->row(selected.front());
  if (params_.PeriodIndex < 0) {
    return;
  }
  const TPeriodRec& period = params_.Periods[static_cast<size_t>(params_.PeriodIndex)];
  params_.StartDate = period.StartDate;
  params_.EndDate = period.EndDate;
  startMask_->SetText(DateText(period.StartDate));
  endMask_->SetText(DateText(period.EndDate));
}

// The text in the edits decides, so dates typed after choosing a period replace that period's
// dates. The end date is parsed only once the start date is valid. If either one gives 0, the
// warning appears and the dialog stays open for correction.
void TDateRangeDlg::OkClick() {
  params_.StartDate = ParseDateText(startMask_->GetText().toStdString());
  if (params_.StartDate != 0) {
    params_.EndDate = ParseDateText(endMask_->GetText().toStdString());
  }
  if (params_.StartDate != 0 && params_.EndDate != 0) {
    EndDialog(kResultOk);
    return;
  }
  MsgBoxIds(this, kMsgDateIncomplete, kMsgCaptionInvalidDate, MB_ICONWARNING);
}

bool ShowDateRangeDlg(QWidget* parent, TDateRange& range, const TRecordsetSource& source) {
  // Declared before the dialog because the dialog keeps a reference to it. Working on this copy
  // also means that a cancelled dialog leaves the caller's range as it was, even if a period had
  // been selected. A query failure raises here, before any dialog is shown.
  TDateRangeParams params = LoadDateRangeParams(range, source);
  TDateRangeDlg dlg(parent, params);
  if (dlg.Execute() == IDCANCEL) {
    return false;
  }
  range.StartDate = params.StartDate;
  range.EndDate = params.EndDate;
  return true;
}

}  // namespace qb
