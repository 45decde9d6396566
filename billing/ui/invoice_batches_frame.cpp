/*
 * Lists invoice batches and turns button clicks into dialogs, SQL statements and gateway calls.
 * Activate loads the batches, the slip choice and the attachment names; each row carries just a
 * close date, by which SelectedBatch finds its batch in Batches, so rows and list have to stay in
 * step. A new batch is made asynchronously: btnNewInvBatchClick sets Running and starts a
 * TProgressBarForm, and WM_INVOICINGDONE later reaches event, whose WMInvoicingDone frees the
 * form, reloads the list and clears Running. Viewing a batch puts a TInvPrintListFrame in this
 * page's tab and posts a request to free the page.
 */
#include "billing/ui/invoice_batches_frame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "billing/close_date.h"
#include "billing/invoice_attachments.h"
#include "billing/ui/debit_date_dlg.h"
#include "billing/ui/inv_close_date_dlg.h"
#include "billing/ui/inv_print_list_frame.h"
#include "billing/ui/progress_bar_form.h"
#include "core/day_numbers.h"
#include "core/file_utils.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/beep.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/file_dialogs.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/page_control.h"

namespace qb {

namespace {

constexpr int kInvoiceBatchesTag = 6;
constexpr int kColumnWidth = 90;
// Position of BPAY among the radio buttons, counted from 0; the stored PaymentSlipOption is one
// higher, 3.
constexpr int kBPAYIndex = 2;
constexpr int kAttachmentsHeight = 90;

// "You must enter your service's BPAY Biller Code ..." under "No Biller Code Entered".
constexpr int kStrNoBillerText = 70541;
constexpr int kStrNoBillerCaption = 70542;

constexpr const char* kSlipOptionsSql = "SELECT PaymentSlipOption, BPAYBiller FROM [User Details];";
constexpr const char* kInvoiceFlagsSql = "SELECT Reminders, OverrideInterval FROM [User Details];";
// Asks whether a payment with status W has a debit date before the given day number. Selecting
// from [User Details] gives the Exists result a row to come back in.
constexpr const char* kSentEzidebitSql =
    "SELECT Exists (SELECT * FROM Ezidebit WHERE (((Ezidebit.DebitDate)<%d) AND "
    "((Ezidebit.Status)='W'))) AS HasSent FROM [User Details];";
constexpr const char* kSentEzidebitText =
    "There are Ezidebit payments whose status is still \"SENT\" even\r\nthough their Debit Date "
    "has already past.\r\n\r\nUse Pelvoro to query these payments so the amounts are\r\n"
    "creditted to the accounts before doing a new invoice batch.";
constexpr const char* kSetRemindersSql = "UPDATE [User Details] SET Reminders = %s;";
constexpr const char* kSetOverrideIntervalSql = "UPDATE [User Details] SET OverrideInterval = %s;";
constexpr const char* kSetSlipOptionSql = "UPDATE [User Details] SET PaymentSlipOption = %d;";

constexpr const char* kDeleteDebitDateSql =
    "DELETE FROM InvoiceDebitDates\r\nWHERE ((InvoiceDebitDates.CloseDate)=%d);";
// Takes the new debit date first and the close date second, the reverse of the insert below, which
// names no columns and so follows their order in the table.
constexpr const char* kUpdateDebitDateSql =
    "UPDATE InvoiceDebitDates SET DebitDate = %d\r\nWHERE ((InvoiceDebitDates.CloseDate)=%d);";
constexpr const char* kInsertDebitDateSql = "INSERT INTO InvoiceDebitDates VALUES (%d, %d);";
// The arguments are the new debit date, the close date and the old debit date. Payments move only
// if they have status U and still carry the old date; the rest of the batch keeps its dates.
constexpr const char* kMoveEzidebitSql =
    "UPDATE Ezidebit SET DebitDate = %d\r\nWHERE (((Ezidebit.BatchDate)=%d) AND "
    "((Ezidebit.Status)='U') AND ((Ezidebit.DebitDate)=%d));";

constexpr const char* kBatchEzidebitSql =
    "SELECT Exists (SELECT * FROM Ezidebit WHERE ((Ezidebit.BatchDate)=%d)) AS HasEzidebit FROM "
    "[User Details];";
// Cancelled invoices are left out, so deleting a batch does not pass them to DeleteInvoice.
constexpr const char* kBatchInvoicesSql =
    "SELECT InvoiceNo FROM Invoices\r\nWHERE (((Invoices.CloseDate)=%d) AND "
    "((Invoices.Cancelled)=False));";

// Spelled as SQL literals, since the result goes unquoted into the UPDATE statements above.
const char* BoolText(bool value) {
  return value ? "True" : "False";
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A day number as the debit-date form's "99/99/0000" edits take it.
QString MaskEditDate(int32_t dayNo) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(dayNo, year, month, day);
  // Zero padding fills every position of the mask: 5 March 2024 becomes 05/03/2024.
  return QString::asprintf("%02d/%02d/%04d", day, month, year);
}

// The one row of a [User Details] query.
std::unique_ptr<Recordset> UserDetails(TVyDataModule& gateway, const std::string& sql) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  // An empty result is returned as it is, so callers test Eof before they read a field.
  if (rs->RecordCount() > 0) {
    rs->MoveFirst();
  }
  return rs;
}

bool ReadExists(TVyDataModule& gateway, const std::string& sql, const char* field) {
  const std::unique_ptr<Recordset> rs = UserDetails(gateway, sql);
  // No row counts as false; Eof is tested first so that the field is not read without a row.
  return !rs->Eof() && rs->Fields()[field].AsBoolean();
}

}  // namespace

TInvoiceBatchesFrame::TInvoiceBatchesFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("InvoiceBatchesFrame"));
  Tag = kInvoiceBatchesTag;
  lblCaption->setText(QStringLiteral("Invoice Batches"));

  lvwInvBatches = new QTreeWidget(this);
  lvwInvBatches->setObjectName(QStringLiteral("lvwInvBatches"));
  lvwInvBatches->setRootIsDecorated(false);
  lvwInvBatches->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwInvBatches->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwInvBatches->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwInvBatches->header()->setStretchLastSection(false);
  lvwInvBatches->setHeaderLabels({QStringLiteral("Close Date"), QStringLiteral("Printed"),
                                  QStringLiteral("Unprinted"), QStringLiteral("Debit Date")});
  const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter,
                                      Qt::AlignRight};
  for (int column = 0; column < 4; ++column) {
    lvwInvBatches->setColumnWidth(column, kColumnWidth);
    lvwInvBatches->headerItem()->setTextAlignment(column, alignments[column] | Qt::AlignVCenter);
  }

  // The buttons start as children of the page. Qt gives them a new parent when their layout
  // belongs to another widget, as happens with the two attachment buttons.
  auto newButton = [this](const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  btnNewInvBatch = newButton("btnNewInvBatch", "New Batch");
  btnViewBatch = newButton("btnViewBatch", "View Batch");
  btnDebitDate = newButton("btnDebitDate", "Set Debit Date");
  btnDeleteBatch = newButton("btnDeleteBatch", "Delete Batch");

  rgCreditCard = new QGroupBox(QStringLiteral("Payment Slip"), this);
  rgCreditCard->setObjectName(QStringLiteral("rgCreditCard"));
  paymentSlips_ = new QButtonGroup(rgCreditCard);
  auto* slipLayout = new QVBoxLayout(rgCreditCard);
  // Ids run 0, 1, 2 in display order; rgCreditCardClick and SelectPaymentSlip both depend on that
  // order.
  int slipIndex = 0;
  for (const char* item : {"Standard", "Credit Card", "BPAY"}) {
    auto* radio = new QRadioButton(QString::fromLatin1(item), rgCreditCard);
    paymentSlips_->addButton(radio, slipIndex++);
    slipLayout->addWidget(radio);
  }

  auto* attachments = new QWidget(this);
  attachments->setObjectName(QStringLiteral("pnlAttachments"));
  auto* attachLabel = new QLabel(QStringLiteral("Attachments:"), attachments);
  lblDocCount = new QLabel(QStringLiteral("(0 docs)"), attachments);
  lblDocCount->setObjectName(QStringLiteral("lblDocCount"));
  lbxAttachments = new QListWidget(attachments);
  lbxAttachments->setObjectName(QStringLiteral("lbxAttachments"));
  lbxAttachments->setMaximumHeight(kAttachmentsHeight);
  attachLabel->setBuddy(lbxAttachments);
  btnAddAttach = newButton("btnAddAttach", "Add");
  btnDeleteAttach = newButton("btnDeleteAttach", "Delete");

  auto* attachHeader = new QHBoxLayout;
  attachHeader->addWidget(attachLabel);
  attachHeader->addWidget(lblDocCount);
  attachHeader->addStretch();
  auto* attachButtons = new QHBoxLayout;
  attachButtons->addWidget(btnAddAttach);
  attachButtons->addWidget(btnDeleteAttach);
  attachButtons->addStretch();
  auto* attachLayout = new QVBoxLayout(attachments);
  attachLayout->setContentsMargins(0, 0, 0, 0);
  attachLayout->addLayout(attachHeader);
  attachLayout->addWidget(lbxAttachments);
  attachLayout->addLayout(attachButtons);

  auto* commands = new QVBoxLayout;
  for (QPushButton* button : {btnNewInvBatch, btnViewBatch, btnDebitDate, btnDeleteBatch}) {
    commands->addWidget(button);
  }
  commands->addSpacing(12);
  commands->addWidget(rgCreditCard);
  commands->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(lvwInvBatches, 1);
  top->addLayout(commands);
  // The cast is unchecked: it relies on the base class having installed a QVBoxLayout, to which
  // the page's own parts are appended.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(top, 1);
  layout->addWidget(attachments);

  // Makes a slot that runs a handler inside Guarded. The handlers can throw, and Qt does not
  // support an exception leaving a slot.
  auto guarded = [this](void (TInvoiceBatchesFrame::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(btnNewInvBatch, &QPushButton::clicked, this,
          guarded(&TInvoiceBatchesFrame::btnNewInvBatchClick));
  connect(btnViewBatch, &QPushButton::clicked, this,
          guarded(&TInvoiceBatchesFrame::btnViewBatchClick));
  connect(btnDebitDate, &QPushButton::clicked, this,
          guarded(&TInvoiceBatchesFrame::btnDebitDateClick));
  connect(btnDeleteBatch, &QPushButton::clicked, this,
          guarded(&TInvoiceBatchesFrame::btnDeleteBatchClick));
  connect(btnAddAttach, &QPushButton::clicked, this,
          guarded(&TInvoiceBatchesFrame::btnAddAttachClick));
  connect(btnDeleteAttach, &QPushButton::clicked, this,
          guarded(&TInvoiceBatchesFrame::btnDeleteAttachClick));
  // idClicked follows clicks and not a button checked by code, so restoring the selection does not
  // write the option to the database.
  connect(paymentSlips_, &QButtonGroup::idClicked, this,
          [this](int index) { Guarded([&] { rgCreditCardClick(index); }); });
}

// Parent for the message boxes: the widget behind OwnerWnd when there is one, else this page's
// top-level window.
QWidget* TInvoiceBatchesFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

void TInvoiceBatchesFrame::ScaleForm(QWidget* form) const {
  // ScaleNum counts tenths, so 12 means 12/10 of the design size; 0 and 10 both leave the form as
  // built.
  if (ScaleNum != 0 && ScaleNum != 10) {
    ScaleWidget(form, ScaleNum, 10);
  }
}

void TInvoiceBatchesFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  LoadBatches();
  {
    // Has to come before SelectPaymentSlip, which works from the option read here. Without a [User
    // Details] row both fields keep the values they had.
    const std::unique_ptr<Recordset> rs = UserDetails(gateway_, kSlipOptionsSql);
    if (!rs->Eof()) {
      const Field& option = rs->Fields()["PaymentSlipOption"];
      // Null becomes 0, which SelectPaymentSlip shows as Standard.
      PaymentSlipOption = option.IsNull() ? 0 : option.AsInteger();
      HasBPAYBiller = !rs->Fields()["BPAYBiller"].IsNull();
    }
  }
  SelectPaymentSlip();
  lbxAttachments->clear();
  for (const std::string& name : ReadInvoiceAttachments(gateway_.DataID())) {
    lbxAttachments->addItem(Q(name));
  }
  ShowDocCount();
  ShowBatches();
}

void TInvoiceBatchesFrame::SetScale(int numerator) {
  TPageFrame::SetScale(numerator);
  // Column widths get their own scaling after the base class has done its part; 10 is the design
  // size and needs none.
  if (numerator != 10) {
    ScaleListViewColumns(lvwInvBatches, numerator, 10);
  }
}

void TInvoiceBatchesFrame::LoadBatches() {
  TWaitCursor wait;
  LoadInvoiceBatches(gateway_, Batches);
}

// Rebuilds the rows from Batches and selects the last one, whatever was selected before. Updates
// are off meanwhile so that a half-built list is not drawn.
void TInvoiceBatchesFrame::ShowBatches() {
  lvwInvBatches->setUpdatesEnabled(false);
  lvwInvBatches->clear();
  QTreeWidgetItem* last = nullptr;
  for (const TInvoiceBatch* batch : Batches) {
    last = new QTreeWidgetItem(
        lvwInvBatches, {Q(DayNoToText(batch->CloseDate)), QString::number(batch->PrintedCount),
                        QString::number(batch->UnprintedCount), Q(DayNoToText(batch->DebitDate))});
    // The key that SelectedBatch looks up; the row holds no pointer to the batch.
    last->setData(0, Qt::UserRole, batch->CloseDate);
    last->setTextAlignment(1, Qt::AlignCenter);
    last->setTextAlignment(2, Qt::AlignCenter);
    last->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (last) {
    lvwInvBatches->setCurrentItem(last);
    lvwInvBatches->scrollToItem(last);
  }
  lvwInvBatches->setUpdatesEnabled(true);
  RestoreDefaultCursor();
}

TInvoiceBatch* TInvoiceBatchesFrame::SelectedBatch() const {
  const QList<QTreeWidgetItem*> selected = lvwInvBatches->selectedItems();
  return selected.isEmpty() ? nullptr
                            : Batches.Find(selected.front()->data(0, Qt::UserRole).toInt());
}

// Maps the stored option to a button: 3 gives index 2, 2 gives index 1, and any other value, 0
// included, gives index 0.
void TInvoiceBatchesFrame::SelectPaymentSlip() {
  SetRadioIndexNoClick(paymentSlips_,
                       PaymentSlipOption == 3 ? kBPAYIndex : (PaymentSlipOption == 2 ? 1 : 0));
}

void TInvoiceBatchesFrame::btnViewBatchClick() {
  if (IsRepeatClick(btnViewBatch)) {
    return;
  }
  const TInvoiceBatch* batch = SelectedBatch();
  // The tab sheet is found through the parent, so it must be fetched before setParent below moves
  // the page to the host.
  auto* sheet = qobject_cast<TTabSheet*>(parentWidget());
  if (!batch || !sheet) {
    return;
  }
  QWidget* host = GetHostForm();
  auto* list = new TInvPrintListFrame(host, gateway_);
  // Out of the sheet, but still the host's until the main menu frees it.
  hide();
  setParent(host);
  ScaleForm(list);
  list->SetScale(ScaleNum);
  sheet->SetFrame(list);
  if (sheet->PageControl()) {
    sheet->PageControl()->SetSheetCaption(sheet, QStringLiteral("Invoice Print List"));
  }
  // The new frame starts with CloseDate 0, so it is told its batch before Activate runs. batch can
  // still be read because this page, which owns Batches, has not been freed yet.
  list->CloseDate = batch->CloseDate;
  list->Activate(OwnerWnd);
  // Posted rather than sent: the message is handled after this handler returns, so the page is not
  // deleted while its own code and the button's click are still running.
  PostMessage(OwnerWnd, WM_FREEFRAME, 0, static_cast<LPARAM>(WindowHandle(this)));
}

void TInvoiceBatchesFrame::btnNewInvBatchClick() {
  // Running stays true from the start of a run until its result box is closed, so a click handled
  // in between, for example by processEvents, cannot start a second run.
  if (IsRepeatClick(btnNewInvBatch) || Running) {
    return;
  }
  const int32_t today = gateway_.ServerDate();
  // The comparison is strict: a payment with status W and yesterday's debit date stops the run,
  // one dated today does not.
  if (ReadExists(gateway_, Format(kSentEzidebitSql, today), "HasSent")) {
    MessageBox(OwnerWidget(), kSentEzidebitText, "Unprocessed Ezidebit Payments", MB_ICONWARNING);
    return;
  }
  TInvCloseDateParams params;
  {
    const std::unique_ptr<Recordset> rs = UserDetails(gateway_, kInvoiceFlagsSql);
    if (!rs->Eof()) {
      params.Reminders = rs->Fields()["Reminders"].AsBoolean();
      params.OverrideInterval = rs->Fields()["OverrideInterval"].AsBoolean();
    }
  }
  // Kept to compare with what the dialog leaves in params, so that only a changed flag is written
  // back.
  const bool reminders = params.Reminders;
  const bool overrideInterval = params.OverrideInterval;
  // Just the dialog's starting value; the run uses the close date that params holds afterwards.
  params.CloseDate = CloseDateNearestSunday(today);
  if (!ShowInvCloseDateDlg(OwnerWidget(), params)) {
    return;
  }
  if (params.Reminders != reminders) {
    gateway_.ExecuteSQL(Format(kSetRemindersSql, BoolText(params.Reminders)));
  }
  if (params.OverrideInterval != overrideInterval) {
    gateway_.ExecuteSQL(Format(kSetOverrideIntervalSql, BoolText(params.OverrideInterval)));
  }
  auto form = std::make_unique<TProgressBarForm>(GetHostForm(), gateway_);
  ScaleForm(form.get());
  // Set before events are processed, since a click handled there would otherwise pass the check at
  // the top.
  Running = true;
  // Names this page as the window to notify. It is set before the run starts so that the end of
  // the run can reach event.
  form->NotifyWnd = WindowHandle(this);
  form->show();
  QCoreApplication::processEvents();
  // If starting throws, the unique_ptr destroys the form during unwinding, and Running is cleared
  // so that New Batch works again.
  try {
    form->StartInvoicing(params.CloseDate, params.OverrideInterval, params.Reminders, true);
  } catch (...) {
    Running = false;
    throw;
  }
  // From here the form lives on after this handler returns, until WMInvoicingDone deletes it.
  ProgressForm = form.release();
}

void TInvoiceBatchesFrame::WMInvoicingDone(bool succeeded) {
  int count = 0;
  std::string errorText;
  // Count and ErrorText live in the form, so they are copied before it is deleted; the deletion
  // also sets the QPointer to null. If the form is already gone, the count stays 0 and the error
  // text empty.
  if (ProgressForm) {
    count = ProgressForm->Count;
    errorText = ProgressForm->ErrorText;
    delete ProgressForm.data();
  }
  try {
    QCoreApplication::processEvents();
    if (succeeded) {
      LoadBatches();
      ShowBatches();
      QCoreApplication::processEvents();
      MessageBox(OwnerWidget(),
                 count == 1 ? std::string("1 invoice was created.")
                            : Format("%d invoices were created.", count),
                 "Prepare Invoices", MB_ICONINFORMATION);
    } else {
      MessageBox(OwnerWidget(), errorText, "Prepare Invoices Error", MB_ICONERROR);
    }
  } catch (...) {
    // Cleared on this way out too, or New Batch would stay blocked for as long as the page exists.
    Running = false;
    throw;
  }
  Running = false;
}

void TInvoiceBatchesFrame::btnDebitDateClick() {
  if (IsRepeatClick(btnDebitDate)) {
    return;
  }
  TInvoiceBatch* batch = SelectedBatch();
  if (!batch) {
    return;
  }
  TDebitDateDlg dlg(GetHostForm());
  ScaleForm(&dlg);
  dlg.edtCloseDate->SetText(MaskEditDate(batch->CloseDate));
  dlg.edtCloseDate->setReadOnly(true);
  // 0 stands for no debit date, and the edit is then left as the dialog made it.
  if (batch->DebitDate != 0) {
    dlg.edtDebitDate->SetText(MaskEditDate(batch->DebitDate));
  }
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  const int32_t debitDate = ParseDateText(dlg.edtDebitDate->Text().toStdString());
  const int32_t oldDate = batch->DebitDate;
  // A date of 0 removes the batch's row, a date replacing another updates it, and a first date
  // inserts one. Only a replacement also moves payments: going from day 45000 to 45010 carries
  // over the batch's status U payments dated 45000.
  if (debitDate == 0) {
    gateway_.ExecuteSQL(Format(kDeleteDebitDateSql, batch->CloseDate));
  } else if (oldDate != 0) {
    gateway_.ExecuteSQL(Format(kUpdateDebitDateSql, debitDate, batch->CloseDate));
    gateway_.ExecuteSQL(Format(kMoveEzidebitSql, debitDate, batch->CloseDate, oldDate));
  } else {
    gateway_.ExecuteSQL(Format(kInsertDebitDateSql, batch->CloseDate, debitDate));
  }
  // Reached only when the statements have gone through; if one throws, Batches keeps the old date.
  batch->DebitDate = debitDate;
  ShowBatches();
}

void TInvoiceBatchesFrame::btnDeleteBatchClick() {
  if (IsRepeatClick(btnDeleteBatch)) {
    return;
  }
  TInvoiceBatch* batch = SelectedBatch();
  if (!batch) {
    return;
  }
  // A batch without invoices may go from any position, but one with invoices has to be the last in
  // Batches. Of three batches that all have invoices, only the third passes.
  if (batch->HasInvoices() && batch != Batches.Items(Batches.Count() - 1)) {
    MessageBox(OwnerWidget(), "You can only delete the invoice batch with the latest close date.",
               "Not Latest Batch", MB_ICONWARNING);
    return;
  }
  if (ReadExists(gateway_, Format(kBatchEzidebitSql, batch->CloseDate), "HasEzidebit")) {
    MessageBox(OwnerWidget(),
               "Ezidebit payments need to be deleted using\r\nPelvoro before deleting this "
               "invoice batch.",
               "EziDebit Payments Exist", MB_ICONWARNING);
    return;
  }
  if (MessageBox(OwnerWidget(),
                 Format("Delete invoice batch for Close Date %s ?", DayNoToText(batch->CloseDate)),
                 "Confirm Delete Batch", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return;
  }
  TWaitCursor wait;
  TSimpleIntegerList invoices;
  invoices.SetSorted(true);
  {
    // The numbers are collected first, and the recordset is released at the end of this block,
    // before the first invoice is deleted.
    const std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(kBatchInvoicesSql, batch->CloseDate));
    if (rs->RecordCount() > 0) {
      const Field& invoiceNo = rs->Fields()["InvoiceNo"];
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        invoices.Add(invoiceNo.AsInteger());
      }
    }
  }
  {
    // Serves only as a progress window here: StartInvoicing is not called, and the deletion runs
    // in this thread with Cancel hidden.
    TProgressBarForm progress(GetHostForm(), gateway_);
    ScaleForm(&progress);
    progress.ProgressBar1->setMaximum(invoices.Count());
    progress.setWindowTitle(QStringLiteral("Deleting Invoices ..."));
    progress.btnCancel->hide();
    progress.lblProgressStatus->setText(QStringLiteral("Deleting .."));
    progress.show();
    QCoreApplication::processEvents();
    // Taken from the end of the sorted list: with 101, 102 and 103 in ascending order, 103 goes
    // first.
    for (int i = invoices.Count() - 1; i >= 0; --i) {
      gateway_.DeleteInvoice(invoices.Items(i));
      progress.ProgressBar1->setValue(progress.ProgressBar1->value() + 1);
      // Painted at once, because this loop processes no events and a normal update would have to
      // wait for them.
      progress.ProgressBar1->repaint();
    }
  }
  // selectedItems returns a copy, so deleting rows does not disturb the loop, and a deleted
  // QTreeWidgetItem leaves its tree by itself. Row and batch are dropped together after the last
  // invoice; an exception before this point leaves both in place.
  for (QTreeWidgetItem* item : lvwInvBatches->selectedItems()) {
    delete item;
  }
  Batches.Remove(batch);
}

void TInvoiceBatchesFrame::rgCreditCardClick(int index) {
  // The clicked button is already checked when this runs, so a refused BPAY choice is undone by
  // selecting the stored option again.
  if (index == kBPAYIndex && !HasBPAYBiller) {
    MessageBox(OwnerWidget(), LoadStr(kStrNoBillerText), LoadStr(kStrNoBillerCaption),
               MB_ICONWARNING);
    SelectPaymentSlip();
    return;
  }
  // Indexes 0, 1, 2 are stored as 1, 2, 3; clicking Credit Card writes 2.
  PaymentSlipOption = index + 1;
  gateway_.ExecuteSQL(Format(kSetSlipOptionSql, PaymentSlipOption));
}

void TInvoiceBatchesFrame::btnAddAttachClick() {
  std::string fileName;
  ShowOpenFileDlg(OwnerWidget(), "Attachment", "All files (*.*)|*.*", fileName, "");
  // An empty name means that no file was chosen.
  if (fileName.empty()) {
    return;
  }
  // Compares only the last extension, in upper or lower case: report.pdf passes and report.pdf.doc
  // does not. IsPDFFile then tests the file itself.
  if (QFileInfo(Q(fileName)).suffix().toUpper() != QStringLiteral("PDF")) {
    MessageBox(OwnerWidget(),
               "Only PDF files can be attached to invoice emails.\r\n\r\nIf possible, please use "
               "\"Save as PDF\" with your document first.",
               "Selected File Is Not a PDF file", MB_ICONWARNING);
    return;
  }
  if (!IsPDFFile(fileName)) {
    MessageBox(OwnerWidget(),
               "The selected file is not a genuine PDF file.\r\n\r\nPossibly it is another file "
               "type that has been renamed to PDF.",
               "Selected File Is Not a PDF file", MB_ICONWARNING);
    return;
  }
  lbxAttachments->addItem(Q(fileName));
  SaveAttachments();
  ShowDocCount();
}

void TInvoiceBatchesFrame::btnDeleteAttachClick() {
  QListWidgetItem* item = lbxAttachments->currentItem();
  // In Qt an item can be current without being selected, so both are tested before anything is
  // removed.
  if (!item || !item->isSelected()) {
    MessageBeep();
    return;
  }
  // Deleting the item takes it out of the list widget, which must happen before SaveAttachments
  // reads the remaining rows.
  delete item;
  SaveAttachments();
  ShowDocCount();
}

// Writes the complete list under the gateway's DataID, so it has to follow each add and delete;
// Activate reads the names back by the same id.
void TInvoiceBatchesFrame::SaveAttachments() {
  std::vector<std::string> names;
  for (int i = 0; i < lbxAttachments->count(); ++i) {
    names.push_back(lbxAttachments->item(i)->text().toStdString());
  }
  WriteInvoiceAttachments(gateway_.DataID(), names);
}

void TInvoiceBatchesFrame::ShowDocCount() {
  lblDocCount->setText(Q(Format("( %d docs)", lbxAttachments->count())));
}

bool TInvoiceBatchesFrame::event(QEvent* event) {
  // A WParam of 1 means success and any other value failure. Other messages and events go on to
  // the base class.
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    if (message->Msg() == WM_INVOICINGDONE) {
      const bool succeeded = message->WParam() == 1;
      Guarded([&] { WMInvoicingDone(succeeded); });
      return true;
    }
  }
  return TPageFrame::event(event);
}

}  // namespace qb
