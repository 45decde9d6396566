/*
 * Lets the user pick a week and then either one session type with bookings in it or all types at
 * once. The dialog works directly on the caller's selection: MoveWeek shifts WeekEnd, while
 * EntrySelected and AllTypesClicked set SessTypeID, so these changes remain there after Cancel
 * too. Each change of week queries the types afresh, highlights the remembered one if it is listed
 * and then decides whether OK is enabled.
 */
#include "reports/ui/select_item_and_week_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kTypesWithBookingsSql = 71288;

constexpr int kListId = 101;
constexpr int kPriorId = 102;
constexpr int kNextId = 103;
constexpr int kWeekTextId = 104;
constexpr int kAllTypesId = 105;
constexpr int kListCaptionId = 106;
// The same values as the Windows IDOK and IDCANCEL.
constexpr int kOkId = 1;
constexpr int kCancelId = 2;

}  // namespace

// The selection is held by reference and already read during construction, so the caller must have
// set WeekEnd and Items by then and keep the struct alive as long as the dialog.
TSelectItemAndWeekDlg::TSelectItemAndWeekDlg(QWidget* owner, bool largeFont, TVyDataModule& gateway,
                                             TSelectItemAndWeek& selection)
    : TTemplateDialog(owner, QStringLiteral("Select Week and Session Type"), largeFont ? 13 : 10,
                      0),
      gateway_(gateway),
      selection_(selection) {
  setObjectName(largeFont ? QStringLiteral("SELECTITEMANDWEEKDLG13")
                          : QStringLiteral("SELECTITEMANDWEEKDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* week = new QHBoxLayout;
  auto* prior = new QPushButton(QStringLiteral("<"), this);
  SetDlgItemId(prior, kPriorId);
  WeekText = new QLabel(this);
  SetDlgItemId(WeekText, kWeekTextId);
  WeekText->setAlignment(Qt::AlignCenter);
  auto* next = new QPushButton(QStringLiteral(">"), this);
  SetDlgItemId(next, kNextId);
  week->addWidget(prior);
  week->addWidget(WeekText, 1);
  week->addWidget(next);
  layout->addLayout(week);
  auto* caption =
      new QLabel(QStringLiteral("Session types with bookings (in selected week)"), this);
  SetDlgItemId(caption, kListCaptionId);
  layout->addWidget(caption);
  List = new QListWidget(this);
  SetDlgItemId(List, kListId);
  layout->addWidget(List, 1);
  AllTypes = new QCheckBox(QStringLiteral("Print all session types in selected week"), this);
  SetDlgItemId(AllTypes, kAllTypesId);
  layout->addWidget(AllTypes);
  auto* buttons = new QDialogButtonBox(this);
  OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(OkButton, kOkId);
  OkButton->setEnabled(false);
  OkButton->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, kCancelId);
  layout->addWidget(buttons);

  // Steps of seven days keep WeekEnd on the same weekday.
  connect(prior, &QPushButton::clicked, this, [this] { MoveWeek(-7); });
  connect(next, &QPushButton::clicked, this, [this] { MoveWeek(7); });
  connect(List, &QListWidget::itemSelectionChanged, this, &TSelectItemAndWeekDlg::EntrySelected);
  connect(AllTypes, &QCheckBox::clicked, this, &TSelectItemAndWeekDlg::AllTypesClicked);
  connect(OkButton, &QPushButton::clicked, this, &TSelectItemAndWeekDlg::OkClick);
  connect(cancel, &QPushButton::clicked, this, &TSelectItemAndWeekDlg::reject);
  // Comes last because it fills WeekText and List, which must exist by now. It selects no row, so
  // OK stays disabled until the user acts.
  ShowWeek();
}

void TSelectItemAndWeekDlg::ShowWeek() {
  // WeekEnd is the last day of the week and the first lies six days earlier: 45000 stands for days
  // 44994 to 45000, seven with both ends. The label and the query use the same two days.
  const int32_t weekEnd = selection_.WeekEnd;
  WeekText->setText(QString::fromStdString(FormatDateTime("ddd d mmm yyyy", weekEnd - 6) + " - " +
                                           FormatDateTime("ddd d mmm yyyy", weekEnd)));
  // Rebuilding the list must not pass for a pick by the user. With the signals blocked
  // EntrySelected cannot run, and the remembered SessTypeID outlasts the change of week.
  const QSignalBlocker blocker(List);
  List->clear();
  std::unique_ptr<Recordset> rs =
      gateway_.GetRecordset(Format(LoadStr(kTypesWithBookingsSql), weekEnd - 6, weekEnd));
  for (; !rs->Eof(); rs->MoveNext()) {
    const int32_t sessTypeID = rs->Fields()[0].AsInteger();
    auto* entry = new QListWidgetItem(
        QString::fromStdString(LookupNameByID(*selection_.Items, sessTypeID, ""))
            .left(kMaxItemText),
        List);
    // Later steps identify a row by this ID, since its text may have been cut to kMaxItemText.
    entry->setData(Qt::UserRole, sessTypeID);
  }
  rs->Close();
}

void TSelectItemAndWeekDlg::MoveWeek(int days) {
  selection_.WeekEnd += days;
  // The order matters: ShowWeek empties the list and loses the highlight, SelectStored brings it
  // back, and only then can EnableOk judge the selection.
  ShowWeek();
  SelectStored();
  EnableOk();
}

// Highlights the row of the stored type without changing the selection struct. If type 5 is stored
// and the new week has no bookings for it, the highlight goes but SessTypeID stays 5, so moving
// back to a week with type 5 selects it again. A stored 0 matches no row.
void TSelectItemAndWeekDlg::SelectStored() {
  const QSignalBlocker blocker(List);
  for (int row = 0; row < List->count(); ++row) {
    if (selection_.SessTypeID != 0 &&
        List->item(row)->data(Qt::UserRole).toInt() == selection_.SessTypeID) {
      List->setCurrentRow(row);
      return;
    }
  }
  List->clearSelection();
}

void TSelectItemAndWeekDlg::EnableOk() {
  // In a week without bookings OK is disabled even with the box ticked, because the list is empty.
  OkButton->setEnabled(!List->selectedItems().isEmpty() ||
                       (AllTypes->isChecked() && List->count() > 0));
}

void TSelectItemAndWeekDlg::EntrySelected() {
  const QList<QListWidgetItem*> selected = List->selectedItems();
  // The signal also comes when a selection is cleared; the stored type must not be overwritten
  // then.
  if (selected.isEmpty()) {
    return;
  }
  selection_.SessTypeID = selected.front()->data(Qt::UserRole).toInt();
  OkButton->setEnabled(true);
}

void TSelectItemAndWeekDlg::AllTypesClicked() {
  if (AllTypes->isChecked()) {
    const QSignalBlocker blocker(List);
    List->clearSelection();
    // With the box ticked, 0 stands for all types. Clearing it again does not bring the former
    // type back: SessTypeID stays 0 and EnableOk keeps OK disabled until a row is picked.
    selection_.SessTypeID = 0;
    List->setEnabled(false);
  } else {
    List->setEnabled(true);
  }
  EnableOk();
}

void TSelectItemAndWeekDlg::OkClick() {
  const QList<QListWidgetItem*> selected = List->selectedItems();
  // When all types are wanted no row is selected, and SessTypeID keeps the 0 that AllTypesClicked
  // stored.
  if (!selected.isEmpty()) {
    selection_.SessTypeID = selected.front()->data(Qt::UserRole).toInt();
  }
  // ShowSelectItemAndWeekDlg takes a non-zero result as OK.
  EndDialog(1);
}

bool ShowSelectItemAndWeekDlg(QWidget* owner, bool largeFont, TVyDataModule& gateway,
                              TSelectItemAndWeek& selection) {
  TSelectItemAndWeekDlg dlg(owner, largeFont, gateway, selection);
  return dlg.Execute() != 0;
}

}  // namespace qb
