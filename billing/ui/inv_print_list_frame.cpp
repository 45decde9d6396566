/*
 * Shows the invoices of one close date as a list and prints, previews, e-mails, queues, skips or
 * deletes them. Activate loads the records into Invoices, and the model keeps only a pointer to
 * that list, so a handler changes a record and then tells the model to redraw. Print and e-mail
 * clicks sort records into two lists for Send, which holds Busy while PrintInvoices, EmailInvoices
 * or QueueInvoices runs. Printing and direct mailing mark invoices printed themselves; for queued
 * ones RefreshSendState, driven by a timer, follows the server's lists. CloseDate has to be set
 * before Activate, since the loading depends on it.
 */
#include "billing/ui/inv_print_list_frame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "billing/invoice_attachments.h"
#include "billing/invoice_loader.h"
#include "billing/ui/emailable_parent_dlg.h"
#include "billing/ui/invoice_message_form.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/settings_file.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_export.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/shell_open.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/mail/mail_transport.h"
#include "shell/options/service_options.h"
#include "shell/preview/paper_check.h"
#include "shell/preview/preview_form.h"

namespace qb {

namespace {

struct Section {
  const char* caption;
  // Width at scale 10, the unscaled size; SetScale multiplies it by numerator / 10.
  int width;
  Qt::Alignment alignment;
};
// The order is shared by three places: the header's captions, the delegate's alignments and the
// cells that TInvoiceListModel::data builds. A column added or moved here must be added or moved
// there too, or text lands under the wrong caption.
constexpr Section kSections[] = {
    {"Created", 81, Qt::AlignLeft},     {"Inv. No", 62, Qt::AlignRight},
    {"Close Date", 80, Qt::AlignRight}, {"Family Name", 117, Qt::AlignLeft},
    {"D", 25, Qt::AlignLeft},           {"E", 25, Qt::AlignLeft},
    {"Total Due", 81, Qt::AlignRight},  {"Printed", 61, Qt::AlignHCenter},
};
constexpr int kItemHeight = 16;
constexpr const char* kOneInvoiceSql = "SELECT * FROM Invoices WHERE Invoices.InvoiceNo = %d;";
// The %s takes a comma-separated list of numbers. An empty list would leave "In ()", which is no
// valid SQL, so PrintInvoices relies on Send calling it only with a list that has entries.
constexpr const char* kBatchSql =
    "SELECT Parents.FamilyName, Invoices.*\r\nFROM Parents INNER JOIN Invoices ON "
    "Parents.ParentID = Invoices.ParentID\r\nWHERE ((Invoices.InvoiceNo) In (%s));";
constexpr const char* kPrintedSql =
    "UPDATE Invoices SET Printed = True\r\nWHERE Invoices.InvoiceNo In (%s);";
constexpr const char* kOnePrintedSql =
    "UPDATE Invoices SET Printed = True\r\nWHERE Invoices.InvoiceNo = %d;";
constexpr const char* kSkipSql =
    "UPDATE Invoices SET Printed = %s\r\nWHERE ((Invoices.InvoiceNo)=%d);";
constexpr const char* kNoSelectionText = "Click on invoice to print.";
// Finds message rows of the other formats whose close date has no row with FormatID 0, that is,
// formats left behind without their base row.
constexpr const char* kOrphanBatchMessagesSql =
    "DELETE FROM InvoiceBatchMessage\r\nWHERE (((InvoiceBatchMessage.FormatID)<>0) AND ((Exists "
    "(SELECT * FROM InvoiceBatchMessage AS IBM WHERE (((IBM.CloseDate)=(InvoiceBatchMessage."
    "CloseDate)) AND ((IBM.FormatID)=0))))=False));";
// Run after the statement above: only once the batch rows are gone do the messages they pointed to
// count as unreferenced.
constexpr const char* kOrphanMessagesSql =
    "DELETE FROM InvoiceMessages\r\nWHERE (((Exists (SELECT * FROM InvoiceBatchMessage WHERE "
    "((InvoiceBatchMessage.InvMsgID)=(InvoiceMessages.InvMsgID))))=False));";
// In milliseconds, so the server is asked every 10 seconds while the timer runs.
constexpr int kSendStateInterval = 10000;
constexpr const char* kNoDebitDateCaption = "No Direct Debit Date";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Paints a row's cells under the header's sections.
class TInvoiceRowDelegate : public QStyledItemDelegate {
 public:
  // The header is only borrowed for its geometry; it has to live as long as rows are painted.
  TInvoiceRowDelegate(QHeaderView* header, QObject* parent)
      : QStyledItemDelegate(parent), header_(header) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The base call paints background and selection without text, because initStyleOption below
    // empties it; the cells then go on top.
    QStyledItemDelegate::paint(painter, option, index);
    const QStringList cells = index.data().toString().split(QLatin1Char('\t'));
    painter->save();
    painter->setPen(option.state & QStyle::State_Selected
                        ? option.palette.color(QPalette::HighlightedText)
                        : option.palette.color(QPalette::Text));
    // Bounded by the cells and by the header's sections, so kSections[i] is never read past its
    // end: the header is built with exactly that many sections.
    for (int i = 0; i < cells.size() && i < header_->count(); ++i) {
      // The position is asked of the header at each paint, so a section dragged wider moves the
      // text with it. With the unscaled widths, Inv. No starts at 81 and is 62 wide.
      const int left = header_->sectionViewportPosition(i);
      QRect cell(left, option.rect.top(), header_->sectionSize(i), option.rect.height());
      const Qt::Alignment align = kSections[i].alignment;
      // Right-aligned text stops 6 pixels short of the section's end and other text starts 2
      // pixels in, which keeps neighbouring columns apart. A 62 pixel Inv. No section thus leaves
      // 56 for its text, and longer text is elided to that width.
      cell.adjust(align == Qt::AlignRight ? 0 : 2, 0, align == Qt::AlignRight ? -6 : 0, 0);
      painter->drawText(cell, static_cast<int>(align | Qt::AlignVCenter),
                        option.fontMetrics.elidedText(cells[i], Qt::ElideRight, cell.width()));
    }
    painter->restore();
  }

 protected:
  // The style draws the row's background and selection only: the cells are
  // drawn above, each under its section.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
  }

 private:
  QHeaderView* header_;
};

}  // namespace

// Keeps the pointer and copies nothing: the list must outlive the model's use of it, or be taken
// away again with nullptr, which makes the model empty.
void TInvoiceListModel::SetInvoices(const TInvoiceRecordList* invoices, int32_t closeDate,
                                    bool usesPelvoro) {
  beginResetModel();
  invoices_ = invoices;
  closeDate_ = closeDate;
  usesPelvoro_ = usesPelvoro;
  endResetModel();
}

// For changes in the number of rows or where losing the selection does not matter: a model reset
// makes the list view drop its selection. RepaintRows is the gentler way when only the contents of
// rows changed.
void TInvoiceListModel::Refresh() {
  beginResetModel();
  endResetModel();
}

void TInvoiceListModel::RepaintRows() {
  // With no rows there is no valid first or last index to report.
  if (rowCount() > 0) {
    Q_EMIT dataChanged(index(0), index(rowCount() - 1));
  }
}

// The list is flat, so a valid parent, meaning a row, has no children.
int TInvoiceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !invoices_ ? 0 : invoices_->Count();
}

// Gives nullptr for a row outside the list or when no list is set; data() answers such a row with
// an empty value.
TInvoiceRecord* TInvoiceListModel::Record(int row) const {
  return invoices_ && row >= 0 && row < invoices_->Count() ? invoices_->Items(row) : nullptr;
}

QVariant TInvoiceListModel::data(const QModelIndex& index, int role) const {
  const TInvoiceRecord* r = Record(index.row());
  if (!r || role != Qt::DisplayRole) {
    return {};
  }
  std::string debit;
  // A status text takes the place of the plain "D", but only when usesPelvoro_ is set. Without it,
  // or with an empty status, the DirectDebit flag alone decides.
  if (usesPelvoro_ && !r->EzidebitStatus.empty()) {
    debit = r->EzidebitStatus;
  } else if (r->DirectDebit) {
    debit = "D";
  }
  // The first match wins: an invoice queued again after an error reads "Queued", and one printed
  // earlier whose later sending failed reads "Error" and not "Yes".
  const char* printed =
      r->Queued ? "Queued" : (r->SendError ? "Error" : (r->Printed ? "Yes" : "No"));
  const QStringList cells = {Q(LongTimeToText(r->IssueLT)),
                             QString::number(r->InvoiceNo),
                             Q(DayNoToText(closeDate_)),
                             Q(r->FamilyName),
                             Q(debit),
                             r->EmailInvoice ? QStringLiteral("E") : QString(),
                             Q(CurrToStrF(r->AmountDue, TFloatFormat::ffCurrency, 2)),
                             QString::fromLatin1(printed)};
  // The whole row travels as one string that the delegate splits at the same tab. Empty cells must
  // stay in the list, as they hold the later cells in their columns: an invoice without a debit
  // mark still has its "E" in the sixth place.
  return cells.join(QLatin1Char('\t'));
}

TInvPrintListFrame::TInvPrintListFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("InvPrintListFrame"));
  lblCaption->setText(QStringLiteral("Invoice Print List"));
  DocumentsFolder = GetSpecialFolderPath(CSIDL_PERSONAL);

  auto* listPanel = new QWidget(this);
  HeaderControl1 = new QHeaderView(Qt::Horizontal, listPanel);
  HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
  auto* sections =
      new QStandardItemModel(0, static_cast<int>(std::size(kSections)), HeaderControl1);
  for (int i = 0; i < static_cast<int>(std::size(kSections)); ++i) {
    sections->setHeaderData(i, Qt::Horizontal, QString::fromLatin1(kSections[i].caption));
    sections->setHeaderData(i, Qt::Horizontal,
                            static_cast<int>(kSections[i].alignment | Qt::AlignVCenter),
                            Qt::TextAlignmentRole);
  }
  HeaderControl1->setModel(sections);
  HeaderControl1->setStretchLastSection(false);
  HeaderControl1->setSectionResizeMode(QHeaderView::Interactive);
  // One line of captions: a header alone in a layout would otherwise be given
  // a scroll area's minimum height.
  HeaderControl1->setFixedHeight(HeaderControl1->sizeHint().height());
  lbxInvoices = new QListView(listPanel);
  lbxInvoices->setObjectName(QStringLiteral("lbxInvoices"));
  // Several rows may be selected, so the handlers work from Selected() and those that need a
  // single invoice check its size.
  lbxInvoices->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbxInvoices->setUniformItemSizes(true);
  model_ = new TInvoiceListModel(this);
  lbxInvoices->setModel(model_);
  lbxInvoices->setItemDelegate(new TInvoiceRowDelegate(HeaderControl1, lbxInvoices));
  auto* listLayout = new QVBoxLayout(listPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(0);
  listLayout->addWidget(HeaderControl1);
  listLayout->addWidget(lbxInvoices, 1);

  auto newButton = [this](QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  auto* unprinted = new QGroupBox(QStringLiteral("Unprinted Invoices"), this);
  lblUnprinted = new QLabel(QStringLiteral("0"), unprinted);
  lblUnprinted->setObjectName(QStringLiteral("lblUnprinted"));
  btnPrintUnprinted = newButton(unprinted, "btnPrintUnprinted", "Print / Email");
  auto* unprintedLayout = new QVBoxLayout(unprinted);
  auto* countLayout = new QHBoxLayout;
  countLayout->addWidget(new QLabel(QStringLiteral("Unprinted:"), unprinted));
  countLayout->addWidget(lblUnprinted);
  countLayout->addStretch();
  unprintedLayout->addLayout(countLayout);
  unprintedLayout->addWidget(btnPrintUnprinted);

  auto* selected = new QGroupBox(QStringLiteral("Selected Invoice"), this);
  btnPrint = newButton(selected, "btnPrint", "Print / Email");
  btnPreview = newButton(selected, "btnPreview", "Preview");
  btnPrintFrom = newButton(selected, "btnPrintFrom", "Reprint from");
  btnSkip = newButton(selected, "btnSkip", "Skip / Don't");
  btnDelete = newButton(selected, "btnDelete", "Delete");
  btnViewError = newButton(selected, "btnViewError", "View Error");
  // Enabled by lbxInvoicesClick once the one selected invoice has a send error.
  btnViewError->setEnabled(false);
  auto* selectedLayout = new QVBoxLayout(selected);
  for (QPushButton* b : {btnPrint, btnPreview, btnPrintFrom, btnSkip, btnDelete, btnViewError}) {
    selectedLayout->addWidget(b);
  }
  btnGoBack = newButton(this, "btnGoBack", "<< Go Back");

  auto* commands = new QVBoxLayout;
  commands->addWidget(unprinted);
  commands->addWidget(selected);
  commands->addStretch();
  commands->addWidget(btnGoBack);
  auto* top = new QHBoxLayout;
  top->addWidget(listPanel, 1);
  top->addLayout(commands);

  edtInvMsg = new QLineEdit(this);
  edtInvMsg->setObjectName(QStringLiteral("edtInvMsg"));
  edtInvMsg->setReadOnly(true);
  btnInvoiceMessage = newButton(this, "btnInvoiceMessage", "Edit Message");
  lblEmailProgress = new QLabel(QStringLiteral("Email Progress:"), this);
  pbarEmail = new QProgressBar(this);
  pbarEmail->setObjectName(QStringLiteral("pbarEmail"));
  lblEmailProgress->hide();
  pbarEmail->hide();
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("Invoice Msg:"), this));
  bottom->addWidget(edtInvMsg, 1);
  bottom->addWidget(btnInvoiceMessage);
  bottom->addWidget(lblEmailProgress);
  bottom->addWidget(pbarEmail);
  // Relies on the base class having installed a QVBoxLayout on the frame; the static_cast does not
  // check it.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  tmrQueryUnsentInvoices = new QTimer(this);
  tmrQueryUnsentInvoices->setObjectName(QStringLiteral("tmrQueryUnsentInvoices"));
  // Only the interval is set here. Activate or QueueInvoices starts the timer and Deactivate stops
  // it.
  tmrQueryUnsentInvoices->setInterval(kSendStateInterval);

  // Wraps a member function so that button clicks and timer ticks all run inside Guarded. The
  // pointer to the handler is captured by value, since the returned lambda lives on in the
  // connection after this one is gone.
  auto guarded = [this](void (TInvPrintListFrame::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(btnPrintUnprinted, &QPushButton::clicked, this,
          guarded(&TInvPrintListFrame::btnPrintUnprintedClick));
  connect(btnPrint, &QPushButton::clicked, this, guarded(&TInvPrintListFrame::btnPrintClick));
  connect(btnPreview, &QPushButton::clicked, this, guarded(&TInvPrintListFrame::btnPreviewClick));
  connect(btnPrintFrom, &QPushButton::clicked, this,
          guarded(&TInvPrintListFrame::btnPrintFromClick));
  connect(btnSkip, &QPushButton::clicked, this, guarded(&TInvPrintListFrame::btnSkipClick));
  connect(btnDelete, &QPushButton::clicked, this, guarded(&TInvPrintListFrame::btnDeleteClick));
  connect(btnGoBack, &QPushButton::clicked, this, guarded(&TInvPrintListFrame::btnGoBackClick));
  connect(btnInvoiceMessage, &QPushButton::clicked, this,
          guarded(&TInvPrintListFrame::btnInvoiceMessageClick));
  connect(btnViewError, &QPushButton::clicked, this,
          guarded(&TInvPrintListFrame::btnViewErrorClick));
  connect(tmrQueryUnsentInvoices, &QTimer::timeout, this,
          guarded(&TInvPrintListFrame::tmrQueryUnsentInvoicesTimer));
  // Hangs on the selection model that setModel created, so it has to come after that call; another
  // setModel would bring a new selection model without this connection.
  connect(lbxInvoices->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lbxInvoicesClick(); });
  // The delegate places cells by the header's section sizes, yet resizing a section changes
  // nothing in the model. Without this update the old rows would stay painted under the moved
  // captions.
  connect(HeaderControl1, &QHeaderView::sectionResized, lbxInvoices->viewport(),
          [this] { lbxInvoices->viewport()->update(); });
}

TInvPrintListFrame::~TInvPrintListFrame() {
  Destroying = true;
  // The model is a child object and is deleted by the base class, after the members of this class
  // have gone. Taking the list away first keeps the model and its view from reaching into a
  // destroyed Invoices.
  model_->SetInvoices(nullptr, 0, false);
}

// The parent for message boxes: the window behind OwnerWnd when it can be found as a widget,
// otherwise the window this frame sits in, so the result does not depend on the lookup succeeding.
QWidget* TInvPrintListFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

void TInvPrintListFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  TWaitCursor wait;
  DebitDate = LoadBatchDebitDate(gateway_, CloseDate);
  // Must come before RefreshSendState, which compares the server's lists with these records.
  LoadInvoiceRecords(gateway_, CloseDate, Invoices);
  UseSMTP = GetServiceBooleanOption(gateway_, "UseSMTP");
  SendFromServer = UseSMTP && GetServiceBooleanOption(gateway_, "SMTPSendFromServer");
  // The timer starts only if the first comparison changed a record. If SendFromServer is off the
  // server's lists are not asked for at all, and no timer is needed because EmailInvoices marks
  // its results directly.
  if (SendFromServer && RefreshSendState()) {
    tmrQueryUnsentInvoices->start();
  }
  UsesPelvoro = !GetServiceStringOption(gateway_, "FirstPelvoro4Batch").empty();
  model_->SetInvoices(&Invoices, CloseDate, UsesPelvoro);
  ShowUnprinted();
  edtInvMsg->setText(Q(FirstLineMax50(gateway_.GetInvoiceMessage(CloseDate, 0))));
}

void TInvPrintListFrame::Deactivate() {
  // Stopped before the base class deactivates, so a frame that is not shown does not go on asking
  // the server. Activate looks at the send state afresh.
  tmrQueryUnsentInvoices->stop();
  TPageFrame::Deactivate();
}

// The numerator counts in tenths: at 12 the 81 wide Created section becomes 97 (97.2 rounded) and
// the 16 pixel rows become 19.
void TInvPrintListFrame::SetScale(int numerator) {
  TPageFrame::SetScale(numerator);
  for (int i = 0; i < static_cast<int>(std::size(kSections)); ++i) {
    HeaderControl1->resizeSection(i, MulDiv(kSections[i].width, numerator, 10));
  }
  lbxInvoices->setStyleSheet(
      QStringLiteral("QListView::item { height: %1px; }").arg(MulDiv(kItemHeight, numerator, 10)));
}

// With prompt false the caller gets the answer silently; the message appears only when leaving is
// refused and prompt is true.
bool TInvPrintListFrame::CanLeave(bool prompt) {
  if (Busy && prompt) {
    MessageBox(OwnerWidget(), "This form in busy printing or emailing and cannot be closed.",
               "Cannot Close Right Now", MB_ICONWARNING);
  }
  return !Busy;
}

void TInvPrintListFrame::ShowUnprinted() {
  lblUnprinted->setText(QString::number(CountUnprinted(Invoices)));
}

std::vector<TInvoiceRecord*> TInvPrintListFrame::Selected() const {
  // Qt gives the selected rows in no fixed order, so they are sorted to follow the list from top
  // to bottom. The pointers returned refer to records in Invoices and are good only while those
  // records stay there.
  QModelIndexList rows = lbxInvoices->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<TInvoiceRecord*> list;
  for (const QModelIndex& row : rows) {
    list.push_back(model_->Record(row.row()));
  }
  return list;
}

void TInvPrintListFrame::lbxInvoicesClick() {
  const std::vector<TInvoiceRecord*> selected = Selected();
  btnViewError->setEnabled(selected.size() == 1 && selected.front()->SendError);
}

// A debit date of 0 means none is set. The check then stops at the first direct debit family, so
// the user sees one message however many such invoices the list holds.
bool TInvPrintListFrame::PassesDebitGuard(const std::vector<TInvoiceRecord*>& list) {
  if (DebitDate != 0) {
    return true;
  }
  for (const TInvoiceRecord* invoice : list) {
    if (IsDirectDebitFamily(*invoice, UsesPelvoro)) {
      MessageBox(OwnerWidget(),
                 "This is a \"direct debit\" customer.\r\nEnter a valid Direct Debit Date\r\nfor "
                 "displaying on the invoice.",
                 kNoDebitDateCaption, MB_ICONWARNING);
      return false;
    }
  }
  return true;
}

void TInvPrintListFrame::Send(const std::vector<TInvoiceRecord*>& print,
                              const std::vector<TInvoiceRecord*>& email) {
  // Sets Busy for the length of a block and clears it in the destructor, so an exception from
  // printing or mailing cannot leave the frame locked. Busy matters because mailing and queueing
  // process events on the way, and the user could otherwise go back in the middle of a run.
  struct BusyScope {
    explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    bool& busy_;
    TWaitCursor wait;
  };
  if (!print.empty()) {
    BusyScope busy(Busy);
    PrintInvoices(print);
  }
  if (!email.empty()) {
    BusyScope busy(Busy);
    if (SendFromServer) {
      QueueInvoices(email);
    } else {
      EmailInvoices(email);
    }
  }
  ShowUnprinted();
}

void TInvPrintListFrame::btnPrintUnprintedClick() {
  if (IsRepeatClick(btnPrintUnprinted)) {
    return;
  }
  std::vector<TInvoiceRecord*> print;
  std::vector<TInvoiceRecord*> email;
  for (TInvoiceRecord* invoice : Invoices) {
    if (!invoice->Printed) {
      if (!invoice->EmailInvoice) {
        print.push_back(invoice);
      } else if (!invoice->Queued) {
        email.push_back(invoice);
      }
    }
  }
  if (print.empty() && email.empty()) {
    MessageBox(OwnerWidget(),
               "There are no unprinted invoices in this batch.\r\n\r\nIf you need to reprint any "
               "part of the batch\r\nclick on the first invoice to reprint from,\r\nthen click the "
               "\"Reprint from\" button.",
               "No Unprinted Invoices", MB_OK);
    return;
  }
  // Checked over the batch before anything is sent, so a missing date stops the whole run and not
  // just part of it.
  if (DebitDate == 0 && HasUnprintedDirectDebit(Invoices, UsesPelvoro)) {
    MessageBox(OwnerWidget(),
               "There are \"direct debit\" customers in this batch.\r\nEnter a Direct Debit date "
               "for displaying on their\r\ninvoices.",
               kNoDebitDateCaption, MB_ICONWARNING);
    return;
  }
  // Only mailing is confirmed; a run with nothing but paper goes straight on. With 3 to print and
  // 2 to mail the text has both lines, with 2 to mail only the second.
  if (!email.empty()) {
    std::string text;
    if (!print.empty()) {
      text = Format("%d invoices will be printed", static_cast<int>(print.size())) + "\r\n";
    }
    text += Format("%d invoices will be emailed", static_cast<int>(email.size()));
    if (MessageBox(OwnerWidget(), text, "Some Invoices will be Emailed", MB_OKCANCEL) != IDOK) {
      return;
    }
  }
  // The paper is of interest only if something goes to the printer.
  if (!print.empty() && !CheckA4Paper(OwnerWidget())) {
    return;
  }
  Send(print, email);
}

void TInvPrintListFrame::btnPrintClick() {
  if (IsRepeatClick(btnPrint)) {
    return;
  }
  const std::vector<TInvoiceRecord*> selected = Selected();
  if (selected.empty()) {
    MessageBox(OwnerWidget(), kNoSelectionText, "No Invoice Selected", MB_OK);
    return;
  }
  std::vector<TInvoiceRecord*> print;
  std::vector<TInvoiceRecord*> email;
  int choice = 0;  // 1 e-mail, 2 print the e-mailable ones
  for (TInvoiceRecord* invoice : selected) {
    // Checked invoice by invoice while the lists are being built. Nothing has been sent yet at
    // this point, so returning here leaves the whole selection untouched.
    if (!PassesDebitGuard({invoice})) {
      return;
    }
    if (!invoice->EmailInvoice) {
      print.push_back(invoice);
      continue;
    }
    // The question is put once and the answer kept for the later e-mailable invoices. Any answer
    // other than 1 or 2 leaves the invoice out of both lists.
    if (choice == 0) {
      choice = ShowEmailableInvoiceDlg(OwnerWidget());
    }
    if (choice == 1) {
      email.push_back(invoice);
    } else if (choice == 2) {
      print.push_back(invoice);
    }
  }
  // Two calls put the mail before the paper; a single Send with both lists would print first.
  Send({}, email);
  Send(print, {});
}

void TInvPrintListFrame::btnPreviewClick() {
  if (IsRepeatClick(btnPreview)) {
    return;
  }
  const std::vector<TInvoiceRecord*> selected = Selected();
  if (selected.empty()) {
    MessageBox(OwnerWidget(), kNoSelectionText, "No Invoice Selected", MB_OK);
    return;
  }
  if (selected.size() > 1) {
    MessageBox(OwnerWidget(),
               "You can only preview one invoice at a time.\r\nPlease ensure only one invoice is "
               "selected.",
               "Cannot Preview Multiple Invoices", MB_ICONWARNING);
    return;
  }
  TInvoiceRecord* invoice = selected.front();
  if (!PassesDebitGuard({invoice})) {
    return;
  }
  TInvoiceReportSession session(gateway_, qApp, false);
  // The title carries the invoice number and close date, the same pair that names the PDF of a
  // mailed invoice.
  session.QuickRep().ReportTitle = InvoiceTitle(invoice->InvoiceNo, CloseDate);
  session.LoadRecordset(Format(kOneInvoiceSql, invoice->InvoiceNo));
  TPreviewForm* preview = TPreviewForm::CreateFromReport(GetHostForm(), session.QuickRep());
  preview->show();
}

void TInvPrintListFrame::btnPrintFromClick() {
  if (IsRepeatClick(btnPrintFrom)) {
    return;
  }
  const std::vector<TInvoiceRecord*> selected = Selected();
  const char* text =
      "To use \"Reprint From\" you must click on the first invoice\r\nto start reprinting from "
      "(and not on any other invoice).";
  if (selected.size() != 1) {
    MessageBox(OwnerWidget(), text,
               selected.empty() ? "No Invoice Selected" : "Multiple Invoices Selected",
               selected.empty() ? MB_OK : MB_ICONWARNING);
    return;
  }
  const int first = Invoices.IndexOf(selected.front());
  std::vector<TInvoiceRecord*> from;
  for (int i = first; i < Invoices.Count(); ++i) {
    from.push_back(Invoices[i]);
  }
  // The guard looks at the whole tail of the list, before it is narrowed to one kind of invoice
  // below.
  if (!PassesDebitGuard(from)) {
    return;
  }
  // The first invoice decides the kind for the run. If rows 5 to 8 are e-mail, paper, e-mail,
  // paper, starting at 5 resends 5 and 7, and starting at 6 reprints 6 and 8.
  const bool byEmail = from.front()->EmailInvoice;
  if (byEmail &&
      MessageBox(OwnerWidget(),
                 "This will re-send this invoice (and any further\r\nemailable invoices down the "
                 "list) by Email.\r\nIt will not reprint any non-emailable invoices.\r\n\r\nTo "
                 "resend emails click <OK>. To reprint invoices\r\nclick <Cancel> and select a "
                 "non-email invoice.",
                 "Confirm Resend Email Invoices", MB_OKCANCEL) != IDOK) {
    return;
  }
  std::vector<TInvoiceRecord*> list;
  std::copy_if(from.begin(), from.end(), std::back_inserter(list),
               [byEmail](const TInvoiceRecord* r) { return r->EmailInvoice == byEmail; });
  Send(byEmail ? std::vector<TInvoiceRecord*>{} : list,
       byEmail ? list : std::vector<TInvoiceRecord*>{});
}

void TInvPrintListFrame::btnSkipClick() {
  if (IsRepeatClick(btnSkip)) {
    return;
  }
  const std::vector<TInvoiceRecord*> selected = Selected();
  if (selected.empty()) {
    MessageBox(OwnerWidget(), "No invoices selected.", "Nothing To Do", MB_OK);
    return;
  }
  TWaitCursor wait;
  for (TInvoiceRecord* invoice : selected) {
    // Each invoice is turned over by itself, so a mixed selection comes out swapped: a "Yes" and a
    // "No" become a "No" and a "Yes". The SQL text below reads the new value and so must follow
    // the change.
    invoice->Printed = !invoice->Printed;
    gateway_.ExecuteSQL(Format(kSkipSql, invoice->Printed ? "True" : "False", invoice->InvoiceNo));
  }
  // Cleared before the reset because a reset selection model sends no signal; this way
  // lbxInvoicesClick runs and View Error is disabled again.
  lbxInvoices->clearSelection();
  model_->Refresh();
  ShowUnprinted();
}

void TInvPrintListFrame::btnDeleteClick() {
  if (IsRepeatClick(btnDelete)) {
    return;
  }
  const std::vector<TInvoiceRecord*> selected = Selected();
  if (selected.empty()) {
    MessageBox(OwnerWidget(), "No invoices selected.", "Nothing To Do", MB_OK);
    return;
  }
  if (selected.size() > 1 &&
      MessageBox(OwnerWidget(),
                 Format("You have %d invoices selected.\r\nDo you want to delete all of them?",
                        static_cast<int>(selected.size())),
                 "Confirm Delete Multiple Invoices", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  int deleted = 0;
  int failed = 0;
  {
    TWaitCursor wait;
    // The records were copied to selected beforehand, so the loop does not need the rows any
    // longer. Clearing now lets lbxInvoicesClick run while the row numbers still match the
    // records.
    lbxInvoices->clearSelection();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      TInvoiceRecord* invoice = *it;
      try {
        // The database goes first: if it refuses, the exception skips Remove and the invoice stays
        // in the list. The failure is shown under the family's name and the loop goes on with the
        // others, so the result can be, say, 4 deleted and 1 failed.
        gateway_.DeleteInvoice(invoice->InvoiceNo);
        Invoices.Remove(invoice);
        ++deleted;
      } catch (const Exception& e) {
        MessageBox(OwnerWidget(), e.what(), invoice->FamilyName, MB_ICONERROR);
        ++failed;
      }
    }
    model_->Refresh();
    ShowUnprinted();
  }
  MessageBox(OwnerWidget(), DeletionResultText(deleted, failed), "Invoice Deletion Results",
             MB_ICONINFORMATION);
}

void TInvPrintListFrame::btnInvoiceMessageClick() {
  if (IsRepeatClick(btnInvoiceMessage)) {
    return;
  }
  std::unique_ptr<TInvoiceMessageForm> form = std::make_unique<TInvoiceMessageForm>(GetHostForm());
  // Neither 0 nor 10 calls for scaling: 10 is the normal size.
  if (ScaleNum != 0 && ScaleNum != 10) {
    form->PreviewSize = ScaleNum;
    ScaleWidget(form.get(), ScaleNum, 10);
  }
  // The second clean-up is worth running only if the first removed rows, as those removals are
  // what it follows up.
  if (gateway_.ExecuteSQL(kOrphanBatchMessagesSql) > 0) {
    gateway_.ExecuteSQL(kOrphanMessagesSql);
  }
  // The last argument selects the stored form: 0 plain, 1 RTF, 2 HTML. Plain text is fetched only
  // when there is no RTF to edit.
  form->MessageRTF = gateway_.GetInvoiceMessage(CloseDate, 1);
  if (form->MessageRTF.empty()) {
    form->MessagePlain = gateway_.GetInvoiceMessage(CloseDate, 0);
  }
  form->exec();
  // Closing the form without saving leaves the stored message and the line shown here as they
  // were. On saving, all three forms are written together so that they do not drift apart.
  if (form->Saved) {
    gateway_.SetInvoiceMessage(CloseDate, 2, form->MessageHTML);
    gateway_.SetInvoiceMessage(CloseDate, 1, form->MessageRTF);
    gateway_.SetInvoiceMessage(CloseDate, 0, form->MessagePlain);
    edtInvMsg->setText(Q(FirstLineMax50(form->MessagePlain)));
  }
}

void TInvPrintListFrame::btnViewErrorClick() {
  if (IsRepeatClick(btnViewError)) {
    return;
  }
  const std::vector<TInvoiceRecord*> selected = Selected();
  if (selected.empty()) {
    return;
  }
  MessageBox(OwnerWidget(), FixCRLFText(gateway_.GetInvoiceSendError(selected.front()->InvoiceNo)),
             "Email Error", MB_ICONWARNING);
}

void TInvPrintListFrame::btnGoBackClick() {
  if (IsRepeatClick(btnGoBack)) {
    return;
  }
  if (Busy) {
    // Called only for its message; the answer is known, since Busy is set.
    CanLeave(true);
    return;
  }
  // Posted and not called directly, so this click handler can finish before the owner acts on it.
  PostMessage(OwnerWnd, WM_OPENINVOICEBATCHES);
}

bool TInvPrintListFrame::PrintInvoices(const std::vector<TInvoiceRecord*>& list) {
  TIntegerList numbers;
  // Sorted and without duplicates, so selecting 1205 and 1198 gives "1198,1205". The order on
  // paper does not come from here but from the report's sort by family name and issue date.
  numbers.SetSorted(true);
  numbers.SetUnique(true);
  for (const TInvoiceRecord* invoice : list) {
    numbers.Add(invoice->InvoiceNo);
  }
  const std::string commaText = numbers.GetCommaText();
  {
    TInvoiceReportSession session(gateway_, qApp, false);
    TQuickRep& rep = session.QuickRep();
    rep.ReportTitle = BatchTitle(gateway_.DataID(), CloseDate);
    session.LoadRecordset(Format(kBatchSql, commaText));
    session.Report().SetSort("FamilyName, IssueDT");
    const std::string toPDF = ReadSettingString("Settings", "PrintInvoicesToPDF", "0");
    // An empty value counts like "0" and goes to the printer; any other text chooses the PDF.
    if (!toPDF.empty() && toPDF != "0") {
      const std::string fileName = NextPDFFileName(DocumentsFolder, rep.ReportTitle);
      // The pages handed to the export are made by Prepare, so it has to run first.
      rep.Prepare();
      ExportToPdf(rep.QRPrinter()->Pages(), fileName, rep.ReportTitle);
      // A PDF that cannot be opened is only reported. The file has been written by then, so the
      // invoices are still marked as printed below.
      const std::string error = OpenDocument(fileName, DocumentsFolder);
      if (!error.empty()) {
        MessageBox(OwnerWidget(), error, "Open PDF", MB_ICONERROR);
      }
    } else {
      rep.PrinterSettings.Copies = 1;
      rep.PrinterSettings.Duplex = false;
      rep.Print();
    }
    // Comes after the output, in the database first and in the records afterwards. An exception
    // while printing skips both, and the invoices stay unprinted.
    gateway_.ExecuteSQL(Format(kPrintedSql, commaText));
  }
  for (TInvoiceRecord* invoice : list) {
    invoice->Printed = true;
  }
  model_->Refresh();
  return true;
}

int TInvPrintListFrame::SendInvoiceEmails(const std::vector<TInvoiceRecord*>& list) {
  // The attachments are checked before the mail session opens and before any invoice goes out, so
  // a missing file stops the whole run with 0 sent. Empty names are passed over here and again
  // when attaching.
  for (const std::string& name : ReadInvoiceAttachments(gateway_.DataID())) {
    if (!name.empty() && !QFile::exists(Q(name))) {
      MessageBox(OwnerWidget(), "Attachment does not exist", name, MB_ICONWARNING);
      return 0;
    }
  }
  const std::vector<std::string> attachments = ReadInvoiceAttachments(gateway_.DataID());
  const std::string body = gateway_.GetInvoiceMessage(CloseDate, 0);
  const std::string html = UseSMTP ? gateway_.GetInvoiceMessage(CloseDate, 2) : std::string();
  TMailBatch batch(OwnerWidget(), GatewayRecordsetSource(gateway_));
  if (!batch.Open()) {
    return 0;
  }
  lblEmailProgress->show();
  pbarEmail->setRange(0, static_cast<int>(list.size()));
  pbarEmail->setValue(0);
  pbarEmail->show();
  // Lets the progress bar appear before the loop, which otherwise keeps the event loop waiting.
  QCoreApplication::processEvents();
  int sent = 0;
  try {
    TInvoiceReportSession session(gateway_, qApp, true);
    for (TInvoiceRecord* invoice : list) {
      session.LoadRecordset(Format(kOneInvoiceSql, invoice->InvoiceNo));
      const std::string name = InvoiceTitle(invoice->InvoiceNo, CloseDate) + ".pdf";
      const std::string pdf = QDir::temp().filePath(Q(name)).toStdString();
      // Deletes the temporary PDF at the end of each round, also when an exception leaves the
      // loop. It is declared before the message, so the message is destroyed first and the file
      // stays in place until then.
      struct RemoveAfter {
        ~RemoveAfter() { QFile::remove(Q(file)); }
        std::string file;
      } remove{pdf};
      session.QuickRep().ReportTitle = name;
      session.QuickRep().Prepare();
      ExportToPdf(session.QuickRep().QRPrinter()->Pages(), pdf, name);
      std::unique_ptr<TMapiMessageAbstract> message = batch.NewMessage();
      message->AddRecipient(kRecipTo, invoice->EmailAddresses);
      message->SetContent(InvoiceEmailSubject(invoice->FamilyName, CloseDate), body);
      if (!html.empty()) {
        message->SetHTMLBody(html);
      }
      message->AddAttachment(pdf);
      for (const std::string& attachment : attachments) {
        if (!attachment.empty()) {
          message->AddAttachment(attachment);
        }
      }
      message->Send();
      // Marked one at a time right after its own Send. If the third of five fails, the first two
      // stay printed in both the record and the database, and the function returns 2.
      invoice->Printed = true;
      gateway_.ExecuteSQL(Format(kOnePrintedSql, invoice->InvoiceNo));
      model_->Refresh();
      ++sent;
      pbarEmail->setValue(sent);
    }
  } catch (const Exception& e) {
    MessageBox(OwnerWidget(), e.what(), "MAPI Session Error", MB_ICONERROR);
  }
  lblEmailProgress->hide();
  pbarEmail->hide();
  return sent;
}

void TInvPrintListFrame::EmailInvoices(const std::vector<TInvoiceRecord*>& list) {
  const int sent = SendInvoiceEmails(list);
  const int rest = static_cast<int>(list.size()) - sent;
  // Tested first, so a run that sent nothing gets this text whatever the length of the list. With
  // 2 of 5 sent the next branch reports 2 and 3.
  if (sent == 0) {
    MessageBox(OwnerWidget(), "No invoices sent.", "Email Invoice Failed", MB_OK);
  } else if (rest > 0) {
    MessageBox(OwnerWidget(),
               Format("%d invoices were emailed successfully.\r\n%d invoices could not be sent.",
                      sent, rest),
               "Email Result", MB_OK);
  } else if (list.size() == 1) {
    MessageBox(OwnerWidget(), "The invoice has been sent to your Outbox.", "Invoice Sent", MB_OK);
  } else {
    MessageBox(OwnerWidget(), "All selected invoices have been sent to your Outbox.",
               "Invoices Sent", MB_OK);
  }
}

void TInvPrintListFrame::QueueInvoices(const std::vector<TInvoiceRecord*>& list) {
  for (TInvoiceRecord* invoice : list) {
    // Hands the invoice to the server and leaves Printed alone: RefreshSendState sets it once the
    // invoice has left the queue without an error.
    gateway_.SetInvoiceToSend(invoice->InvoiceNo);
    invoice->Queued = true;
    invoice->SendError = false;
    // RepaintRows and not Refresh, so the user's selection survives; processing events shows each
    // row turning to "Queued" as it happens.
    model_->RepaintRows();
    QCoreApplication::processEvents();
  }
  tmrQueryUnsentInvoices->start();
}

// Brings SendError and Queued into line with the server's two lists and tells whether any record
// changed, so that callers redraw or start the timer only when needed.
bool TInvPrintListFrame::RefreshSendState() {
  const std::unique_ptr<TIntegerList> toSend = gateway_.GetInvoicesToSend();
  const std::unique_ptr<TIntegerList> errors = gateway_.GetUnsentInvoiceErrors();
  bool changed = false;
  for (TInvoiceRecord* invoice : Invoices) {
    const bool failed = errors->IndexOf(invoice->InvoiceNo) >= 0;
    const bool queued = toSend->IndexOf(invoice->InvoiceNo) >= 0;
    // Compared before SendError is overwritten on the next line; the other way round the two would
    // always be equal.
    changed |= failed != invoice->SendError;
    invoice->SendError = failed;
    if (!queued && invoice->Queued) {
      invoice->Queued = false;
      // An invoice that has left the queue counts as printed if it is not in the error list. If it
      // failed, Printed keeps its former value, so an invoice sent successfully before is not
      // turned back to unprinted.
      invoice->Printed = invoice->Printed || !failed;
      changed = true;
    } else if (queued && !invoice->Queued) {
      invoice->Queued = true;
      changed = true;
    }
  }
  return changed;
}

void TInvPrintListFrame::tmrQueryUnsentInvoicesTimer() {
  if (RefreshSendState()) {
    model_->RepaintRows();
    ShowUnprinted();
  }
}

}  // namespace qb
