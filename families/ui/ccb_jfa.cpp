// The CCB tab's JFA sheets: the eligibility periods CCMS returned for the
// family's children with their comments, and the family's JFA overrides
// with their days and weekdays.

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "families/approval_choices.h"
#include "families/jfa_lists.h"
#include "families/ui/contacts_rows.h"
#include "families/ui/customer_frame.h"
#include "families/ui/jfa_override_dlg.h"
#include "families/ui/list_views.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/column_autosize.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/updates_suspended.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// Read by btnAddJFAOverrideClick, which refuses to add an override unless this flag is set.
const char* const kSqlRequestJFA =
    "SELECT Parents.RequestJFA\r\nFROM Parents\r\nWHERE (((Parents.ParentID)=%d));";
// Child, location, care type and week end together pick out the override, the same four values
// DeleteJFAOverride is given. The new day bits are the first argument, ahead of those keys.
const char* const kSqlSetJFADOW =
    "UPDATE JFAOverrides SET JFADOW = %d\r\nWHERE (((JFAOverrides.ChildID)=%d) AND "
    "((JFAOverrides.LocationID)=%d) AND ((JFAOverrides.CareType)=%d) AND "
    "((JFAOverrides.WeekEnd)=%d));";

QPushButton* NewJFAButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

// Creates the lists, the comment box and the menu that LoadJFA and the handlers below use without
// a null check, so it has to run before any of them.
void TCustomerFrame::BuildJFASheets(QWidget* parent) {
  pgctlJFA = new QTabWidget(parent);
  pgctlJFA->setObjectName(QStringLiteral("pgctlJFA"));

  auto* eligibility = new QWidget(pgctlJFA);
  eligibility->setObjectName(QStringLiteral("tsJFAEligibility"));
  lvwJFAEligibility =
      NewReportList(eligibility, "lvwJFAEligibility",
                    {"Start Date", "End Date", "Care", "Child Name", "Days", "Updated"});
  // The header alignments match those LoadJFA gives the cells of columns 1 and 4; change both
  // together.
  lvwJFAEligibility->headerItem()->setTextAlignment(1, Qt::AlignRight);
  lvwJFAEligibility->headerItem()->setTextAlignment(4, Qt::AlignHCenter);
  // With this policy the list shows no menu itself but emits customContextMenuRequested, which is
  // connected below.
  lvwJFAEligibility->setContextMenuPolicy(Qt::CustomContextMenu);
  popJFAEligibility = new QMenu(lvwJFAEligibility);
  popJFAEligibility->setObjectName(QStringLiteral("popJFAEligibility"));
  miDeleteJFAEntry = popJFAEligibility->addAction(QStringLiteral("Delete JFA Entry"));
  miDeleteJFAEntry->setObjectName(QStringLiteral("miDeleteJFAEntry"));
  mmoJFAComment = new QPlainTextEdit(eligibility);
  mmoJFAComment->setObjectName(QStringLiteral("mmoJFAComment"));
  mmoJFAComment->setReadOnly(true);
  mmoJFAComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmoJFAComment->setMaximumHeight(60);
  auto* eligibilityLayout = new QVBoxLayout(eligibility);
  eligibilityLayout->addWidget(lvwJFAEligibility, 1);
  eligibilityLayout->addWidget(mmoJFAComment);
  pgctlJFA->addTab(eligibility, QStringLiteral("JFA Eligibility"));

  auto* overrides = new QWidget(pgctlJFA);
  overrides->setObjectName(QStringLiteral("tsJFAOverrides"));
  lvwJFAOverrides =
      NewReportList(overrides, "lvwJFAOverrides", {"Week End", "Care", "Child Name", "Days"});
  btnAddJFAOverride = NewJFAButton(overrides, "btnAddJFAOverride", "Add");
  btnEditJFAOverride = NewJFAButton(overrides, "btnEditJFAOverride", "Edit");
  btnDeleteJFAOverride = NewJFAButton(overrides, "btnDeleteJFAOverride", "Delete");
  auto* overridesLayout = new QHBoxLayout(overrides);
  overridesLayout->addWidget(lvwJFAOverrides, 1);
  auto* buttons = new QVBoxLayout();
  for (QPushButton* b : {btnAddJFAOverride, btnEditJFAOverride, btnDeleteJFAOverride}) {
    buttons->addWidget(b);
  }
  buttons->addStretch();
  overridesLayout->addLayout(buttons);
  pgctlJFA->addTab(overrides, QStringLiteral("JFA Overrides"));

  connect(lvwJFAEligibility, &QTreeWidget::itemSelectionChanged, this,
          &TCustomerFrame::lvwJFAEligibilitySelectItem);
  connect(lvwJFAEligibility, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu item's enabled state is set before the menu opens, so it reflects the current
    // selection. The point arrives in viewport coordinates, hence the mapping through the viewport
    // and not the list.
    popJFAEligibilityPopup();
    popJFAEligibility->popup(lvwJFAEligibility->viewport()->mapToGlobal(at));
  });
  connect(miDeleteJFAEntry, &QAction::triggered, this,
          [this] { Guarded([this] { miDeleteJFAEntryClick(); }); });
  const struct {
    QPushButton* button;
    void (TCustomerFrame::*handler)();
  } commands[] = {{btnAddJFAOverride, &TCustomerFrame::btnAddJFAOverrideClick},
                  {btnEditJFAOverride, &TCustomerFrame::btnJFADOWClick},
                  {btnDeleteJFAOverride, &TCustomerFrame::btnDeleteJFAOverrideClick}};
  for (const auto& command : commands) {
    // The handler is captured by value because the commands array is gone once this method
    // returns, while the connection lives on.
    connect(command.button, &QPushButton::clicked, this, [this, handler = command.handler] {
      Guarded([this, handler] { (this->*handler)(); });
    });
  }
}

// Rebuilds both lists from the database for the current family, and is run again after each add or
// delete. Each row keeps its record's index in jfaEligibility_ or jfaOverrides_, so neither vector
// may be changed without rebuilding its list. The rebuild drops the selection and frees the old
// records, so pointers to them must not be used afterwards.
void TCustomerFrame::LoadJFA() {
  const std::unique_ptr<TShortStringList> children = FamilyChildren();
  TIntegerList childIDs;
  FamilyChildIDs(*children, childIDs);
  // Both lists' cells are plain texts, noted as they are set, so that the
  // columns are sized from each distinct text measured once from one family
  // to the next rather than from every cell.
  {
    const TUpdatesSuspended updates(*lvwJFAEligibility);
    // The rows are removed before the vector is replaced, since their indexes refer to the old
    // records and the selection handler looks records up by them.
    lvwJFAEligibility->clear();
    jfaEligibility_ = ReadJFAEligibility(gateway_, childIDs);
    TColumnTexts texts;
    for (size_t i = 0; i < jfaEligibility_.size(); ++i) {
      const TJFAEligibility& rec = *jfaEligibility_[i];
      const int index = static_cast<int>(i);
      auto* row = new QTreeWidgetItem(lvwJFAEligibility);
      // The index travels with the row, so a record is found from the row itself and not from its
      // position in the list: a row holding 3 means jfaEligibility_[3].
      row->setData(0, Qt::UserRole, index);
      SetNotedText(*row, index, 0, Utf8Text(DayNoToText(rec.StartDate)), texts);
      // An EndDate of 0 stands for a period without an end and is shown as "(none)" instead of
      // being formatted as a day.
      SetNotedText(*row, index, 1,
                   rec.EndDate == 0 ? QStringLiteral("(none)") : Utf8Text(DayNoToText(rec.EndDate)),
                   texts);
      row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      SetNotedText(*row, index, 2, Utf8Text(CareLabel(rec.LocationID, rec.CareType)), texts);
      SetNotedText(*row, index, 3, Utf8Text(children->StringOfData(rec.ChildID)), texts);
      SetNotedText(*row, index, 4, QString::number(rec.Days), texts);
      row->setTextAlignment(4, Qt::AlignHCenter);
      // A time of 0 leaves the cell blank.
      SetNotedText(
          *row, index, 5,
          rec.JFADetailsUpdated == 0 ? QString() : Utf8Text(LongTimeToText(rec.JFADetailsUpdated)),
          texts);
    }
    // With no rows there is nothing to measure, and the columns keep their present widths.
    if (!jfaEligibility_.empty()) {
      AutoSizeTextColumns(lvwJFAEligibility, texts, jfaEligibilityWidths_);
    }
  }
  // Called directly so that the comment box follows the rebuilt list and does not keep the comment
  // of a record that has gone.
  lvwJFAEligibilitySelectItem();
  // This suspension lasts to the end of the method; the one for the eligibility list ended with
  // its block.
  const TUpdatesSuspended updates(*lvwJFAOverrides);
  lvwJFAOverrides->clear();
  jfaOverrides_ = ReadJFAOverrides(gateway_, childIDs);
  TColumnTexts texts;
  for (size_t i = 0; i < jfaOverrides_.size(); ++i) {
    const TJFAOverride& rec = *jfaOverrides_[i];
    const int index = static_cast<int>(i);
    auto* row = new QTreeWidgetItem(lvwJFAOverrides);
    row->setData(0, Qt::UserRole, index);
    SetNotedText(*row, index, 0, Utf8Text(DayNoToText(rec.WeekEnd)), texts);
    SetNotedText(*row, index, 1, Utf8Text(CareLabel(rec.LocationID, rec.CareType)), texts);
    SetNotedText(*row, index, 2, Utf8Text(children->StringOfData(rec.ChildID)), texts);
    SetNotedText(*row, index, 3, QString::number(rec.Days), texts);
  }
  if (!jfaOverrides_.empty()) {
    AutoSizeTextColumns(lvwJFAOverrides, texts, jfaOverridesWidths_);
  }
}

// The box is emptied first, so it stays blank when no row is selected. The index lookup uses at(),
// which throws if a row ever pointed past the end of the vector.
void TCustomerFrame::lvwJFAEligibilitySelectItem() {
  mmoJFAComment->clear();
  if (QTreeWidgetItem* row = SelectedRow(lvwJFAEligibility)) {
    const TJFAEligibility& rec = *jfaEligibility_.at(row->data(0, Qt::UserRole).toUInt());
    mmoJFAComment->setPlainText(Utf8Text(FixCRLFText(rec.Comments)));
  }
}

void TCustomerFrame::popJFAEligibilityPopup() {
  miDeleteJFAEntry->setEnabled(SelectedRow(lvwJFAEligibility) != nullptr);
}

void TCustomerFrame::miDeleteJFAEntryClick() {
  QTreeWidgetItem* row = SelectedRow(lvwJFAEligibility);
  if (!row) {
    return;
  }
  // Taken as a copy, so the values do not depend on jfaEligibility_, which LoadJFA replaces.
  // Child, location, care type and start date name the entry to delete.
  const TJFAEligibility rec = *jfaEligibility_.at(row->data(0, Qt::UserRole).toUInt());
  gateway_.DeleteJFA(rec.ChildID, rec.LocationID, rec.CareType, rec.StartDate);
  LoadJFA();
}

// Gives null when no row is selected. The record stays owned by jfaOverrides_, so the pointer
// holds only until the next LoadJFA.
TJFAOverride* TCustomerFrame::SelectedJFAOverride() const {
  QTreeWidgetItem* row = SelectedRow(lvwJFAOverrides);
  return row ? jfaOverrides_.at(row->data(0, Qt::UserRole).toUInt()).get() : nullptr;
}

// Checks the parent's RequestJFA flag, asks for the details in a dialog, stores the override and
// reloads both lists, so the new row comes from the database.
void TCustomerFrame::btnAddJFAOverrideClick() {
  if (IsRepeatClick(btnAddJFAOverride)) {
    return;
  }
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlRequestJFA, ParentID));
  // A missing parent row, a null flag and a false flag all count as not requested. Eof is tested
  // first because there is no field to read without a row.
  if (rs->Eof() || rs->Fields()[0].IsNull() || !rs->Fields()[0].AsBoolean()) {
    MessageBox(OwnerWidget(),
               "Please tick the \"Request JFA\" checkbox on the Customers page.\r\nJFA Eligibility "
               "information will then be returned back from CCMS\r\nand entered automatically the "
               "next time you do CCMS Tasks.\r\n\r\nJFA Overrides should only be used to over-ride "
               "JFA Eligibility\r\ninformation that has already been returned back from CCMS.",
               "Request JFA Flag Not Set", MB_OK | MB_ICONWARNING);
    return;
  }
  TJFAOverrideParams params;
  params.ParentID = ParentID;
  if (!ShowJFAOverrideDlg(OwnerWidget(), gateway_, params)) {
    return;
  }
  // The dialog returns the funding as one key, while an override is stored by location and care
  // type, so the key is split into the two here.
  gateway_.AddJFAOverride(params.ChildID, ApprovalKeyLocationID(params.FundingKey),
                          ApprovalKeyCareType(params.FundingKey), params.WeekEnd, params.JFADays);
  LoadJFA();
}

// Changes only the weekdays of the selected override; its child, care, week and number of days
// stay as they are. Without a selection it does nothing.
void TCustomerFrame::btnJFADOWClick() {
  if (IsRepeatClick(btnEditJFAOverride)) {
    return;
  }
  TJFAOverride* rec = SelectedJFAOverride();
  if (!rec) {
    return;
  }
  TSetJFADaysOfWeekDlg dlg(OwnerWidget());
  // The dialog starts from the stored days, so accepting it unchanged writes the same bits back.
  dlg.SetDays(rec->JFADOW);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  const int32_t bits = dlg.Days();
  gateway_.ExecuteSQL(
      Format(kSqlSetJFADOW, bits, rec->ChildID, rec->LocationID, rec->CareType, rec->WeekEnd));
  // The record in memory is updated in place of a reload: no column shows JFADOW, so the rows stay
  // right and the selection is kept. It comes after the SQL, so if that throws the record still
  // holds the old days.
  rec->JFADOW = bits;
}

void TCustomerFrame::btnDeleteJFAOverrideClick() {
  if (IsRepeatClick(btnDeleteJFAOverride)) {
    return;
  }
  const TJFAOverride* rec = SelectedJFAOverride();
  if (!rec) {
    MessageBox(OwnerWidget(), "Click on the JFA Override you want to delete.", "No Item Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Any answer other than Yes, including closing the box, leaves the override alone.
  if (MessageBox(OwnerWidget(), "Confirm Delete", "Delete JFA Override?",
                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // The record is read for its keys before LoadJFA, which frees it; rec must not be used after
  // that call.
  gateway_.DeleteJFAOverride(rec->ChildID, rec->LocationID, rec->CareType, rec->WeekEnd);
  LoadJFA();
}

}  // namespace qb
