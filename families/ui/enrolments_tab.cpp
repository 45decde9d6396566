/*
 * Shows a family's enrolments in an upper list and the history of the selected one in a lower
 * list, with menu commands that delete, query, add or change enrolments. Refresh reloads when the
 * frame's parent has changed; LoadEnrolments then fills Enrolments and the rows together, and each
 * row carries its index into that list. Selecting a row loads its history through a signal that is
 * detached while the rows are rebuilt. The commands take the selected record or dialog values,
 * build a request for the gateway and report the outcome in a message box. Handlers started by
 * signals run inside Guarded.
 */
#include "families/ui/enrolments_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/sql_text.h"
#include "families/approval_choices.h"
#include "families/ui/customer_frame.h"
#include "families/ui/enrolment_dlgs.h"
#include "families/ui/list_views.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_float.h"
#include "platform/ui/column_autosize.h"
#include "platform/ui/kept_sizes.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/tree_rows.h"
#include "platform/ui/updates_suspended.h"
#include "server/lookup_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kChooseApprovalAndChildText = 70753;

// The placeholder takes a comma-separated list of child ids. An empty list would leave "In ()",
// which is not valid SQL, so LoadEnrolments skips the query in that case.
const char* const kSqlEnrolments = "SELECT * FROM Enrolments\r\nWHERE (ChildID In (%s));";
// Four values identify an enrolment: child, location, care type and start date. The arguments must
// be given in that order, since all are plain integers and a swap would go unnoticed.
const char* const kSqlDeleteHistory =
    "DELETE FROM EnrolmentHistory\r\nWHERE (((EnrolmentHistory.ChildID)=%d) AND "
    "((EnrolmentHistory.LocationID)=%d) AND ((EnrolmentHistory.CareType)=%d) AND "
    "((EnrolmentHistory.StartDate)=%d));";
const char* const kSqlDeleteEnrolment =
    "DELETE FROM Enrolments\r\nWHERE (((Enrolments.ChildID)=%d) AND ((Enrolments.LocationID)=%d) "
    "AND ((Enrolments.CareType)=%d) AND ((Enrolments.StartDate)=%d));";

// Indexed by the EnrolType of a record, so the order is fixed; entry 3 is the type in
// kAMEPOtherType.
const char* const kEnrolTypeNames[] = {"Incomplete", "Formal", "Informal", "AMEP/Other",
                                       "Service Level"};
// Equals the index of "Cancelled" in the status list of the query dialog.
constexpr int32_t kCancelledStatus = 5;
constexpr int32_t kAMEPOtherType = 3;

// Column numbers of the upper list. They must stay in the order of the header texts given to
// NewReportList, because cells are written by number.
enum TEnrolColumn {
  ecStartDate,
  ecFunding,
  ecChild,
  ecEnrolID,
  ecCCBType,
  ecEnrolType,
  ecStatus,
  ecEndDate,
  ecAdvance,
  ecAmount,
  ecCCRMethod,
};

// Column numbers of the history list, tied to its header texts in the same way.
enum THistoryColumn {
  hcUpdated,
  hcAction,
  hcStatus,
  hcCCBStatus,
  hcMaxHrs,
  hcCCBPct,
  hcAbs,
  hcDeemedExit,
  hcCCBUpdated,
};

// Types 0 to 4 have a name. A value such as -1 or 5 falls outside the table and gives
// "<unspecified>" instead of reading past it.
std::string EnrolTypeName(int16_t type) {
  return type >= 0 && type < static_cast<int16_t>(std::size(kEnrolTypeNames))
             ? kEnrolTypeNames[type]
             : "<unspecified>";
}

// Looks at the first character alone and is case-sensitive: "U" gives "Update", "X1" gives
// "Unknown(X1)". An empty code is switched on as a blank, because front() on an empty string is
// undefined, and ends as "Unknown()".
std::string ActionName(const std::string& code) {
  switch (code.empty() ? ' ' : code.front()) {
    case 'N':
      return "Create";
    case 'Q':
      return "Query";
    case 'F':
      return "Formalise";
    case 'U':
      return "Update";
    case 'C':
      return "Cancelled";
    default:
      return Format("Unknown(%s)", code);
  }
}

// The day number of a criteria box, 0 when blank.
int32_t DayOfBox(const QLineEdit* edit) {
  // The text is trimmed first, so a box holding just spaces counts as blank. Any other text that
  // is not a date raises the conversion error to the caller.
  const std::string text = edit->text().trimmed().toStdString();
  return text.empty() ? 0 : static_cast<int32_t>(StrToDate(text));
}

// Like DayOfBox, but the text may include a time and the result is a long time, not a day number.
int32_t LongTimeOfBox(const QLineEdit* edit) {
  const std::string text = edit->text().trimmed().toStdString();
  return text.empty() ? 0 : DateTimeToLongTime(StrToDateTime(text));
}

QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

// Builds both lists and the menu under the given sheet. The connections use the list as their
// context but call into this object, so it must stay alive for as long as the list can send
// signals.
TEnrolmentsTab::TEnrolmentsTab(TCustomerFrame& frame, TVyDataModule& gateway, QWidget* sheet)
    : TCCMSSheet(frame, gateway),
      enrolmentWidths_(std::make_unique<TTextWidths>()),
      historyWidths_(std::make_unique<TTextWidths>()) {
  auto* layout = new QVBoxLayout(sheet);
  auto* splitter = new QSplitter(Qt::Vertical, sheet);
  lvwEnrolments =
      NewReportList(splitter, "lvwEnrolments",
                    {"Start Date", "Funding", "Child", "Enrol ID", "CCB Type", "Enrol Type",
                     "Status", "End Date", "Advance", "Amount", "CCR Method"});
  KeepMeasuredSizes(*lvwEnrolments);
  // The header is aligned like the cells that LoadEnrolments right-aligns in this column.
  lvwEnrolments->headerItem()->setTextAlignment(ecEndDate, Qt::AlignRight);
  auto* lower = new QWidget(splitter);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(new QLabel(QStringLiteral("Enrolment History (selected enrolment)")));
  lvwEnrolHistory = NewReportList(lower, "lvwEnrolHistory",
                                  {"Updated", "Action", "Status", "CCB Status", "Max Hrs",
                                   "CCB Pct", "Abs", "Deemed Exit", "CCB Updated"});
  KeepMeasuredSizes(*lvwEnrolHistory);
  // These two loops match the cell alignments set in ShowEnrolmentHistory; change them together.
  for (int c : {int{hcMaxHrs}, int{hcAbs}}) {
    lvwEnrolHistory->headerItem()->setTextAlignment(c, Qt::AlignHCenter);
  }
  for (int c : {int{hcCCBPct}, int{hcDeemedExit}}) {
    lvwEnrolHistory->headerItem()->setTextAlignment(c, Qt::AlignRight);
  }
  lowerLayout->addWidget(lvwEnrolHistory);
  layout->addWidget(splitter);

  popEnrolments = new QMenu(lvwEnrolments);
  popEnrolments->setObjectName(QStringLiteral("popEnrolments"));
  // Ties each menu item to its handler, so a new command needs one more row here and a member
  // function without parameters.
  const struct {
    const char* name;
    const char* caption;
    void (TEnrolmentsTab::*handler)();
  } items[] = {
      {"DeleteEnrolment1", "Delete Enrolment", &TEnrolmentsTab::DeleteEnrolment1Click},
      {"miQueryEnrolment", "Query Enrolment", &TEnrolmentsTab::miQueryEnrolmentClick},
      {"AddAMEPOtherEnrolment1", "Add AMEP/Other Enrolment",
       &TEnrolmentsTab::AddAMEPOtherEnrolment1Click},
      {"SetEndDate1", "Set End Date", &TEnrolmentsTab::SetEndDate1Click},
  };
  for (const auto& item : items) {
    // The handler pointer is copied into the lambda because the table is a local that is gone once
    // the constructor returns.
    QObject::connect(
        AddMenuItem(popEnrolments, item.name, item.caption), &QAction::triggered, lvwEnrolments,
        [this, handler = item.handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
  popEnrolments->addSeparator();
  // Has no handler: choosing it just closes the menu.
  AddMenuItem(popEnrolments, "CancelPopupMenu1", "Cancel Popup Menu");
  lvwEnrolments->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(lvwEnrolments, &QWidget::customContextMenuRequested, lvwEnrolments,
                   [this](const QPoint& at) {
                     // The list reports the point in viewport coordinates, so the viewport does
                     // the mapping. Mapping from the list itself would misplace the menu by the
                     // height of the header.
                     popEnrolments->popup(lvwEnrolments->viewport()->mapToGlobal(at));
                   });
  QObject::connect(lvwEnrolments, &QTreeWidget::itemDoubleClicked, lvwEnrolments,
                   [this] { Guarded([this] { lvwEnrolmentsDblClick(); }); });
}

TEnrolmentsTab::~TEnrolmentsTab() = default;

// Disconnects before it connects, so attaching twice still leaves one connection and one history
// load for each selection. Disconnecting when nothing is connected does no harm.
void TEnrolmentsTab::AttachSelection(bool attached) {
  QObject::disconnect(selection_);
  if (attached) {
    selection_ = QObject::connect(lvwEnrolments, &QTreeWidget::itemSelectionChanged, lvwEnrolments,
                                  [this] { Guarded([this] { lvwEnrolmentsSelectItem(); }); });
  }
}

void TEnrolmentsTab::Refresh() {
  // The shown parent is remembered in the frame, so coming back to the tab for the same family
  // costs no query.
  if (frame_.EnrolmentsShownFor == frame_.ParentID) {
    return;
  }
  if (frame_.ParentID == 0) {
    // Detached first, so that clearing the rows does not start the selection handler while
    // Enrolments is already empty.
    AttachSelection(false);
    Enrolments.Clear();
    lvwEnrolments->clear();
    lvwEnrolHistory->clear();
  } else {
    LoadEnrolments();
  }
  // Set last: if the load throws, the parent is not marked as shown and the next Refresh tries
  // again.
  frame_.EnrolmentsShownFor = frame_.ParentID;
}

// Drops the cached names and the shown parent, so the next Refresh for a family reads both afresh.
void TEnrolmentsTab::Forget() {
  statuses_.reset();
  ccrMethods_.reset();
  frame_.EnrolmentsShownFor = 0;
}

void TEnrolmentsTab::LoadLookups() {
  // One test covers three lists, which is why Forget resets just statuses_ to have them all read
  // again.
  if (!statuses_) {
    statuses_ = LoadEnrolmentStatuses(gateway_);
    ccbTypes_ = LoadCCBTypes(gateway_);
    parentChildStatuses_ = LoadParentChildStatuses(gateway_);
  }
  if (!ccrMethods_) {
    ccrMethods_ = LoadCCRMethods(gateway_);
  }
}

// Rebuilds the upper list from the database. Pointers obtained from SelectedEnrolment are invalid
// afterwards, because the records they point to are replaced.
void TEnrolmentsTab::LoadEnrolments() {
  // The selection handler empties the history rows as the row is deselected.
  if (SelectedRow(lvwEnrolments)) {
    lvwEnrolments->clearSelection();
  }
  // From here until the rows are complete, their indexes and Enrolments don't match, so the
  // handler must not run.
  AttachSelection(false);
  const std::unique_ptr<TShortStringList> children = FamilyChildren();
  TIntegerList childIDs;
  FamilyChildIDs(*children, childIDs);
  LoadLookups();
  Enrolments.Clear();
  TColumnTexts texts;
  {
    // The block ends the suspension before the columns are sized below.
    const TUpdatesSuspended updates(*lvwEnrolments);
    lvwEnrolments->clear();
    if (childIDs.Count() > 0) {
      Enrolments.LoadFromSQL(gateway_, Format(kSqlEnrolments, childIDs.GetCommaText()));
      // Filled before they are listed: a listed row tells the list of each
      // change.
      TTreeRows rows;
      rows.reserve(static_cast<size_t>(Enrolments.Count()));
      for (int i = 0; i < Enrolments.Count(); ++i) {
        const TEnrolment& e = *Enrolments[i];
        QTreeWidgetItem* row = rows.emplace_back(std::make_unique<QTreeWidgetItem>()).get();
        // Writes a cell and notes its text for AutoSizeTextColumns, so the widths come from the
        // same strings as the rows.
        const auto put = [row, i, &texts](int column, const QString& text) {
          SetNotedText(*row, i, column, text, texts);
        };
        // The index leads from a row back to its record in SelectedEnrolment. Sorting or removing
        // records without the rows would make a row act on the wrong enrolment.
        row->setData(0, Qt::UserRole, i);
        put(ecStartDate, Utf8Text(DayNoToText(e.StartDate)));
        put(ecFunding, Utf8Text(CareLabel(e.LocationID, e.CareType)));
        put(ecChild, Utf8Text(children->StringOfData(e.ChildID)));
        put(ecEnrolID, Utf8Text(e.FaCSIAEnrolmentID));
        // Type 0 leaves the cell blank and is not looked up, since the lookup would show its
        // unspecified name.
        if (e.CCBType != 0) {
          put(ecCCBType, Utf8Text(LookupNameOrUnspecified(*ccbTypes_, e.CCBType)));
        } else {
          texts.Add(i, ecCCBType, QString());  // the empty cell is measured as it is
        }
        put(ecEnrolType, Utf8Text(EnrolTypeName(e.EnrolType)));
        put(ecStatus, Utf8Text(LookupNameOrUnspecified(*statuses_, e.Status)));
        put(ecEndDate, Utf8Text(DayNoToText(e.EndDate)));
        row->setTextAlignment(ecEndDate, Qt::AlignRight | Qt::AlignVCenter);
        put(ecAdvance, Utf8Text(BooleanText(e.AdvanceRequested)));
        put(ecAmount, Utf8Text(CurrToStrF(e.AdvanceAmount, TFloatFormat::ffCurrency, 2)));
        // 0 means that no method is recorded yet, which is kept apart from an id that the lookup
        // does not know.
        put(ecCCRMethod, e.CCRMethodID == 0
                             ? QStringLiteral("(not yet known)")
                             : Utf8Text(LookupNameOrUnspecified(*ccrMethods_, e.CCRMethodID)));
      }
      AddTopLevelRows(lvwEnrolments, std::move(rows));
    }
  }
  // With no enrolments the handler stays detached, as there is no row to select.
  if (Enrolments.Count() > 0) {
    AutoSizeTextColumns(lvwEnrolments, texts, *enrolmentWidths_);
    AttachSelection(true);
    // Selecting the first row after attaching fires the handler, which loads that row's history.
    // In the opposite order the lower list would stay empty.
    lvwEnrolments->setCurrentItem(lvwEnrolments->topLevelItem(0));
  }
}

// Returns null without a selection. The pointer goes into Enrolments, so copy what is needed
// before anything that may reload the list.
const TEnrolment* TEnrolmentsTab::SelectedEnrolment() const {
  QTreeWidgetItem* row = SelectedRow(lvwEnrolments);
  return row ? Enrolments[row->data(0, Qt::UserRole).toInt()] : nullptr;
}

void TEnrolmentsTab::lvwEnrolmentsSelectItem() {
  // While the frame is being torn down a selection change may still arrive, and it must not start
  // a database read.
  if (frame_.Destroying) {
    return;
  }
  if (SelectedRow(lvwEnrolments)) {
    ShowEnrolmentHistory();
  } else {
    lvwEnrolHistory->clear();
  }
}

// Reads the history of the selected enrolment again on each call. The records are needed just long
// enough to make the rows, so the list is local.
void TEnrolmentsTab::ShowEnrolmentHistory() {
  const TEnrolment* e = SelectedEnrolment();
  // Reached when a query was made from the criteria dialog with no row selected.
  if (!e) {
    lvwEnrolHistory->clear();
    return;
  }
  TEnrolmentHistoryList history;
  // The key is filled by position as location, care type, child, start date, which is not the
  // order of the delete statements.
  history.Load(gateway_, {e->LocationID, e->CareType, e->ChildID, e->StartDate});
  TColumnTexts texts;
  {
    const TUpdatesSuspended updates(*lvwEnrolHistory);
    lvwEnrolHistory->clear();
    TTreeRows rows;
    rows.reserve(static_cast<size_t>(history.Count()));
    for (int i = 0; i < history.Count(); ++i) {
      const TEnrolmentHistory& h = *history[i];
      QTreeWidgetItem* row = rows.emplace_back(std::make_unique<QTreeWidgetItem>()).get();
      const auto put = [row, i, &texts](int column, const QString& text) {
        SetNotedText(*row, i, column, text, texts);
      };
      put(hcUpdated, Utf8Text(LongTimeToText(h.Updated)));
      put(hcAction, Utf8Text(ActionName(h.Action)));
      put(hcStatus, Utf8Text(LookupNameOrUnspecified(*statuses_, h.Status)));
      // Status 0 shows as "n/a" without a lookup.
      put(hcCCBStatus, h.CCBStatus == 0
                           ? QStringLiteral("n/a")
                           : Utf8Text(LookupNameOrUnspecified(*parentChildStatuses_, h.CCBStatus)));
      // Up to two decimals, with trailing zeros dropped: 37.5 shows as "37.5" and 40 as "40".
      put(hcMaxHrs, Utf8Text(FormatFloat("0.##", h.MaxHrs)));
      // Two decimals in each case, so 85 shows as "85.00%".
      put(hcCCBPct, Utf8Text(FloatToStrF(h.CCBPct, TFloatFormat::ffFixed, 5, 2) + "%"));
      put(hcAbs, QString::number(h.Abs));
      // Both the flag and a day other than 0 are needed for a date to be shown.
      if (h.HasDeemedExit && h.DeemedExit != 0) {
        put(hcDeemedExit, Utf8Text(DayNoToText(h.DeemedExit)));
      } else {
        texts.Add(i, hcDeemedExit, QString());  // the empty cell is measured as it is
      }
      put(hcCCBUpdated,
          h.CCBUpdated == 0 ? QStringLiteral("n/a") : Utf8Text(LongTimeToText(h.CCBUpdated)));
      for (int c : {int{hcMaxHrs}, int{hcAbs}}) {
        row->setTextAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
      }
      for (int c : {int{hcCCBPct}, int{hcDeemedExit}}) {
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
      }
    }
    AddTopLevelRows(lvwEnrolHistory, std::move(rows));
  }
  AutoSizeTextColumns(lvwEnrolHistory, texts, *historyWidths_);
}

void TEnrolmentsTab::DeleteEnrolment1Click() {
  const TEnrolment* e = SelectedEnrolment();
  if (!e) {
    MessageBox(OwnerWidget(), "Click on the Enrolment you want to delete.", "No Enrolment Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Deleting is limited to cancelled enrolments, and the test comes before either statement runs.
  if (e->Status != kCancelledStatus) {
    MessageBox(OwnerWidget(), "You can only delete Enrolments that have been cancelled.",
               "Enrolment Not Cancelled", MB_OK | MB_ICONWARNING);
    return;
  }
  // A copy, so both statements use the same key without depending on a pointer into Enrolments.
  const TEnrolment key = *e;
  // The history goes first, then the enrolment it belongs to. If this statement throws, the
  // enrolment is left in place.
  gateway_.ExecuteSQL(
      Format(kSqlDeleteHistory, key.ChildID, key.LocationID, key.CareType, key.StartDate));
  gateway_.ExecuteSQL(
      Format(kSqlDeleteEnrolment, key.ChildID, key.LocationID, key.CareType, key.StartDate));
  // The deleted row disappears by reloading, which also selects the first remaining enrolment and
  // shows its history.
  LoadEnrolments();
  MessageBox(OwnerWidget(), "Enrolment deleted.", "Done", MB_OK | MB_ICONINFORMATION);
}

// With a row selected the query is for that enrolment and no dialog appears; otherwise the user
// enters criteria.
void TEnrolmentsTab::miQueryEnrolmentClick() {
  TEnrolmentQueryRec query;
  if (const TEnrolment* e = SelectedEnrolment()) {
    query.LocationID = e->LocationID;
    query.CareType = e->CareType;
    query.EnrolmentID = e->FaCSIAEnrolmentID;
    query.ReturnPayments = true;
  } else {
    TQueryEnrolmentsDlg dlg(&frame_, gateway_);
    // Accepting without an approval ends quietly like Cancel, because the location and care type
    // come from it.
    if (dlg.exec() != QDialog::Accepted || dlg.cboApprovalID->currentIndex() < 0) {
      return;
    }
    // Each approval row carries one number that combines both ids, and the two calls take it
    // apart.
    const int32_t key = ComboSelectedObject(dlg.cboApprovalID);
    query.LocationID = ApprovalKeyLocationID(key);
    query.CareType = ApprovalKeyCareType(key);
    query.EnrolmentID = dlg.edtEnrolmentID->text().trimmed().toStdString();
    // An index of -1 means no row is chosen; max turns it into 0, the "(any)" row. Other indexes
    // are sent as the type itself, for example 1 for "Formal".
    query.EnrolType = std::max(dlg.cboEnrolType->currentIndex(), 0);
    query.Status = std::max(dlg.cboStatus->currentIndex(), 0);
    // A date that can't be converted throws here, before anything is sent.
    query.StartDateFrom = DayOfBox(dlg.edtStartDateFrom);
    query.StartDateTo = DayOfBox(dlg.edtStartDateTo);
    query.EndDateFrom = DayOfBox(dlg.edtEndDateFrom);
    query.EndDateTo = DayOfBox(dlg.edtEndDateTo);
    query.EndDateEmpty = dlg.chkEndDateEmpty->isChecked();
    query.UpdatedSince = LongTimeOfBox(dlg.edtUpdatedSince);
    query.EligibilityUpdatedSince = LongTimeOfBox(dlg.edtEligibilityUpdated);
    query.ReturnPayments = dlg.chkReturnPayments->isChecked();
  }
  if (gateway_.QueryEnrolments(query)) {
    // Loads the history again so that entries added by the query appear. Without a selected row
    // this empties the lower list.
    ShowEnrolmentHistory();
    MessageBox(OwnerWidget(), "Done", "Enrolment Queried", MB_OK | MB_ICONINFORMATION);
  } else {
    MessageBox(OwnerWidget(), "An error returned from CCMS has been stored.", "Query Unsuccessful",
               MB_OK | MB_ICONINFORMATION);
  }
}

void TEnrolmentsTab::SetEndDate1Click() {
  const TEnrolment* e = SelectedEnrolment();
  if (!e) {
    return;
  }
  // The key is copied before the dialog opens, since events are handled while it runs and e points
  // into a list that can be reloaded.
  const TEnrolmentKey key{e->LocationID, e->CareType, e->ChildID, e->StartDate};
  TEnrolmentEndDateDlg dlg(frame_.GetHostForm());
  ScaleToPage(&dlg);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // An unreadable date throws, so no end date is set and the message below is not shown.
  const auto endDate = static_cast<int32_t>(StrToDate(dlg.edtEndDate->Text().toStdString()));
  gateway_.SetEnrolmentEndDate(key, endDate);
  MessageBox(OwnerWidget(),
             "An \"Update Enrolment\" job has been created that will submit\r\nthe enrolment's End "
             "Date to CCMS at the next opportunity.",
             "End Date Set", MB_OK | MB_ICONINFORMATION);
}

void TEnrolmentsTab::lvwEnrolmentsDblClick() {
  const TEnrolment* e = SelectedEnrolment();
  if (!e) {
    return;
  }
  // Copied for the same reason as the key in SetEndDate1Click: the record is still needed after
  // the dialog closes.
  const TEnrolment rec = *e;
  TUpdateEnrolmentDlg dlg(frame_.GetHostForm(), gateway_);
  // These must be set before exec, because FormShow reads them as the dialog appears.
  dlg.LocationID = rec.LocationID;
  dlg.CareType = rec.CareType;
  dlg.ChildID = rec.ChildID;
  dlg.StartDate = rec.StartDate;
  dlg.EnrolmentID = rec.FaCSIAEnrolmentID;
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  TEnrolmentUpdateRec update;
  update.LocationID = rec.LocationID;
  update.CareType = rec.CareType;
  update.ChildID = rec.ChildID;
  // The old start date stays part of the key that finds the enrolment; a changed one travels
  // separately in NewStartDate.
  update.StartDate = rec.StartDate;
  // The tick takes precedence over a typed date. It asks for clearing just when the record has an
  // end date, so with EndDate 0 the flag is false.
  if (dlg.chkClearEndDate->isChecked()) {
    update.ClearEndDate = rec.EndDate != 0;
  } else if (dlg.EndDate != rec.EndDate) {
    update.EndDate = dlg.EndDate;
  }
  // 0 means that nothing was entered, and a date equal to the present one is no change; neither is
  // sent.
  if (dlg.NewStartDate != 0 && dlg.NewStartDate != rec.StartDate) {
    update.NewStartDate = dlg.NewStartDate;
  }
  update.ParentDOB = dlg.ParentDOB;
  update.ChildDOB = dlg.ChildDOB;
  update.UpdateCRN = dlg.chkUpdateCRN->isChecked();
  // The CRNs are read just when the user ticked the box, so text typed without the tick is
  // ignored.
  if (update.UpdateCRN) {
    update.ParentCRN = dlg.mskedtCustomerCRN->Text().toStdString();
    update.ChildCRN = dlg.edtChildCRN->Text().toStdString();
  }
  if (gateway_.UpdateEnrolment(update)) {
    MessageBox(OwnerWidget(), "Update Enrolment request successfully sent.",
               "Update Enrolment Complete", MB_OK | MB_ICONINFORMATION);
  } else {
    MessageBox(OwnerWidget(), "Refer to Enrolment Errors list.", "Update Failed",
               MB_OK | MB_ICONERROR);
  }
}

void TEnrolmentsTab::AddAMEPOtherEnrolment1Click() {
  TAMEPOtherEnrolmtDlg dlg(frame_.GetHostForm(), gateway_);
  // Set before exec, because the dialog loads this parent's children when it is shown.
  dlg.ParentID = frame_.ParentID;
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  const char* const caption = "Create AMEP/Other Enrolment";
  // Without an approval or a child there is nothing to send.
  if (dlg.cboApprovalID->currentIndex() < 0 || dlg.cboChild->currentIndex() < 0) {
    MessageBox(OwnerWidget(), LoadStr(kChooseApprovalAndChildText), caption,
               MB_OK | MB_ICONWARNING);
    return;
  }
  const int32_t key = ComboSelectedObject(dlg.cboApprovalID);
  TNewEnrolmentRec rec;
  rec.LocationID = ApprovalKeyLocationID(key);
  rec.CareType = ApprovalKeyCareType(key);
  rec.ChildID = ComboSelectedObject(dlg.cboChild);
  rec.StartDate = ParseDateText(dlg.edtStartDate->text().toStdString());
  rec.EndDate = ParseDateText(dlg.edtEndDate->text().toStdString());
  rec.ChildDOB = ParseDateText(dlg.edtChildDOB->text().toStdString());
  // The dialog offers no choice of type, so it is fixed here.
  rec.EnrolType = kAMEPOtherType;
  // 0 means skipped and 1 created; any other result is reported as a failure.
  switch (gateway_.CreateAMEPEnrolment(rec)) {
    case 0:
      MessageBox(OwnerWidget(), "Skipped", caption, MB_OK | MB_ICONWARNING);
      break;
    case 1:
      MessageBox(OwnerWidget(), "Success", caption, MB_OK | MB_ICONINFORMATION);
      break;
    default:
      MessageBox(OwnerWidget(), "Refer to Enrolment Errors List.", "Failed", MB_OK | MB_ICONERROR);
      break;
  }
}

}  // namespace qb
