/*
 * Shows one family's transactions as table rows and runs the invoice commands on the selected row.
 * LoadAcctHist starts a background read, AcctHistDone takes its result and posts it to the page
 * window, and WMAcctHistory fills the model from the posted list. Two values of the page steer
 * this: ParentID is the family wanted now and AcctHistShownFor the family whose rows are in the
 * table, with 0 for none. A result is compared with ParentID both when the read ends and when the
 * message arrives, since the family can change in between.
 */
#include "families/ui/acct_hist_sheet.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "billing/close_date.h"
#include "billing/ui/inv_close_date_dlg.h"
#include "core/day_numbers.h"
#include "families/ui/customer_frame.h"
#include "families/ui/invoice_commands.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/ui/kept_sizes.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/page_frame.h"

namespace qb {

using namespace AcctHist;

namespace {

// Widths, titles and the texts from the row maker are matched by column index alone, so a new or
// moved column must change in all of them. Columns from index 3 on are right-aligned by data and
// headerData.
constexpr int kColumnCount = 5;
constexpr int kColumnWidths[kColumnCount] = {75, 100, 280, 65, 70};
const char* const kColumnTitles[kColumnCount] = {"Entered", "Transaction", "Description", "Amount",
                                                 "Balance"};
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// The first %d takes the server's day number and the second the ParentID. The date test is strict:
// with today as 45000, a debit of day 44999 still at status W counts and one of day 45000 does
// not.
constexpr const char* kSentEzidebitSql =
    "SELECT Exists (SELECT * FROM Ezidebit WHERE (((Ezidebit.DebitDate)<%d) AND "
    "((Ezidebit.ParentID)=%d) AND ((Ezidebit.Status)='W'))) AS HasSent FROM [User Details];";
constexpr const char* kSentEzidebitText =
    "There are Ezidebit payments whose status is still \"SENT\" even\r\nthough their Debit Date "
    "has already past.\r\n\r\nUse Pelvoro to query these payments so the amounts are\r\n"
    "creditted to the accounts before doing a new invoice batch.";

}  // namespace

TAcctHistModel::TAcctHistModel(QObject* parent)
    : QAbstractTableModel(parent), maker_(std::make_unique<TAcctHistRowMaker>()) {}

TAcctHistModel::~TAcctHistModel() = default;

// A valid parent gets no rows, which keeps the model a flat table; otherwise the tree view would
// find the same rows again beneath each row.
int TAcctHistModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TAcctHistModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TAcctHistModel::data(const QModelIndex& index, int role) const {
  // Destroying is tested here because the view is freed after the sheet's destructor body has run
  // and may still ask for data.
  if (!index.isValid() || index.row() >= rowCount() || Destroying) {
    return {};
  }
  const Row& row = rows_[static_cast<size_t>(index.row())];
  const bool invoice = row.item->Kind == akInvoice;
  // The cast relies on Kind: the && stops before it for other kinds, whose items are not
  // TInvoiceItem.
  const bool flagged = invoice && static_cast<const TInvoiceItem&>(*row.item).NoBalanceEffect;
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(Texts(index.row())[static_cast<size_t>(index.column())]);
    case Qt::TextAlignmentRole:
      return index.column() >= 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
      // Green marks the invoices that affect the balance. A flagged one stays plain and has its
      // first three columns struck out instead, while Amount and Balance remain readable.
      return invoice && !flagged ? QVariant(kMoneyGreen) : QVariant();
    case Qt::FontRole:
      if (flagged && index.column() <= 2) {
        QFont font;
        font.setStrikeOut(true);
        return font;
      }
      return {};
    default:
      return {};
  }
}

QVariant TAcctHistModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(kColumnTitles[section]);
  }
  if (role == Qt::TextAlignmentRole && section >= 3) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

void TAcctHistModel::Clear() {
  beginResetModel();
  rows_.clear();
  // The row maker carries state from one Note call to the next set of texts, so it is replaced
  // together with the rows.
  maker_ = std::make_unique<TAcctHistRowMaker>();
  endResetModel();
}

void TAcctHistModel::Fill(TAcctHistoryList& list, const TLocations* locations) {
  beginResetModel();
  rows_.clear();
  maker_ = std::make_unique<TAcctHistRowMaker>();
  try {
    // Taken from the back, so that a long history is not moved up once per
    // item; shown in the list's order.
    list.SetOwnsObjects(true);
    // The list gives up its items last first and the loop below reads this vector backwards: A, B,
    // C is taken as C, B, A and noted as A, B, C. Note must see the items in list order. An item
    // it refuses stays in the vector and is freed with it.
    std::vector<std::unique_ptr<TAcctBalHistory>> items;
    items.reserve(static_cast<size_t>(list.Count()));
    while (!list.Empty()) {
      items.push_back(list.Extract(list.Count() - 1));
    }
    rows_.reserve(items.size());
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      if (maker_->Note(**item, locations)) {
        rows_.push_back(Row{std::move(*item), std::nullopt});
      }
    }
  } catch (...) {
    // The reset has to be closed on this path too, or the view would wait for its end and ignore
    // the rows already made.
    endResetModel();
    throw;
  }
  endResetModel();
}

// Works from a const method because the cached texts are mutable. The returned reference points
// into rows_, so it holds only until the next Fill, Clear or RemoveRow. The row is not
// range-checked; data does that beforehand.
const TAcctHistRowTexts& TAcctHistModel::Texts(int row) const {
  const Row& r = rows_[static_cast<size_t>(row)];
  if (!r.texts) {
    maker_->Texts(*r.item, r.texts.emplace());
  }
  return *r.texts;
}

// Gives null for a row outside the table, including the -1 that SelectedRow returns when nothing
// is selected, so SelectedOfKind needs no check of its own.
TAcctBalHistory* TAcctHistModel::Item(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].item.get() : nullptr;
}

// The row must exist. Its item is freed here, so a pointer got from Item for this row is dead
// afterwards; the remaining rows keep the texts they already have.
void TAcctHistModel::RemoveRow(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

TAcctHistSheet::TAcctHistSheet(TCustomerFrame& page, TVyDataModule& gateway, QWidget* parent)
    : QWidget(parent), page_(page), gateway_(gateway) {
  setObjectName(QStringLiteral("pnlAcctHist"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Model = new TAcctHistModel(this);
  lvwAcctHist = new QTreeView(this);
  lvwAcctHist->setObjectName(QStringLiteral("lvwAcctHist"));
  KeepMeasuredSizes(*lvwAcctHist);
  // The model comes before the column widths and the selection calls: the header has no sections
  // to size, and the view no selection model, until it is set.
  lvwAcctHist->setModel(Model);
  lvwAcctHist->setRootIsDecorated(false);
  // Lets the view measure one row and use that height for all, which keeps a long history quick to
  // lay out.
  lvwAcctHist->setUniformRowHeights(true);
  lvwAcctHist->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwAcctHist->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwAcctHist->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < kColumnCount; ++c) {
    lvwAcctHist->setColumnWidth(c, kColumnWidths[c]);
  }
  layout->addWidget(lvwAcctHist, 1);
  auto* buttons = new QVBoxLayout();
  // Each entry holds the address of a button field, so the loop both creates the button and stores
  // it there. The order of the entries is the order on screen, and each button also joins
  // commands_, which EnableCommands switches as a group.
  const struct {
    QPushButton** button;
    const char* name;
    const char* caption;
  } specs[] = {{&btnNewInvoice, "btnNewInvoice", "New Invoice"},
               {&btnViewInvoice, "btnViewInvoice", "View Invoice"},
               {&btnPrintInvoice, "btnPrintInvoice", "Print Invoice"},
               {&btnEmailInvoice, "btnEmailInvoice", "Email Invoice"},
               {&btnDeleteInvoice, "btnDeleteInvoice", "Delete Invoice"},
               {&btnAddAdjmt, "btnAddAdjmt", "Add Adjustmt"},
               {&btnDeleteAdjmt, "btnDeleteAdjmt", "Delete Adjmt"},
               {&btnAddPaymt, "btnAddPaymt", "Add Payment"},
               {&btnDeletePaymt, "btnDeletePaymt", "Delete Paymt"},
               {&btnPrintHistory, "btnPrintHistory", "Print History"},
               {&btnWklyChgsSummary, "btnWklyChgsSummary", "Weekly Chgs Summary"}};
  for (const auto& s : specs) {
    *s.button = new QPushButton(QString::fromLatin1(s.caption), this);
    (*s.button)->setObjectName(QString::fromLatin1(s.name));
    buttons->addWidget(*s.button);
    commands_.push_back(*s.button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  // Has to come after the loop, because ConnectButtons copies the button pointers into its own
  // table.
  ConnectButtons();
}

TAcctHistSheet::~TAcctHistSheet() {
  Model->Destroying = true;
}

void TAcctHistSheet::ConnectButtons() {
  const struct {
    QPushButton* button;
    void (TAcctHistSheet::*handler)();
  } handlers[] = {{btnNewInvoice, &TAcctHistSheet::btnNewInvoiceClick},
                  {btnViewInvoice, &TAcctHistSheet::btnViewInvoiceClick},
                  {btnDeleteInvoice, &TAcctHistSheet::btnDeleteInvoiceClick},
                  {btnAddAdjmt, &TAcctHistSheet::btnAddAdjmtClick},
                  {btnDeleteAdjmt, &TAcctHistSheet::btnDeleteAdjmtClick},
                  {btnAddPaymt, &TAcctHistSheet::btnAddPaymtClick},
                  {btnDeletePaymt, &TAcctHistSheet::btnDeletePaymtClick},
                  {btnPrintHistory, &TAcctHistSheet::btnPrintHistoryClick},
                  {btnWklyChgsSummary, &TAcctHistSheet::btnWklyChgsSummaryClick}};
  for (const auto& h : handlers) {
    // The entry h is captured by value since the table is a local that is gone when a click
    // arrives. A repeat click is dropped before the handler is reached.
    connect(h.button, &QPushButton::clicked, this, [this, h] {
      if (!IsRepeatClick(h.button)) {
        Guarded([this, h] { (this->*h.handler)(); });
      }
    });
  }
  // These two share one handler, which needs the pressed button to tell printing from emailing, so
  // they do not fit the table of handlers without arguments.
  for (QPushButton* button : {btnPrintInvoice, btnEmailInvoice}) {
    connect(button, &QPushButton::clicked, this, [this, button] {
      if (!IsRepeatClick(button)) {
        Guarded([this, button] { btnPrintInvoiceClick(button); });
      }
    });
  }
}

QWidget* TAcctHistSheet::OwnerWidget() const {
  return page_.OwnerWidget();
}

// Does nothing when the wanted family is already in the table; a command that changed that
// family's history must call LoadAcctHist itself. With 12 shown and 15 wanted, the load for 15
// starts, then the rows go and the buttons close until WMAcctHistory opens them. With no family
// wanted, the emptying is left to LoadAcctHist.
void TAcctHistSheet::Refresh() {
  if (page_.AcctHistShownFor == page_.ParentID) {
    return;
  }
  // Another family's history never stays beside this family's name. It is
  // taken away once the load has started, so that the server reads
  // meanwhile; the load's result comes later, as a posted message.
  const bool otherFamilyShown = page_.ParentID != 0 && page_.AcctHistShownFor != 0;
  LoadAcctHist();
  if (otherFamilyShown) {
    Model->Clear();
    EnableCommands(false);
    page_.AcctHistShownFor = 0;
  }
}

void TAcctHistSheet::ClearAcctHist() {
  Model->Clear();
  EnableCommands(true);
  page_.AcctHistShownFor = 0;
}

void TAcctHistSheet::EnableCommands(bool enabled) {
  for (QPushButton* command : commands_) {
    command->setEnabled(enabled);
  }
}

// At most one load runs at a time. A call during a load only leaves word for AcctHistDone: Stop
// when the family has changed, again_ when the same family must be read once more. thread_ is set
// for as long as AcctHistLoading is true, which is why it can be used here without a null check.
void TAcctHistSheet::LoadAcctHist() {
  if (AcctHistLoading) {
    if (thread_->ParentID != page_.ParentID) {
      thread_->Stop();
    } else {
      again_ = true;
    }
    return;
  }
  if (page_.ParentID == 0) {
    ClearAcctHist();
    return;
  }
  AcctHistLoading = true;
  // The background read captures the gateway alone, so it does not touch the sheet or the page's
  // changing ParentID; the family is fixed when the thread object is made.
  TVyDataModule* gateway = &gateway_;
  thread_ = std::make_unique<TAcctHistThread>(page_.ParentID,
                                              [gateway](int32_t parentID, TAcctHistoryList& list) {
                                                gateway->GetAcctHistory(parentID, list);
                                              });
  page_.RunLoad([load = thread_.get()] { load->Execute(); }, [this] { AcctHistDone(); });
}

// Ends a load and decides between reporting an error, loading again and posting the list. The
// flag, again_ and thread_ are reset first, because LoadAcctHist would otherwise take the finished
// load for a running one and start nothing.
void TAcctHistSheet::AcctHistDone() {
  AcctHistLoading = false;
  const bool again = std::exchange(again_, false);
  const std::unique_ptr<TAcctHistThread> thread = std::move(thread_);
  if (thread->Failed()) {
    page_.ErrorText = thread->ErrorMessage();
    PostMessage(WindowHandle(&page_), WM_CUSTERROR);
    // A failed load is repeated only if another family is wanted by now; repeating it for the same
    // family could fail without end.
    if (thread->ParentID != page_.ParentID) {
      LoadAcctHist();
    }
    return;
  }
  // Stopped matters even when the families match: after going from 12 to 15 and back to 12, the
  // load for 12 was told to stop and its result is not used.
  if (thread->ParentID != page_.ParentID || thread->Stopped() || again) {
    LoadAcctHist();
    return;
  }
  PostMessage(WindowHandle(&page_), WM_ACCTHISTORY, static_cast<WPARAM>(thread->ParentID),
              TPayload(thread->TakeList()));
}

void TAcctHistSheet::WMAcctHistory(int32_t parentID, std::unique_ptr<TAcctHistoryList> list) {
  // The destructor of this guard does the closing steps, so the page is refreshed and the wait
  // cursor taken off on each way out: a dropped result, a normal fill, or an exception from Fill.
  struct AfterFill {
    ~AfterFill() {
      if (sheet->Model->rowCount() > 0) {
        sheet->lvwAcctHist->scrollTo(sheet->Model->index(sheet->Model->rowCount() - 1, 0));
      }
      sheet->page_.RefreshPage();
      if (parentID == sheet->page_.ParentID) {
        sheet->page_.SelectFamilyBoxItem();
      }
      QApplication::restoreOverrideCursor();
    }
    TAcctHistSheet* sheet;
    int32_t parentID;
  } after{this, parentID};
  // A result that arrives after the family changed again is not shown.
  if (!list || parentID != page_.ParentID) {
    return;
  }
  // Set before the fill, so a family whose fill raises still counts as shown and the rows made so
  // far are not loaded again by Refresh.
  page_.AcctHistShownFor = parentID;
  EnableCommands(true);
  Model->Fill(*list, page_.Locations.get());
}

int TAcctHistSheet::SelectedRow() const {
  const QModelIndexList rows = lvwAcctHist->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

// Callers cast the result to the item type that belongs to the kind they asked for; a null passes
// through the cast as null.
TAcctBalHistory* TAcctHistSheet::SelectedOfKind(int32_t kind) const {
  TAcctBalHistory* item = Model->Item(SelectedRow());
  return item && item->Kind == kind ? item : nullptr;
}

// Payments and adjustments below do not count. With rows invoice, payment, invoice, row 0 gives
// true and row 2 gives false.
bool TAcctHistSheet::InvoiceBelow(int row) const {
  for (int r = row + 1; r < Model->rowCount(); ++r) {
    if (Model->Item(r)->Kind == akInvoice) {
      return true;
    }
  }
  return false;
}

void TAcctHistSheet::btnNewInvoiceClick() {
  // The message boxes and the close date form run their own event loops, so a second click could
  // arrive while the first is still being handled. ClearMark lowers the flag on each return and on
  // an exception.
  if (NewInvoiceRunning) {
    return;
  }
  NewInvoiceRunning = true;
  struct ClearMark {
    ~ClearMark() { mark = false; }
    bool& mark;
  } clearMark{NewInvoiceRunning};
  const int32_t today = gateway_.ServerDate();
  {
    const std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(kSentEzidebitSql, today, page_.ParentID));
    if (rs->RecordCount() > 0) {
      rs->MoveFirst();
      if (rs->Fields()["HasSent"].AsBoolean()) {
        MessageBox(OwnerWidget(), kSentEzidebitText, "Unprocessed Ezidebit Payments",
                   MB_ICONWARNING);
        return;
      }
    }
  }
  TInvCloseDateParams params;
  params.CloseDateOnly = page_.ParentID != 0;
  params.CloseDate = CloseDateNearestSunday(today);
  params.Reminders = false;
  params.OverrideInterval = true;
  if (!ShowInvCloseDateDlg(OwnerWidget(), params)) {
    return;
  }
  const std::string run = gateway_.InitInvoicing(params.CloseDate);
  bool made = false;
  try {
    made = gateway_.PrepareOneInvoice(run, page_.ParentID, params.CloseDate,
                                      params.OverrideInterval, params.Reminders, true);
  } catch (...) {
    // A run opened by InitInvoicing is closed on both paths: here before the exception goes on,
    // below after a normal end.
    gateway_.CloseInvoicing(run);
    throw;
  }
  gateway_.CloseInvoicing(run);
  if (made) {
    // Called directly because Refresh would see this family as already shown and return. False
    // from PrepareOneInvoice leads to a message and no reload.
    LoadAcctHist();
  } else {
    MessageBox(OwnerWidget(), "No money is owed, and new invoice would be identical to previous.",
               "No Invoice Prepared", MB_ICONINFORMATION);
  }
}

void TAcctHistSheet::btnViewInvoiceClick() {
  const auto* invoice = static_cast<const TInvoiceItem*>(SelectedOfKind(akInvoice));
  if (!invoice) {
    MessageBox(OwnerWidget(), "Please click on invoice to view.", "Invoice Not Selected",
               MB_ICONWARNING);
    return;
  }
  ViewInvoice(gateway_, OwnerWidget(), invoice->InvoiceNo);
}

void TAcctHistSheet::btnPrintInvoiceClick(QPushButton* pressed) {
  const auto* invoice = static_cast<const TInvoiceItem*>(SelectedOfKind(akInvoice));
  if (!invoice) {
    MessageBox(OwnerWidget(), "Please click on invoice to view.", "Invoice Not Selected",
               MB_ICONWARNING);
    return;
  }
  TInvoiceCommand command;
  command.InvoiceNo = invoice->InvoiceNo;
  command.CloseDate = invoice->CloseDate;
  // Taken from the family whose rows are in the table, as the selected invoice belongs to that
  // one.
  command.ParentID = page_.AcctHistShownFor;
  // The caption decides between email and print, so the two buttons must keep different captions.
  command.Email = pressed->text() == btnEmailInvoice->text();
  RunInvoiceCommand(gateway_, OwnerWidget(), command);
}

void TAcctHistSheet::btnDeleteInvoiceClick() {
  // The row is kept for InvoiceBelow and for the removal at the end.
  const int row = SelectedRow();
  const auto* invoice = static_cast<const TInvoiceItem*>(SelectedOfKind(akInvoice));
  if (!invoice) {
    MessageBox(OwnerWidget(), "Please click on invoice to delete.", "Invoice Not Selected",
               MB_ICONWARNING);
    return;
  }
  if (InvoiceBelow(row)) {
    MessageBox(OwnerWidget(),
               "Only the last invoice issued to a parent can be deleted at a time.\r\n\r\nTo "
               "delete this invoice, you would need to work backwards from\r\nlater invoices.",
               "Not Most Recent Invoice", MB_ICONWARNING);
    return;
  }
  if (MessageBox(OwnerWidget(),
                 Format("Delete Invoice dated %s?",
                        FormatDateTime("d-mmm-yy", LongTimeToDateTime(invoice->EntryLT))),
                 "Confirm Delete Invoice", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // The server goes first: if it raises, the row stays in the table. RemoveRow frees the item
  // behind invoice, so the pointer must not be used after it.
  gateway_.DeleteInvoice(invoice->InvoiceNo);
  Model->RemoveRow(row);
}

}  // namespace qb
