/*
 * Keeps three controls in step: a date picker, a list sorted by date and a reason box. Each list
 * line carries its day number, which ties it to a PublicHolidays row. Choosing a date looks up its
 * line, and selecting a line sets the date; settingControls_ is raised around changes made by code
 * so that the two handlers don't set each other off. Add and Delete send their change to the
 * database first and then alter the one line affected, without reading the table again. InitDialog
 * has to run between construction and Execute.
 */
#include "sessions/ui/pub_hols_dlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/help_topics.h"
#include "sessions/ui/date_picker.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kHelpTopic = 4010;
constexpr int kReasonMax = 63;
constexpr int kReasonEditMax = 50;
constexpr int kUpdateReasonSql = 64694;
constexpr int kDeleteHolidaySql = 64695;
constexpr int kRefusedText = 64332;
constexpr int kRefusedCaption = 64333;
constexpr int kMsgNoReason = 46;
constexpr int kMsgCaptionCannotAdd = 45;
constexpr int kMsgNotListed = 50;
constexpr int kMsgCaptionNothingToDelete = 49;

// The day number is stored under UserRole on column 0, so dates are compared as numbers and never
// read back from the displayed text.
int32_t LineDay(const QTreeWidgetItem* line) {
  return line->data(0, Qt::UserRole).toInt();
}

std::string ShortDate(int32_t dayNo) {
  return DateToShortText(static_cast<double>(dayNo));
}

}  // namespace

TPubHolsDlg::TPubHolsDlg(QWidget* owner, TPubHolsParams& params)
    : TTemplateDialog(owner, QStringLiteral("Public Holidays"), 10, IDCANCEL), params_(params) {
  setObjectName(QStringLiteral("PUBHOLSDLG"));
  dtpDate = new TDatePicker(this);
  SetDlgItemId(dtpDate, kDatePickerId);
  dtpDate->setDisplayFormat(QStringLiteral("d/MM/yyyy"));
  lvwHolidays = new QTreeWidget(this);
  SetDlgItemId(lvwHolidays, kListId);
  lvwHolidays->setRootIsDecorated(false);
  lvwHolidays->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwHolidays->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwHolidays->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwHolidays->setHeaderLabels({QStringLiteral("Reason"), QStringLiteral("Date")});
  lvwHolidays->header()->setStretchLastSection(false);
  edtReason = AddDlgEdit(this, kReasonEditId, kReasonEditMax);
  auto* add = new QPushButton(QStringLiteral("Add"), this);
  SetDlgItemId(add, kAddId);
  // Without this, Enter pressed in the reason box could click a button, as push buttons in a Qt
  // dialog are auto-default from the start.
  add->setAutoDefault(false);
  auto* remove = new QPushButton(QStringLiteral("Delete"), this);
  SetDlgItemId(remove, kDeleteId);
  remove->setAutoDefault(false);

  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("Public Holiday:"), this));
  dateRow->addWidget(dtpDate);
  dateRow->addStretch();
  auto* reasonRow = new QHBoxLayout;
  reasonRow->addWidget(edtReason, 1);
  reasonRow->addWidget(add);
  reasonRow->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(dateRow);
  layout->addWidget(new QLabel(QStringLiteral("Your Public Holiday List:"), this));
  layout->addWidget(lvwHolidays, 1);
  layout->addWidget(new QLabel(QStringLiteral("Additional Public Holiday (description):"), this));
  layout->addLayout(reasonRow);
  resize(360, 360);

  connect(dtpDate, &QDateEdit::dateChanged, this, [this] {
    if (!settingControls_) {
      DateChosen();
    }
  });
  connect(lvwHolidays, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!settingControls_) {
      LineSelected();
    }
  });
  connect(add, &QPushButton::clicked, this, &TPubHolsDlg::AddClick);
  connect(remove, &QPushButton::clicked, this, &TPubHolsDlg::DeleteClick);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { ShowHelpTopic(this, kHelpTopic); });
}

void TPubHolsDlg::InitDialog() {
  // The list is still empty here. Unguarded, the date change would run DateChosen, which finds no
  // line and moves the focus to the reason box.
  settingControls_ = true;
  dtpDate->SetDayNo(params_.InitialDate);
  settingControls_ = false;
  std::unique_ptr<Recordset> rs;
  params_.GetRecordset("SELECT * FROM PublicHolidays;", rs);
  QTreeWidgetItem* selected = nullptr;
  QTreeWidgetItem* last = nullptr;
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    // Fields are read by position from a SELECT *, so the table must keep the date first and the
    // reason second. A null reason becomes an empty text.
    const std::string reason =
        f[1].IsNull() ? std::string() : CutToChars(f[1].AsString(), kReasonMax);
    last = AddLine(reason, f[0].AsInteger());
    if (LineDay(last) == params_.InitialDate) {
      selected = last;
    }
  }
  rs->Close();
  if (selected) {
    SelectLine(selected);
    // SelectLine silences LineSelected, so the reason has to be filled in here.
    edtReason->setText(selected->text(0));
  }
  // If the initial date is no holiday, the list scrolls to the line read last. That need not be
  // the bottom line, since AddLine sorts whatever order the rows arrive in.
  if (QTreeWidgetItem* shown = selected ? selected : last) {
    lvwHolidays->scrollToItem(shown);
  }
  SizeColumns();
}

void TPubHolsDlg::resizeEvent(QResizeEvent* event) {
  TTemplateDialog::resizeEvent(event);
  SizeColumns();
}

// The date column fits a sample text plus 6 pixels, and the reason takes what remains after
// keeping room for a scroll bar. With a viewport of 320, a date column of 80 and a bar of 16, the
// reason gets 224. A very narrow list gives 0 rather than a negative width.
void TPubHolsDlg::SizeColumns() {
  const int dateWidth =
      lvwHolidays->fontMetrics().horizontalAdvance(QStringLiteral("30-Mmm-00")) + 6;
  const int scrollBar = lvwHolidays->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  lvwHolidays->setColumnWidth(1, dateWidth);
  lvwHolidays->setColumnWidth(
      0, std::max(0, lvwHolidays->viewport()->width() - dateWidth - scrollBar));
}

QTreeWidgetItem* TPubHolsDlg::FindLine(int32_t dayNo) const {
  for (int i = 0; i < lvwHolidays->topLevelItemCount(); ++i) {
    if (LineDay(lvwHolidays->topLevelItem(i)) == dayNo) {
      return lvwHolidays->topLevelItem(i);
    }
  }
  return nullptr;
}

QTreeWidgetItem* TPubHolsDlg::AddLine(const std::string& reason, int32_t dayNo) {
  auto* line = new QTreeWidgetItem(
      {QString::fromStdString(reason), QString::fromStdString(ShortDate(dayNo))});
  line->setData(0, Qt::UserRole, dayNo);
  int index = lvwHolidays->topLevelItemCount();
  // The search runs up from the bottom and stops at the first line that isn't later. With days
  // 100, 105 and 110 listed, a new 105 goes to index 2, after the equal day.
  while (index > 0 && LineDay(lvwHolidays->topLevelItem(index - 1)) > dayNo) {
    --index;
  }
  lvwHolidays->insertTopLevelItem(index, line);
  return line;
}

// Selects one line, or none for nullptr, without running LineSelected. The flag ends up false
// rather than back at its former value, so a caller that has raised it itself loses its guard
// after this call.
void TPubHolsDlg::SelectLine(QTreeWidgetItem* line) {
  settingControls_ = true;
  lvwHolidays->clearSelection();
  if (line) {
    lvwHolidays->setCurrentItem(line);
    line->setSelected(true);
  }
  settingControls_ = false;
}

// A listed date brings up its reason for editing, an unlisted one an empty box. Either way the
// focus goes to the reason, ready for typing.
void TPubHolsDlg::DateChosen() {
  if (QTreeWidgetItem* line = FindLine(dtpDate->DayNo())) {
    edtReason->setText(line->text(0));
    SelectLine(line);
    lvwHolidays->scrollToItem(line);
  } else {
    edtReason->clear();
    SelectLine(nullptr);
  }
  edtReason->setFocus();
}

void TPubHolsDlg::LineSelected() {
  const QList<QTreeWidgetItem*> selected = lvwHolidays->selectedItems();
  // An emptied selection leaves the date and reason as they are.
  if (selected.isEmpty()) {
    return;
  }
  edtReason->setText(selected.front()->text(0));
  // Unguarded, setting the date would run DateChosen and pull the focus out of the list while the
  // user moves through it.
  settingControls_ = true;
  dtpDate->SetDayNo(LineDay(selected.front()));
  settingControls_ = false;
}

// Works as add or change: FindLine decides whether the chosen date gets a new line or its existing
// line gets the new reason.
void TPubHolsDlg::AddClick() {
  const int32_t day = dtpDate->DayNo();
  if (edtReason->text().isEmpty()) {
    MsgBoxIds(this, kMsgNoReason, kMsgCaptionCannotAdd, MB_ICONWARNING);
    return;
  }
  const std::string reason = CutToChars(edtReason->text().toStdString(), kReasonMax);
  if (QTreeWidgetItem* line = FindLine(day)) {
    // The statement's arguments are the quoted reason, then the day. ChangeCount stays as it was,
    // because the set of dates is the same.
    params_.ExecuteSQL(Format(LoadStr(kUpdateReasonSql), QuotedStr(reason), day));
    line->setText(0, QString::fromStdString(reason));
    SelectLine(line);
    return;
  }
  // A refused date leaves both the list and the count untouched.
  if (!params_.AddPublicHoliday(day, reason)) {
    MessageBox(this, Format(LoadStr(kRefusedText), ShortDate(day)), LoadStr(kRefusedCaption),
               MB_ICONWARNING);
    return;
  }
  ++params_.ChangeCount;
  QTreeWidgetItem* line = AddLine(reason, day);
  SelectLine(line);
  lvwHolidays->scrollToItem(line);
}

void TPubHolsDlg::DeleteClick() {
  const QList<QTreeWidgetItem*> selected = lvwHolidays->selectedItems();
  if (selected.isEmpty()) {
    MsgBoxIds(this, kMsgNotListed, kMsgCaptionNothingToDelete, MB_ICONWARNING);
    return;
  }
  QTreeWidgetItem* line = selected.front();
  // The day comes from the selected line, not from the date picker.
  params_.ExecuteSQL(Format(LoadStr(kDeleteHolidaySql), LineDay(line)));
  // Deleting a QTreeWidgetItem takes it out of the tree, and Qt may then select a neighbour. The
  // guard and clearSelection stop that line from filling the controls, and a second click on
  // Delete finds nothing selected.
  settingControls_ = true;
  delete line;
  lvwHolidays->clearSelection();
  settingControls_ = false;
  ++params_.ChangeCount;
  edtReason->clear();
}

int ShowPubHolsDlg(QWidget* owner, TGetRecordsetFunc getRecordset, TExecuteSQLFunc executeSQL,
                   TAddPublicHolidayFunc addPublicHoliday, int32_t initialDate) {
  // The dialog holds a reference to this local, so the count can be read here once Execute has
  // returned.
  TPubHolsParams params{initialDate, 0, getRecordset, executeSQL, addPublicHoliday};
  TPubHolsDlg dlg(owner, params);
  dlg.InitDialog();
  dlg.Execute();
  return params.ChangeCount;
}

}  // namespace qb
