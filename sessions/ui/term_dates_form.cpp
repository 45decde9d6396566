/*
 * Shows the service's calendar as one tab per period type and carries each change to the store,
 * the in-memory list and the visible lines. ShowTermDatesForm builds and scales the form, then
 * FormShow creates the tabs and loads them before the modal loop starts. The button handlers work
 * on the active tab's frame, whose PeriodChar selects the type of period. A line's position
 * doubles as the index into that frame's list, so the two must change together.
 */
#include "sessions/ui/term_dates_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/scale.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/term_dates_store.h"
#include "sessions/ui/first_term_dlg.h"
#include "sessions/ui/term_dates_dlg.h"

namespace qb {

namespace {

constexpr int kFundingCareTypesSql = 124;
constexpr int kNextPeriodUnknownText = 64982;
constexpr int kMsgCaptionNextPeriodUnknown = 104;
constexpr int kMsgClickToEdit = 54;
constexpr int kMsgClickToDelete = 55;
constexpr int kMsgCaptionNoPeriod = 53;
constexpr int kMsgOnlyFirst = 57;
constexpr int kMsgCaptionNotEarliest = 56;
constexpr int kLinesShown = 11;
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The tabs the funding approvals' care types ask for: terms (1, 2), term
// breaks (3), periods (4, 5); all three when none is asked for.
std::set<char> AskedPeriodTypes(TVyDataModule& gateway) {
  // A set merges repeated care types: rows 1, 2 and 5 give just 'T' and 'P'.
  std::set<char> asked;
  auto rs = gateway.GetRecordset(LoadStr(kFundingCareTypesSql));
  for (; !rs->Eof(); rs->MoveNext()) {
    switch (rs->Fields()[0].AsInteger()) {
      case 1:
      case 2:
        asked.insert('T');
        break;
      case 3:
        asked.insert('B');
        break;
      case 4:
      case 5:
        asked.insert('P');
        break;
      default:
        break;
    }
  }
  rs->Close();
  // Also reached when rows exist but none holds a value from 1 to 5.
  if (asked.empty()) {
    asked = {'T', 'B', 'P'};
  }
  return asked;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

QString PeriodDayText(int32_t dayNo) {
  // WeekdayOfDayNo counts from 1 for Monday, hence the subtraction. The weekday and space take 4
  // characters, so the cut at 16 leaves 12 for the date.
  const std::string text = std::string(kWeekdays[WeekdayOfDayNo(dayNo) - 1]) + " " +
                           DateToShortText(static_cast<double>(dayNo));
  return QString::fromStdString(text.substr(0, 16));
}

TTermDatesFrame::TTermDatesFrame(QWidget* parent, const QString& numberCaption) : QWidget(parent) {
  lvwDates = new QTreeWidget(this);
  lvwDates->setObjectName(QStringLiteral("lvwDates"));
  lvwDates->setRootIsDecorated(false);
  lvwDates->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwDates->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwDates->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwDates->setHeaderLabels({QStringLiteral("Year"), numberCaption, QStringLiteral("First Day"),
                             QStringLiteral("Last Day")});
  // Sorting or moving by the header is shut off; lines must stay in list order for SelectedIndex
  // to be usable as a list index.
  lvwDates->header()->setSectionsClickable(false);
  lvwDates->header()->setSectionsMovable(false);
  lvwDates->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
  lvwDates->headerItem()->setTextAlignment(2, Qt::AlignRight);
  lvwDates->headerItem()->setTextAlignment(3, Qt::AlignRight);
  const int widths[] = {46, 48, 102, 102};
  for (int column = 0; column < 4; ++column) {
    lvwDates->setColumnWidth(column, widths[column]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lvwDates);
}

void TTermDatesFrame::FillList() {
  lvwDates->clear();
  QTreeWidgetItem* last = nullptr;
  for (const TTermDates* period : datesList_) {
    last = new QTreeWidgetItem(lvwDates,
                               {QString::number(period->YearNo), QString::number(period->TermNo),
                                PeriodDayText(period->FirstDay), PeriodDayText(period->LastDay)});
    last->setTextAlignment(1, Qt::AlignHCenter);
    last->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    last->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The test of last covers an empty list, where there is no line to scroll to.
  if (last && datesList_.Count() > kLinesShown) {
    lvwDates->scrollToItem(last);
  }
}

int TTermDatesFrame::SelectedIndex() const {
  // Single selection mode means at most one item comes back, so taking the front is enough.
  const QList<QTreeWidgetItem*> selected = lvwDates->selectedItems();
  return selected.isEmpty() ? -1 : lvwDates->indexOfTopLevelItem(selected.front());
}

TfrmTermDates::TfrmTermDates(QWidget* owner, TVyDataModule& gateway, int scale)
    : QDialog(owner), gateway_(gateway), scale_(scale) {
  setObjectName(QStringLiteral("frmTermDates"));
  setWindowTitle(QStringLiteral("Term Dates"));
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  NewTermDates = MakeButton(this, "NewTermDates", "New");
  EditTermDates = MakeButton(this, "EditTermDates", "Edit");
  DeleteTermDates = MakeButton(this, "DeleteTermDates", "Delete");
  for (QPushButton* button : {NewTermDates, EditTermDates, DeleteTermDates}) {
    // Push buttons in a QDialog are auto-default, and Enter could otherwise press one of them.
    button->setAutoDefault(false);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(NewTermDates);
  buttons->addWidget(EditTermDates);
  buttons->addWidget(DeleteTermDates);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  resize(400, 330);

  connect(NewTermDates, &QPushButton::clicked, this, &TfrmTermDates::NewTermDatesClick);
  connect(EditTermDates, &QPushButton::clicked, this, &TfrmTermDates::EditTermDatesClick);
  connect(DeleteTermDates, &QPushButton::clicked, this, &TfrmTermDates::DeleteTermDatesClick);
}

// Meant to run once per form: AddTab appends, so a second call would add the same tabs again.
void TfrmTermDates::FormShow() {
  const std::set<char> asked = AskedPeriodTypes(gateway_);
  if (asked.count('T')) {
    AddTab(new TTermDatesFrame(nullptr), QStringLiteral("Term Dates"));
  }
  if (asked.count('B')) {
    AddTab(new TBreakDatesFrame(nullptr), QStringLiteral("Term Breaks"));
  }
  if (asked.count('P')) {
    AddTab(new TPeriodDatesFrame(nullptr), QStringLiteral("Period Dates"));
  }
  for (TTermDatesFrame* frame : frames_) {
    // The virtual PeriodChar makes each frame load its own type of period, so this loop needs no
    // case per tab.
    LoadTermsList(gateway_, frame->PeriodChar(), frame->DatesList());
    frame->FillList();
  }
}

void TfrmTermDates::AddTab(TTermDatesFrame* frame, const QString& caption) {
  // Numbers follow the tabs present, not the period type. If only breaks and periods are asked
  // for, they become TabSheet1 and TabSheet2.
  const int number = PageControl1->count() + 1;
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("TabSheet%1").arg(number));
  frame->setObjectName(QStringLiteral("TermDatesFrame%1").arg(number));
  // The frame arrives without a parent and is owned by its sheet from here on; frames_ only points
  // to it.
  frame->setParent(sheet);
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(frame);
  // The form was scaled before its tabs existed, so each sheet is scaled as it is added. Column
  // widths need their own call.
  if (scale_ != 10) {
    ScaleWidget(sheet, scale_);
    ScaleListViewColumns(frame->lvwDates, scale_, 10);
  }
  PageControl1->addTab(sheet, caption);
  // Pushed in the same order as addTab, which lets ActiveFrame use the tab index directly.
  frames_.push_back(frame);
}

TTermDatesFrame* TfrmTermDates::ActiveFrame() const {
  const int index = PageControl1->currentIndex();
  // The index is -1 when there are no tabs, which is the case until FormShow has run.
  return index < 0 ? nullptr : frames_[static_cast<size_t>(index)];
}

void TfrmTermDates::NewTermDatesClick() {
  TTermDatesFrame* frame = ActiveFrame();
  if (!frame) {
    return;
  }
  const char letter = frame->PeriodChar();
  TTermsList& list = frame->DatesList();
  // An empty list goes straight to the first period dialog. Otherwise the user must confirm first,
  // and No is the default button.
  if (!list.Empty()) {
    const std::string name = PeriodTypeName(letter);
    const TTermDates* first = list.Items(0);
    const TTermDates* last = list.Items(list.Count() - 1);
    // The arguments follow the order of the text's placeholders: the last period's number and
    // year, then the first's. A list from term 1 of 2014 to term 4 of 2015 passes 4, 2015, 1,
    // 2014.
    const std::string text = Format(LoadStr(kNextPeriodUnknownText), name, last->TermNo,
                                    last->YearNo, name, first->TermNo, first->YearNo);
    if (MsgBoxCaptionId(this, text, kMsgCaptionNextPeriodUnknown,
                        MB_ICONINFORMATION | MB_YESNO | MB_DEFBUTTON2) != IDYES) {
      return;
    }
  }
  TPeriodRec period;
  period.PeriodType = letter;
  if (!ShowFirstTermDlg(this, period)) {
    return;
  }
  AddPresetPeriodsFrom(gateway_, gateway_.GetAusState(), period, list);
  // All lines are rebuilt from the list, so the view is right wherever the new periods were put;
  // the selection is lost.
  frame->FillList();
}

void TfrmTermDates::EditTermDatesClick() {
  TTermDatesFrame* frame = ActiveFrame();
  // No active tab and no selected line both become -1 and get the same message.
  const int index = frame ? frame->SelectedIndex() : -1;
  if (index < 0) {
    MsgBoxIds(this, kMsgClickToEdit, kMsgCaptionNoPeriod, MB_ICONWARNING);
    return;
  }
  TTermDates& period = *frame->DatesList().Items(index);
  // The dialog works on this copy, so days it rejected never reach the period itself when the user
  // cancels.
  TTermDatesRec rec{period.YearNo,   period.TermNo,  frame->PeriodChar(),
                    period.FirstDay, period.LastDay, &frame->DatesList()};
  if (!ShowTermDatesDlg(this, rec)) {
    return;
  }
  frame->lvwDates->setFocus();
  // Pressing Change with the same days writes nothing.
  if (rec.FirstDay == period.FirstDay && rec.LastDay == period.LastDay) {
    return;
  }
  UpdatePeriodDates(gateway_, frame->PeriodChar(), period, rec.FirstDay, rec.LastDay);
  QTreeWidgetItem* line = frame->lvwDates->topLevelItem(index);
  // The texts come from period and not from rec, so they rely on UpdatePeriodDates having put the
  // new days there.
  line->setText(2, PeriodDayText(period.FirstDay));
  line->setText(3, PeriodDayText(period.LastDay));
}

void TfrmTermDates::DeleteTermDatesClick() {
  TTermDatesFrame* frame = ActiveFrame();
  const int index = frame ? frame->SelectedIndex() : -1;
  if (index < 0) {
    MsgBoxIds(this, kMsgClickToDelete, kMsgCaptionNoPeriod, MB_ICONWARNING);
    return;
  }
  // Only the first period may go; removing one from the middle would leave a gap in the calendar.
  if (index != 0) {
    MsgBoxIds(this, kMsgOnlyFirst, kMsgCaptionNotEarliest, MB_ICONWARNING);
    return;
  }
  // The store comes first, so an exception leaves line and list as they were. The period is passed
  // by reference out of the list, so it must still be there during the call.
  DeletePeriod(gateway_, frame->PeriodChar(), *frame->DatesList().Items(0));
  // takeTopLevelItem hands the item over to the caller, which has to delete it.
  delete frame->lvwDates->takeTopLevelItem(0);
  frame->DatesList().Delete(0);
}

void ShowTermDatesForm(QWidget* owner, TVyDataModule& gateway, int scale) {
  // Scale 10 means unscaled; zero and negative values are treated as that.
  if (scale <= 0) {
    scale = 10;
  }
  TfrmTermDates form(owner, gateway, scale);
  // Must come before FormShow: AddTab scales its own sheet, and scaling the form afterwards would
  // scale the tabs twice.
  if (scale != 10) {
    ScaleWidget(&form, scale);
  }
  form.FormShow();
  form.exec();
}

}  // namespace qb
