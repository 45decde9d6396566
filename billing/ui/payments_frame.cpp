/*
 * Shows the payments of one batch with totals below, and adds, edits and deletes them. Activate
 * empties the page and starts loads for batch times, account names and active parents; once the
 * batches are in, LoadPayments reads the selected one, and rows appear when both payments and
 * names have arrived. Results are handed over on the page's own thread, and a changed list reaches
 * the view through a posted message that runs WMShowPayments. Adding, editing and deleting patch
 * the loaded list and post the same message. ParentID and EntryLT together identify a payment.
 */
#include "billing/ui/payments_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "billing/payments_loads.h"
#include "billing/ui/add_paymt_dlg.h"
#include "billing/ui/bpay_import_command.h"
#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "families/account_names.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/status_bar_pro.h"

namespace qb {

namespace {

constexpr int kPaymentsTag = 5;
constexpr int kColumns = 9;
// Widths that the Details button swaps: column 5 opens to this while columns 6 to 8 close, or the
// other way round.
constexpr int kDetailsWidth = 181;
constexpr int kReceiptWidths[] = {60, 67, 54};

const char* const kColumnTitles[kColumns] = {"Entered", "Paid",    "Account Name",
                                             "Amount",  "Method",  "Details",
                                             "Receipt", "Paid to", "Printed"};
const Qt::Alignment kColumnAlignments[kColumns] = {
    Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft,  Qt::AlignRight,  Qt::AlignHCenter,
    Qt::AlignLeft, Qt::AlignLeft,  Qt::AlignRight, Qt::AlignHCenter};

// Status panels 1 to 6 and the modes they total.
const char* const kTotalCaptions[] = {"Cash: ", "Cheq: ", "Card: ", "EFTP: ", "BPAY: ", "BANK: "};
// These index the totals in ShowTotals, so kPaymentModeCount must be at least 8, the highest
// number here.
constexpr int kTotalModes[] = {1, 2, 3, 4, 5, 8};

// Gives a row when the family has an invoice issued later than the time passed in. Grouping and
// filtering on the one parent leave at most one row, so the caller tests just the record count.
constexpr const char* kAcknowledgedSql =
    "SELECT Invoices.ParentID, Min(Invoices.IssueDT) AS MinOfIssueDT\r\nFROM Invoices\r\nWHERE "
    "(((Invoices.IssueDT)>%s))\r\nGROUP BY Invoices.ParentID\r\nHAVING "
    "(((Invoices.ParentID)=%d));";
constexpr const char* kUpdatePaymentSql =
    "UPDATE Payments SET %s\r\nWHERE (((Payments.ParentID)=%d) AND ((Payments.EntryDT)=%s));";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string MoneyText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

std::string Literal(int32_t longTime) {
  return AccessDateTimeLiteral(LongTimeToDateTime(longTime));
}

// "d/mm/yy".
std::string ShortDayText(int32_t dayNo) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(dayNo, year, month, day);
  // For 5 March 2007 this gives 5/03/07: the precision in %2.2d pads with a zero, and year % 100
  // is 7.
  return Format("%d/%2.2d/%2.2d", day, month, year % 100);
}

int32_t DayOfLongTime(int32_t longTime) {
  int32_t day = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(longTime, day, secs);
  return day;
}

}  // namespace

// The model stores a row count and reads each cell from the page's list on demand. The page is
// also its Qt parent, which deletes it.
TPaymentsModel::TPaymentsModel(TPaymentsFrame& page) : QAbstractTableModel(&page), page_(page) {}

int TPaymentsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

int TPaymentsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TPaymentsModel::data(const QModelIndex& index, int role) const {
  // The view can ask while the list is shorter than count_, for instance after PaymentsDone has
  // put in a new list, or after a deletion has removed a row and the new count has not been set
  // yet. Such cells are left blank.
  if (page_.Destroying || !index.isValid() || !page_.Payments ||
      index.row() >= page_.Payments->Count()) {
    return {};
  }
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(kColumnAlignments[column] | Qt::AlignVCenter);
  }
  const TPaymentItem& item = *page_.Payments->Items(index.row());
  if (role == Qt::FontRole) {
    // Strikes out the receipt columns, 6 to 8, of a cancelled receipt; the payment's own columns
    // stay plain.
    if (column >= 6 && item.HasReceipt && item.Cancelled) {
      QFont font = page_.lvwPayments->font();
      font.setStrikeOut(true);
      return font;
    }
    return {};
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  switch (column) {
    case 0:
      return Q(LongTimeToText(item.EntryLT));
    case 1:
      return Q(ShortDayText(item.DatePaid));
    case 2:
      return Q(page_.FamilyName(item.ParentID));
    case 3:
      return Q(MoneyText(item.Amount));
    case 4:
      return QString::fromLatin1(PaymentModeCode(item.Mode));
    case 5:
      return Q(item.Details);
    case 6:
      return item.HasReceipt ? Q(ReceiptNoText(item.ReceiptNo)) : QString();
    case 7:
      return item.HasReceipt && item.HasRecptUpTo ? Q(ShortDayText(DayOfLongTime(item.RecptUpTo)))
                                                  : QString();
    default:
      return item.HasReceipt ? QString::fromLatin1(item.Printed ? "Yes" : "No") : QString();
  }
}

QVariant TPaymentsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return QString::fromLatin1(kColumnTitles[section]);
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(kColumnAlignments[section] | Qt::AlignVCenter);
  }
  return {};
}

// A reset makes the view drop its selection, so a caller that wants a row selected does it
// afterwards.
void TPaymentsModel::SetItemCount(int count) {
  beginResetModel();
  count_ = count;
  endResetModel();
}

// For a changed order with the same number of rows: no reset, so the view keeps its selection by
// row number. With no rows there is no cell to name in the signal.
void TPaymentsModel::Repaint() {
  if (count_ > 0) {
    Q_EMIT dataChanged(index(0, 0), index(count_ - 1, kColumns - 1));
  }
}

TPaymentsFrame::TPaymentsFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner),
      Payments(std::make_unique<TPaymentsList>()),
      ActiveParents(std::make_unique<TIntegerList>()),
      gateway_(gateway),
      model_(new TPaymentsModel(*this)) {
  setObjectName(QStringLiteral("PaymentsFrame"));
  Tag = kPaymentsTag;
  lblCaption->setText(QStringLiteral("Payments Form"));

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(caption));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };
  auto group = [this](const char* caption, std::initializer_list<QWidget*> widgets) {
    auto* box = new QHBoxLayout;
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setEnabled(false);
    box->addWidget(label);
    for (QWidget* w : widgets) {
      box->addWidget(w);
    }
    return box;
  };

  cboBatches = new QComboBox(this);
  cboBatches->setObjectName(QStringLiteral("cboBatches"));
  cboBatches->setMinimumContentsLength(20);
  tbtnCloseList = button("tbtnCloseList", "Close List");
  tbtnCloseList->setToolTip(QStringLiteral("Close off batch"));
  tbtnPrintList = button("tbtnPrintList", "Print List");
  tbbtnSelectedPaymt = button("tbbtnSelectedPaymt", "Selected Payment");
  pmnuSelPaymt = new QMenu(this);
  pmnuSelPaymt->setObjectName(QStringLiteral("pmnuSelPaymt"));
  pmnuSelPaymt->addAction(QStringLiteral("Create Receipt"))
      ->setObjectName(QStringLiteral("miCreateReceipt"));
  pmnuSelPaymt->addAction(QStringLiteral("Print/Email Receipt"))
      ->setObjectName(QStringLiteral("miPrintReceipt"));
  pmnuSelPaymt->addAction(QStringLiteral("Preview Receipt"))
      ->setObjectName(QStringLiteral("PreviewReceipt1"));
  tbbtnSelectedPaymt->setMenu(pmnuSelPaymt);
  tbbtnSelectedPaymt->setPopupMode(QToolButton::InstantPopup);
  tbbtnAllPayments = button("tbbtnAllPayments", "All Payments");
  pmnuAllPaymts = new QMenu(this);
  pmnuAllPaymts->setObjectName(QStringLiteral("pmnuAllPaymts"));
  pmnuAllPaymts->addAction(QStringLiteral("Create All Receipts"))
      ->setObjectName(QStringLiteral("miCreateAllReceipts"));
  pmnuAllPaymts->addAction(QStringLiteral("Print/Email All Receipts"))
      ->setObjectName(QStringLiteral("miPrintAllReceipts"));
  tbbtnAllPayments->setMenu(pmnuAllPaymts);
  tbbtnAllPayments->setPopupMode(QToolButton::InstantPopup);

  tbtnAddPaymt = button("tbtnAddPaymt", "Add");
  tbtnAddPaymt->setEnabled(false);
  tbtnEditPaymt = button("tbtnEditPaymt", "Edit..");
  tbtnDelete = button("tbtnDelete", "Delete");
  tbtnDetails = button("tbtnDetails", "Details");
  tbtnDetails->setCheckable(true);
  tbtnImportBPAY = button("tbtnImportBPAY", "Import ...");
  tbtnExport = button("tbtnExport", "Export ...");

  lvwPayments = new QTreeView(this);
  lvwPayments->setObjectName(QStringLiteral("lvwPayments"));
  lvwPayments->setRootIsDecorated(false);
  lvwPayments->setUniformRowHeights(true);
  lvwPayments->setItemsExpandable(false);
  lvwPayments->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwPayments->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwPayments->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwPayments->header()->setStretchLastSection(false);
  lvwPayments->header()->setSectionsClickable(true);
  lvwPayments->header()->setSectionsMovable(false);
  lvwPayments->setModel(model_);

  StatusBarPro1 = new TStatusBarPro(this);
  StatusBarPro1->setObjectName(QStringLiteral("StatusBarPro1"));
  const char* const panelTexts[] = {"(0)",        "Cash: $0.00", "Cheq: $0.00", "Card: $0.00",
                                    "EFT: $0.00", "BPAY: $0.00", "BANK: $0.00", "Total: $0.00"};
  // ShowTotals writes these panels by index: 0 is the row count, 1 to 6 the modes, 7 the total.
  for (int i = 0; i < 8; ++i) {
    TStatusPanelPro* panel = StatusBarPro1->Panels().Add();
    panel->SetText(QString::fromLatin1(panelTexts[i]));
    panel->SetAutoSize(true);
    if (i == 0 || i == 7) {
      QFont bold = StatusBarPro1->font();
      bold.setBold(true);
      panel->SetFont(bold);
    }
  }

  auto* top = new QHBoxLayout;
  top->addLayout(group("Batch", {cboBatches, tbtnCloseList, tbtnPrintList}));
  top->addSpacing(16);
  top->addLayout(group("Receipts", {tbbtnSelectedPaymt, tbbtnAllPayments}));
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(group("Payments", {tbtnAddPaymt, tbtnEditPaymt, tbtnDelete, tbtnDetails,
                                       tbtnImportBPAY, tbtnExport}));
  bottom->addStretch();
  // static_cast checks nothing, so the layout set by TPageFrame has to stay a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(top);
  layout->addWidget(lvwPayments, 1);
  layout->addLayout(bottom);
  layout->addWidget(StatusBarPro1);

  auto guarded = [this](void (TPaymentsFrame::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  // activated is sent for a choice by the user and not for setCurrentIndex, so WMBatchesLoaded can
  // select an item without starting a second load.
  connect(cboBatches, &QComboBox::activated, this,
          [this](int index) { Guarded([&] { cboBatchesSelect(index); }); });
  connect(lvwPayments->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { lvwPaymentsColumnClick(column); });
  connect(tbtnDetails, &QToolButton::clicked, this, [this] { tbtnDetailsClick(); });
  connect(tbtnAddPaymt, &QToolButton::clicked, this, guarded(&TPaymentsFrame::tbtnAddPaymtClick));
  connect(tbtnEditPaymt, &QToolButton::clicked, this, guarded(&TPaymentsFrame::tbtnEditPaymtClick));
  connect(tbtnDelete, &QToolButton::clicked, this, guarded(&TPaymentsFrame::tbtnDeleteClick));
  connect(tbtnCloseList, &QToolButton::clicked, this, guarded(&TPaymentsFrame::tbtnCloseListClick));
  connect(tbtnPrintList, &QToolButton::clicked, this, guarded(&TPaymentsFrame::tbtnPrintListClick));
  connect(tbtnImportBPAY, &QToolButton::clicked, this,
          guarded(&TPaymentsFrame::tbtnImportBPAYClick));
  ConnectReceiptCommands();
}

TPaymentsFrame::~TPaymentsFrame() {
  // Raised first, so that the model answers nothing while the page is taken apart.
  Destroying = true;
  // The loads report to the page: none may outlive it.
  for (const auto& load : loads_) {
    load->Terminate();
  }
  loads_.clear();
  if (namesThread_) {
    // Cut off first, so that a finished signal cannot reach NamesDone on a page that is going.
    namesThread_->disconnect(this);
    namesThread_.reset();
  }
  qApp->removeEventFilter(this);
}

QWidget* TPaymentsFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

void TPaymentsFrame::SetScale(int numerator) {
  TPageFrame::SetScale(numerator);
  if (numerator != 10) {
    ScaleListViewColumns(lvwPayments, numerator, 10);
  }
}

// Until the names are loaded, or for a family not among them, the number stands in: 1234 shows as
// #1234.
std::string TPaymentsFrame::FamilyName(int32_t parentID) const {
  const int index = NamesLoaded ? AccountNames->IndexOfParent(parentID) : -1;
  return index >= 0 ? AccountNames->Items(index)->Name : Format("#%d", parentID);
}

// Gives a pointer into the list, valid while that list holds the item, or null. Callers use it to
// find a payment again after an event loop may have replaced the list.
TPaymentItem* TPaymentsFrame::FindPayment(int32_t parentID, int32_t entryLT) const {
  const auto found = std::find_if(Payments->begin(), Payments->end(), [&](const TPaymentItem* p) {
    return p->ParentID == parentID && p->EntryLT == entryLT;
  });
  return found == Payments->end() ? nullptr : *found;
}

TPaymentItem* TPaymentsFrame::SelectedPayment() const {
  const QModelIndexList rows = lvwPayments->selectionModel()->selectedRows();
  if (rows.isEmpty() || rows.front().row() >= Payments->Count()) {
    return nullptr;
  }
  return Payments->Items(rows.front().row());
}

void TPaymentsFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // Lowering this makes LoadPayments return until new batch times have come, so a page shown
  // meanwhile does not load with old ones.
  BatchesLoaded = false;
  BatchTimes.Clear();
  cboBatches->clear();
  Payments->Clear();
  model_->SetItemCount(0);
  ActiveParents->Clear();
  if (NamesLoaded) {
    // Payments refers to the names, so it lets go of them before they are freed.
    Payments->SetAccountNames(nullptr);
    AccountNames.reset();
    NamesLoaded = false;
  }
  PaymentsPending = false;
  StartLoad(std::make_unique<TPaymentBatchesThread>(gateway_), &TPaymentsFrame::BatchesDone);
  namesThread_ = std::make_unique<TAccountNamesThread>(gateway_);
  namesThread_->ActiveOnly = false;
  connect(namesThread_.get(), &QThread::finished, this, [this] { NamesDone(); });
  namesThread_->start();
  StartLoad(std::make_unique<TActiveParentsThread>(gateway_), &TPaymentsFrame::ActiveParentsDone);
}

// Keeps a running load in loads_ and calls done on the page's thread when it has ended. done is
// called after an error as well, so that PaymentsDone can lower LoadingPayments; each handler has
// to cope with a load that has no result.
void TPaymentsFrame::StartLoad(std::unique_ptr<TLoadThread> load,
                               void (TPaymentsFrame::*done)(TLoadThread&)) {
  TLoadThread* raw = load.get();
  loads_.push_back(std::move(load));
  connect(
      raw, &TLoadThread::finished, this,
      [this, raw, done] {
        const auto it = std::find_if(loads_.begin(), loads_.end(),
                                     [raw](const auto& running) { return running.get() == raw; });
        if (it == loads_.end()) {
          return;
        }
        // Taken out of the vector before done runs, because done may start another load, and its
        // push_back could make the iterator invalid.
        const std::unique_ptr<TLoadThread> ended = std::move(*it);
        loads_.erase(it);
        // finished is sent a little before the thread itself ends, and a QThread must not be
        // destroyed while running.
        ended->wait();
        if (ended->Error) {
          ShowLoadError(ended->ErrorText);
        }
        Guarded([&] { (this->*done)(*ended); });
      },
      Qt::QueuedConnection);
  raw->start();
}

void TPaymentsFrame::ShowLoadError(const std::string& text) {
  ErrorText = text;
  PostMessage(WindowHandle(this), WM_PAYMENTSERROR);
}

void TPaymentsFrame::BatchesDone(TLoadThread& load) {
  if (std::unique_ptr<TIntegerList> list = static_cast<TPaymentBatchesThread&>(load).TakeList()) {
    BatchTimes.Clear();
    for (int i = 0; i < list->Count(); ++i) {
      BatchTimes.Add((*list)[i]);
    }
    PostMessage(WindowHandle(this), WM_BATCHESLOADED);
  }
}

void TPaymentsFrame::ActiveParentsDone(TLoadThread& load) {
  // Filled in place: an open payment dialog may be reading the list.
  if (std::unique_ptr<TIntegerList> list = static_cast<TActiveParentsThread&>(load).TakeList()) {
    ActiveParents->SetSorted(false);
    ActiveParents->Clear();
    for (int i = 0; i < list->Count(); ++i) {
      ActiveParents->Add((*list)[i]);
    }
    ActiveParents->SetSorted(true);
  }
}

void TPaymentsFrame::NamesDone() {
  // Moving the thread out empties namesThread_, so the destructor no longer deals with it, and a
  // late second call finds nothing and returns.
  const std::unique_ptr<TAccountNamesThread> thread = std::move(namesThread_);
  if (!thread) {
    return;
  }
  thread->wait();
  if (thread->Failed()) {
    ShowLoadError(thread->ErrorText());
    return;
  }
  AccountNames = thread->TakeNames();
  AccountNames->SetCompare(&TAccountNamesList::CompareByParentID);
  NamesLoaded = true;
  // The payments came first and were waiting for the names; PaymentsDone left the showing to this
  // method.
  if (PaymentsPending) {
    PaymentsPending = false;
    Payments->SetAccountNames(AccountNames.get());
    ShowIndex = -1;
    SortColumn = 0;
    PostMessage(WindowHandle(this), WM_SHOWPAYMENTS);
  }
}

// One load runs at a time. A call made during a load does nothing by itself: PaymentsDone sees
// that the batch has changed and starts again.
void TPaymentsFrame::LoadPayments() {
  if (!BatchesLoaded || LoadingPayments) {
    return;
  }
  LoadingPayments = true;
  StartLoad(
      std::make_unique<TPaymentsListThread>(
          gateway_, PaymentsListSql(GetBatchWindow(BatchTimes, SelectedBatch)), SelectedBatch),
      &TPaymentsFrame::PaymentsDone);
}

void TPaymentsFrame::PaymentsDone(TLoadThread& load) {
  // Lowered before the error check; otherwise one failed load would block all later ones.
  LoadingPayments = false;
  auto& thread = static_cast<TPaymentsListThread&>(load);
  if (thread.Error) {
    return;
  }
  // If batch 3 was loading when the user chose 5, the choice started nothing; here 3 differs from
  // 5, so the result is dropped and batch 5 is loaded.
  if (thread.BatchIndex != SelectedBatch) {
    LoadPayments();
    return;
  }
  // The old list is freed with this assignment, so the model is emptied at once; the rows come
  // back in WMShowPayments.
  Payments = thread.TakeResult();
  model_->SetItemCount(0);
  if (!NamesLoaded) {
    PaymentsPending = true;
    return;
  }
  Payments->SetAccountNames(AccountNames.get());
  // -1 asks for a scroll to the last row instead of a selected one; 0 is the column that a fresh
  // list is taken to be sorted by.
  ShowIndex = -1;
  SortColumn = 0;
  PostMessage(WindowHandle(this), WM_SHOWPAYMENTS);
}

// Messages the page posts to itself come in here once the posting code has returned to the event
// loop; messages not named here go to the base class.
bool TPaymentsFrame::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    switch (message->Msg()) {
      case WM_BATCHESLOADED:
        Guarded([this] { WMBatchesLoaded(); });
        return true;
      case WM_PAYMENTSERROR:
        WMShowError();
        return true;
      case WM_SHOWPAYMENTS:
        WMShowPayments();
        return true;
      case WM_RECEIPTINGDONE:
        Guarded([&] { WMReceiptingDone(message->WParam() != 0); });
        return true;
      case WM_RECEIPTSEMAILED:
        Guarded([&] { WMReceiptsEmailed(message->WParam() != 0); });
        return true;
      default:
        break;
    }
  }
  return TPageFrame::event(event);
}

void TPaymentsFrame::WMShowError() {
  // The box runs its own event loop, in which another error message can arrive; that one returns
  // here instead of opening a second box.
  if (ErrorShowing) {
    return;
  }
  ErrorShowing = true;
  QApplication::restoreOverrideCursor();
  MessageBox(OwnerWidget(), ErrorText, "Error", MB_OK | MB_ICONERROR);
  ErrorShowing = false;
}

void TPaymentsFrame::AddBatchItem(int index, int32_t closingTime) {
  cboBatches->insertItem(index, Q(LongTimeToText(closingTime)), closingTime);
}

void TPaymentsFrame::WMBatchesLoaded() {
  cboBatches->clear();
  for (int i = 0; i < BatchTimes.Count(); ++i) {
    AddBatchItem(i, BatchTimes[i]);
  }
  // The open batch comes last and carries no closing time. With 4 closed batches their items are 0
  // to 3 and the open one is 4, the same as BatchTimes.Count(), which ApplyEnableRules relies on.
  cboBatches->addItem(QStringLiteral("(current)"));
  SelectedBatch = cboBatches->count() - 1;
  cboBatches->setCurrentIndex(SelectedBatch);
  BatchesLoaded = true;
  LoadPayments();
}

void TPaymentsFrame::cboBatchesSelect(int index) {
  SelectedBatch = index;
  LoadPayments();
}

void TPaymentsFrame::PageShowing(bool showing) {
  TPageFrame::PageShowing(showing);
  if (showing) {
    qApp->installEventFilter(this);
    LoadPayments();
  } else {
    qApp->removeEventFilter(this);
  }
}

bool TPaymentsFrame::eventFilter(QObject* watched, QEvent* event) {
  // The host form's key preview: Enter anywhere on the form adds a payment.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The filter sits on the application and sees the keys of every window, so the key must belong
    // to this page's window with no modal dialog open: Enter in the payment dialog must not open
    // another one. Qt hands a key to the native window object before the widget, and the
    // isWidgetType test passes that one by.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        tbtnAddPaymt->isEnabled() && isVisible() &&
        static_cast<QWidget*>(watched)->window() == window() &&
        !QApplication::activeModalWidget()) {
      tbtnAddPaymt->click();
      // Swallows the key, so that a focused button or edit field does not act on it too.
      return true;
    }
  }
  return TPageFrame::eventFilter(watched, event);
}

// Brings a changed list into the view. The count is set first, since ShowPayment needs it to make
// a valid index; widths, totals and buttons follow from the new rows.
void TPaymentsFrame::WMShowPayments() {
  lvwPayments->clearSelection();
  model_->SetItemCount(Payments->Count());
  if (Payments->Count() > 0) {
    if (ShowIndex < 0) {
      lvwPayments->scrollTo(model_->index(Payments->Count() - 1, 0));
    } else {
      ShowPayment(ShowIndex);
    }
  }
  AutoSizeListViewColumns(lvwPayments);
  lvwPayments->viewport()->update();
  ShowTotals();
  ApplyEnableRules();
}

void TPaymentsFrame::ShowPayment(int index) {
  const QModelIndex row = model_->index(index, 0);
  lvwPayments->scrollTo(row);
  lvwPayments->selectionModel()->select(
      row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvwPayments->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
}

void TPaymentsFrame::ShowTotals() {
  Currency totals[kPaymentModeCount + 1];
  Currency total;
  for (const TPaymentItem* item : *Payments) {
    // Counted whatever its mode, so the total can differ from the sum of the six panels.
    total += item->Amount;
    if (item->Mode >= 1 && item->Mode <= kPaymentModeCount) {
      totals[item->Mode] += item->Amount;
    }
  }
  // The sign is dropped from the finished sum, not from each amount: -50 and 20 in one mode add up
  // to -30 and show as $30.00.
  auto absolute = [](Currency amount) { return amount < Currency() ? -amount : amount; };
  TStatusPanelsPro& panels = StatusBarPro1->Panels();
  panels.Items(0)->SetText(Q(Format("(%d)", Payments->Count())));
  for (int i = 0; i < 6; ++i) {
    panels.Items(i + 1)->SetText(
        Q(kTotalCaptions[i] + MoneyText(absolute(totals[kTotalModes[i]]))));
  }
  panels.Items(7)->SetText(Q("Total: " + MoneyText(absolute(total))));
}

// With 4 closed batches, selection 4 is the open one, and Add and Close List are on. Selection 3
// is the batch closed last: Add is off and the button offers to unclose it. For 0 to 2 both are
// off. With no closed batch, whatever is selected counts as open.
void TPaymentsFrame::ApplyEnableRules() {
  const int n = BatchTimes.Count();
  const bool current = n == 0 || SelectedBatch >= n;
  const bool lastClosed = !current && SelectedBatch == n - 1;
  tbtnAddPaymt->setEnabled(current);
  tbtnCloseList->setEnabled(current || lastClosed);
  tbtnCloseList->setText(lastClosed ? QStringLiteral("Unclose") : QStringLiteral("Close List"));
  tbtnCloseList->setToolTip(lastClosed
                                ? QStringLiteral("Unclose enables edits and deletion of payments")
                                : QStringLiteral("Close off batch"));
}

void TPaymentsFrame::lvwPaymentsColumnClick(int column) {
  // A second click on the same column does not reverse the order, and columns after Amount do not
  // sort.
  if (column == SortColumn || column > 3) {
    return;
  }
  // Remembered by pointer, since its row number changes with the order; the new row is looked up
  // and selected afterwards.
  TPaymentItem* selected = SelectedPayment();
  Payments->SetSortOrder(column + 1);
  SortColumn = column;
  model_->Repaint();
  if (selected) {
    ShowPayment(Payments->IndexOf(selected));
  }
}

// A width of 0 hides a column. Details and the receipt columns take turns: column 7 gets
// kReceiptWidths[1], 67, when Details closes.
void TPaymentsFrame::tbtnDetailsClick() {
  if (tbtnDetails->isChecked()) {
    lvwPayments->setColumnWidth(5, kDetailsWidth);
    for (int column = 6; column <= 8; ++column) {
      lvwPayments->setColumnWidth(column, 0);
    }
  } else {
    lvwPayments->setColumnWidth(5, 0);
    for (int column = 6; column <= 8; ++column) {
      lvwPayments->setColumnWidth(column, kReceiptWidths[column - 6]);
    }
  }
}

// Needs AccountNames loaded. The dialog gets a second list over the same TAccountName objects,
// ordered by name, so that the page's own list keeps the order by parent that NamesDone gave it.
int TPaymentsFrame::ShowPaymentDlg(TAddPaymentParams& params) {
  TAccountNamesList byName(false);
  for (TAccountName* family : *AccountNames) {
    byName.Add(family);
  }
  byName.SetCompare(&TAccountNamesList::CompareByName);
  // Points to a local list, so callers must not use params.AccountNames after this returns.
  params.AccountNames = &byName;
  params.ActiveParents = ActiveParents.get();
  return ScaleNum > 12 ? ShowAddPaymentDlg13(OwnerWidget(), gateway_, params)
                       : ShowAddPaymentDlg(OwnerWidget(), gateway_, params);
}

void TPaymentsFrame::tbtnAddPaymtClick() {
  if (!NamesLoaded) {
    return;
  }
  // A payment entered now would lie before the last closing time, and so belong to a closed batch,
  // not the current one.
  if (BatchTimes.Count() > 0 && gateway_.ServerLongTime() < BatchTimes[BatchTimes.Count() - 1]) {
    MessageBox(OwnerWidget(),
               "The current batch starts later than the current time on this machine.\r\n\r\n"
               "Either correct the system time on this computer or, if it is already the\r\n"
               "correct time, then \"unclose\" the most recently closed batch prior to\r\nthe "
               "current batch.",
               "Time Mismatch", MB_OK | MB_ICONWARNING);
    return;
  }
  TAddPaymentParams params;
  // Offers the date of the last payment added from this page, so a run of payments with one date
  // needs it typed once; 0 means none yet.
  params.DatePaid = LastDatePaid != 0 ? LastDatePaid : gateway_.ServerDate();
  if (ShowPaymentDlg(params) != 1) {
    return;
  }
  LastDatePaid = params.DatePaid;
  // Stored on the server first: if this throws, the list gains no row.
  gateway_.AddPayment(NewPaymentOf(params));

  auto item = std::make_unique<TPaymentItem>();
  item->ParentID = params.ParentID;
  item->EntryLT = DateTimeToLongTime(gateway_.ServerLongTimeAsDateTime());
  // The server keys a second payment of the family within one second at
  // its next free second; the list follows it.
  while (FindPayment(item->ParentID, item->EntryLT)) {
    ++item->EntryLT;
  }
  item->Amount = params.Amount;
  item->DatePaid = params.DatePaid;
  item->Mode = params.Mode;
  item->Details = params.Details;
  item->ReceiptTo = params.ReceiptTo;
  ShowIndex = Payments->Add(std::move(item));
  PostMessage(WindowHandle(this), WM_SHOWPAYMENTS);
}

void TPaymentsFrame::tbtnImportBPAYClick() {
  if (ImportBPAYFile(OwnerWidget(), gateway_)) {
    LoadPayments();
  }
}

void TPaymentsFrame::tbtnEditPaymtClick() {
  TPaymentItem* payment = SelectedPayment();
  if (!payment) {
    MessageBox(OwnerWidget(), "Click on the payment you want to edit.", "No Payment Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  if (IsDirectDebitMode(payment->Mode)) {
    MessageBox(OwnerWidget(),
               "You cannot edit a payment that has been imported by the software,\r\nor has been "
               "generated by the software ie. DDBT/DCRD for Ezidebit.",
               "Cannot Edit Automatic Payment", MB_OK | MB_ICONWARNING);
    return;
  }
  // An invoice issued after the payment was entered counts as acknowledging it. The result goes to
  // the dialog as AmountDateLocked.
  const bool acknowledged =
      gateway_.GetRecordset(Format(kAcknowledgedSql, Literal(payment->EntryLT), payment->ParentID))
          ->RecordCount() > 0;
  if (acknowledged &&
      MessageBox(OwnerWidget(),
                 "This payment has been acknowledged on an invoice. Only\r\nminimal changes to the "
                 "payment details will be allowed so\r\nthat the invoice details remain "
                 "correct.\r\n\r\nIf you need to alter the amount paid you could either:\r\na) "
                 "delete the invoice and subsequent invoices first, or\r\nb) enter a new reversing "
                 "amount, or an extra amount,\r\nto vary the amount shown here.",
                 "Minimal Changes Allowed", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
    return;
  }
  // The dialog runs an event loop in which a finished load can replace Payments and free the item.
  // The copy keeps the key for finding it again, and stands in for it if it is no longer listed,
  // so the change still goes to the server.
  TPaymentItem original = *payment;
  TAddPaymentParams params;
  params.ParentID = payment->ParentID;
  params.DatePaid = payment->DatePaid;
  params.Amount = payment->Amount;
  params.AmountValid = true;
  params.Mode = payment->Mode;
  params.ReceiptTo = payment->ReceiptTo;
  params.Details = payment->Details;
  params.IsEdit = true;
  params.AmountDateLocked = acknowledged;
  params.Deposit = payment->Deposit;
  if (ShowPaymentDlg(params) != 1) {
    return;
  }
  TPaymentItem* listed = FindPayment(original.ParentID, original.EntryLT);
  payment = listed ? listed : &original;
  if (params.DatePaid != payment->DatePaid) {
    const int32_t entryDay = DayOfLongTime(payment->EntryLT);
    // Tested just when the date was changed. For entry day 100, days 70 to 100 pass; 69 and 101
    // are refused, unless the date equals the one from GetBackdatePass.
    const int32_t daysBefore = entryDay - params.DatePaid;
    if ((daysBefore < 0 || daysBefore > 30) && params.DatePaid != gateway_.GetBackdatePass()) {
      MessageBox(OwnerWidget(),
                 "Payment must not be later than, or more than 30 days\r\nearlier than, the date "
                 "that the payment was entered.",
                 "Date Paid Out of Range", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  std::vector<std::string> changes;
  std::string reason;
  const bool amountChanged = params.Amount != payment->Amount;
  if (amountChanged) {
    // Built before payment->Amount is overwritten, since it quotes the old amount.
    reason = Format("Amount changed from %s to %s", MoneyText(payment->Amount),
                    MoneyText(params.Amount));
    // Plain CurrToStr here: the currency sign of MoneyText would not be valid in the SQL.
    changes.push_back(Format("%s = %s", "Amount", CurrToStr(params.Amount)));
    payment->Amount = params.Amount;
  }
  if (params.DatePaid != payment->DatePaid) {
    changes.push_back(Format("%s = %d", "DatePaid", params.DatePaid));
    payment->DatePaid = params.DatePaid;
  }
  if (params.Mode != payment->Mode) {
    changes.push_back(Format("%s = %d", "Mode", static_cast<int>(params.Mode)));
    payment->Mode = params.Mode;
  }
  if (params.Details != payment->Details) {
    changes.push_back(Format("%s = %s", "Details", QuotedStrOrNull(params.Details)));
    payment->Details = params.Details;
  }
  if (params.ReceiptTo != payment->ReceiptTo) {
    changes.push_back(Format("%s = %s", "ReceiptTo", QuotedStrOrNull(params.ReceiptTo)));
    payment->ReceiptTo = params.ReceiptTo;
  }
  if (params.Deposit != payment->Deposit) {
    changes.push_back(Format("%s = %s", "Deposit", params.Deposit ? "True" : "False"));
    payment->Deposit = params.Deposit;
  }
  if (changes.empty()) {
    return;
  }
  // A new amount of 25 and a new mode of 2 give "Amount = 25, Mode = 2"; unchanged fields are left
  // out of the statement.
  std::string set;
  for (const std::string& change : changes) {
    set += (set.empty() ? "" : ", ") + change;
  }
  gateway_.ExecuteSQL(Format(kUpdatePaymentSql, set, payment->ParentID, Literal(payment->EntryLT)));
  if (amountChanged) {
    gateway_.CancelParentReceiptsPaymtDate(payment->ParentID, payment->EntryLT, reason);
    // Marks the listed receipts of the family from this payment onwards, so that the model strikes
    // them out without a reload.
    for (TPaymentItem* item : *Payments) {
      if (item->ParentID == payment->ParentID && item->HasReceipt &&
          item->EntryLT >= payment->EntryLT) {
        item->Cancelled = true;
      }
    }
  }
  ShowIndex = listed ? Payments->IndexOf(listed) : -1;
  PostMessage(WindowHandle(this), WM_SHOWPAYMENTS);
}

void TPaymentsFrame::tbtnDeleteClick() {
  TPaymentItem* payment = SelectedPayment();
  if (!payment) {
    MessageBox(OwnerWidget(), "Click on the payment you want to delete.", "No Payment Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  if (IsDirectDebitMode(payment->Mode)) {
    MessageBox(OwnerWidget(),
               "You cannot delete an automatic payment that has been imported\r\nby the software "
               "(BPAY), or has been generated by the software.",
               "Cannot Delete Automatic Payment", MB_OK | MB_ICONWARNING);
    return;
  }
  if (MessageBox(OwnerWidget(),
                 Format("Delete the following payment?\r\n\r\n%s\r\nDate Paid: %s\r\nAmount: %s",
                        FamilyName(payment->ParentID), DayNoToText(payment->DatePaid),
                        MoneyText(payment->Amount)),
                 "Confirm Delete Payment", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return;
  }
  // The key is copied because the item may be gone by the time it is looked up again.
  const int32_t parentID = payment->ParentID;
  const int32_t entryLT = payment->EntryLT;
  gateway_.DeletePaymentLT(parentID, entryLT);
  lvwPayments->clearSelection();
  QCoreApplication::processEvents();
  // processEvents can run a handler that replaces the list, so the payment is looked up afresh; if
  // it is gone, there is nothing to remove.
  if (TPaymentItem* listed = FindPayment(parentID, entryLT)) {
    Payments->Remove(listed);
  }
  ShowIndex = -1;
  PostMessage(WindowHandle(this), WM_SHOWPAYMENTS);
}

}  // namespace qb
