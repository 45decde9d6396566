/*
 * Runs one payment query at a time in a worker thread and shows its lines in a list. A button
 * click collects the criteria and starts the worker; its end reaches QueryEnd, which parks the
 * results in the New members and posts a message to the window. The event handler passes that
 * message to WMShowResults, which moves the results into Payments, or to WMQueryFailed. The model
 * holds no rows of its own but asks the form for the texts of one row when the view paints it. The
 * flags QueryRunning, ResultsPending, Closing and selectAttached_ keep these steps from touching
 * lists that are being replaced or freed.
 */
#include "ccms/ui/remittances_form.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

#include "ccms/ccms_payments_list.h"
#include "ccms/get_ccms_payments_thread.h"
#include "ccms/ui/remittance_criteria_dlg.h"
#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "shell/controls/ta_edit.h"
#include "server/lookup_lists.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// Kept as the Tag property of the payments button, where btnQueryRemittancesClick finds it.
constexpr int kPaymentsTag = 1;

// A Width of 0 has the column sized to its contents; Right aligns both heading and cells to the
// right.
struct TColumn {
  const char* Caption;
  int Width;
  bool Right;
};

// The order must match the array that lvwPaymtsData returns, since the model uses one column
// number for both.
constexpr TColumn kColumns[TRemittancesForm::kColumnCount] = {
    {"Updated", 80, false},       {"LineItemId", 80, false},   {"PayeeId", 70, false},
    {"Paymt Type", 90, false},    {"Approval ID", 100, false}, {"Enrolment ID", 100, false},
    {"AttendanceId", 100, false}, {"Amount", 60, true},        {"Processed", 0, true},
    {"Date Paid", 0, true},       {"Clearing No", 0, false},   {"Invoice No", 0, false},
    {"Org Inv No", 0, false},
};

std::string MoneyText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

QPushButton* NewQueryButton(QWidget* parent, const char* name, const char* caption, int tag) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setProperty("Tag", tag);
  return button;
}

// A typed day, read by the short date format; 0 when empty.
int32_t TypedDay(const QString& text) {
  // Rounding to the nearest whole number keeps a value a hair below a day from falling back to the
  // day before, as a plain cast would make it.
  return text.isEmpty() ? 0 : static_cast<int32_t>(std::lround(StrToDate(text.toStdString())));
}

// The width counts QString characters, so the UTF-8 result can have more bytes than that. Shorter
// texts pass whole.
std::string Cut(const QString& text, int width) {
  return text.left(width).toStdString();
}

}  // namespace

// The list's rows as the form fills them, one row at a time.
class TRemittancesForm::TPaymentsModel : public QAbstractTableModel {
 public:
  explicit TPaymentsModel(TRemittancesForm& form) : QAbstractTableModel(&form), form_(form) {}

  // The cached row is dropped along with the count, because the same row number may stand for
  // another payment after the next query. The reset also makes the view forget its selection.
  void SetRowCount(int count) {
    beginResetModel();
    rows_ = count;
    cachedRow_ = -1;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumnCount;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Alignment depends on the column alone and is answered before the row is looked at.
    if (role == Qt::TextAlignmentRole) {
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (kColumns[index.column()].Right ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole || index.row() >= rows_) {
      return {};
    }
    // A view asks cell by cell, so the 13 texts of a row are fetched once and kept until another
    // row is asked for. Painting row 4 across calls lvwPaymtsData once, not 13 times.
    if (index.row() != cachedRow_) {
      cached_ = form_.lvwPaymtsData(index.row());
      cachedRow_ = index.row();
    }
    return QString::fromStdString(cached_[static_cast<size_t>(index.column())]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal) {
      return {};
    }
    if (role == Qt::DisplayRole) {
      return QString::fromLatin1(kColumns[section].Caption);
    }
    if (role == Qt::TextAlignmentRole) {
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (kColumns[section].Right ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
  }

 private:
  TRemittancesForm& form_;
  int rows_ = 0;
  // Mutable because data is const and still has to refill the cache.
  mutable int cachedRow_ = -1;
  mutable std::array<std::string, kColumnCount> cached_;
};

TRemittancesForm::TRemittancesForm(QWidget* owner, TVyDataModule& gateway)
    : QWidget(owner, Qt::Window), gateway_(gateway) {
  setObjectName(QStringLiteral("RemittancesForm"));
  setWindowTitle(QStringLiteral("Remittances"));
  // Closing the window destroys the form, so nothing may rely on it after closeEvent has been
  // accepted.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(760, 460);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  lvwPaymts = new QTreeView(Splitter1);
  lvwPaymts->setObjectName(QStringLiteral("lvwPaymts"));
  lvwPaymts->setRootIsDecorated(false);
  lvwPaymts->setUniformRowHeights(true);
  lvwPaymts->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwPaymts->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwPaymts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The model comes before the column widths because the header has no sections to size until it
  // is set.
  model_ = new TPaymentsModel(*this);
  lvwPaymts->setModel(model_);
  lvwPaymts->header()->setStretchLastSection(false);
  for (int c = 0; c < kColumnCount; ++c) {
    if (kColumns[c].Width > 0) {
      lvwPaymts->header()->resizeSection(c, kColumns[c].Width);
    } else {
      lvwPaymts->resizeColumnToContents(c);
    }
  }

  Panel1 = new QWidget(Splitter1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setTabChangesFocus(true);
  Label1 = new QLabel(QStringLiteral("Total:"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  lblTotal = new QLabel(QStringLiteral("$0.00"), Panel1);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  btnQueryRemittances = NewQueryButton(Panel1, "btnQueryRemittances", "Query Remittances...", 0);
  btnQueryPayments = NewQueryButton(Panel1, "btnQueryPayments", "Query Payments...", kPaymentsTag);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(Label1);
  bottom->addWidget(lblTotal);
  bottom->addStretch();
  bottom->addWidget(btnQueryRemittances);
  bottom->addWidget(btnQueryPayments);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(Memo1);
  panelLayout->addLayout(bottom);
  Splitter1->setStretchFactor(0, 3);
  Splitter1->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitter1);

  // Both buttons share one handler, which tells them apart by their Tag.
  for (QPushButton* button : {btnQueryRemittances, btnQueryPayments}) {
    connect(button, &QPushButton::clicked, this,
            [this, button] { Guarded([&] { btnQueryRemittancesClick(button); }); });
  }
  // setModel above created this selection model. A later setModel would put another in its place
  // and leave this connection on the old one.
  connect(lvwPaymts->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            if (!selectAttached_) {
              return;
            }
            // Deselected rows go first: deselecting clears the memo and selecting appends to it,
            // so the other order would wipe the text just shown. With whole rows selected each
            // column is reported, and testing for column 0 handles a row once instead of 13 times.
            for (const QModelIndex& index : deselected.indexes()) {
              if (index.column() == 0) {
                lvwPaymtsSelectItem(index.row(), false);
              }
            }
            for (const QModelIndex& index : selected.indexes()) {
              if (index.column() == 0) {
                lvwPaymtsSelectItem(index.row(), true);
              }
            }
          });
}

TRemittancesForm::~TRemittancesForm() = default;

void TRemittancesForm::btnQueryRemittancesClick(QObject* sender) {
  // QueryRunning stays set until QueryEnd, so a click in between does not even open the dialog.
  if (QueryRunning) {
    return;
  }
  const bool payments = sender->property("Tag").toInt() == kPaymentsTag;
  TRemittanceCriteriaDlg dlg(gateway_);
  if (payments) {
    dlg.setWindowTitle(QStringLiteral("Enter Payment Criteria"));
  }
  // The size must be final before the move, as the position is worked out from it. With the
  // window's centre at (500, 400) and a dialog of 300 by 200, whose own centre is (149, 99), the
  // top left corner goes to (351, 301).
  dlg.adjustSize();
  dlg.move(window()->geometry().center() - dlg.rect().center());
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // The fields are gathered in a local copy, so leaving early for want of an approval keeps the
  // criteria of the previous query.
  TRemittanceCriteria criteria;
  criteria.ClearingNumber = Cut(dlg.edtClearingNumber->text(), 30);
  if (dlg.cboApprovalID->currentIndex() >= 0) {
    // The first five characters are the care type's code, a colon and a space: "ASC: X12" gives
    // "X12".
    criteria.CCBApprovalId = Cut(dlg.cboApprovalID->currentText().mid(5), 15);
  } else if (payments) {
    MessageBox(this, "ApprovalID is mandatory for Payments queries.", "No CCB Approval ID Selected",
               MB_ICONWARNING);
    return;
  }
  criteria.DatePaidFrom = TypedDay(dlg.edtDatePaidFrom->text());
  criteria.DatePaidTo = TypedDay(dlg.edtDatePaidTo->text());
  const QString since = dlg.edtUpdatedSince->text();
  // As with the two dates, 0 stands for an empty field.
  criteria.UpdatedSince =
      since.isEmpty() ? 0 : DateTimeToLongTime(StrToDateTime(since.toStdString()));
  criteria.PaymentLineItemId = Cut(dlg.edtLineItemId->text(), 15);
  criteria.EnrolmentId = Cut(dlg.edtEnrolmentId->text(), 15);
  criteria.AttendanceId = Cut(dlg.edtAttendanceId->text(), 15);
  criteria.BlankDatePaid = dlg.chkBlankDatePaid->isChecked();
  Criteria = criteria;

  // Without the tick the worker only lists what the server holds; with it, the button clicked
  // decides which kind of line is asked for.
  TPaymentsQueryMode mode = TPaymentsQueryMode::ListOnly;
  if (dlg.chkQueryCCMS->isChecked()) {
    mode = payments ? TPaymentsQueryMode::QueryPayments : TPaymentsQueryMode::QueryRemittances;
  }
  // The worker frees itself once its end was handed over; a window closed
  // meanwhile is no longer told, and what the worker loaded goes with it.
  auto* thread = new TGetCCMSPaymentsThread(gateway_, Criteria, mode);
  // The connections are made before the start so that a quick end is not missed. This one stands
  // before deleteLater because queued calls are delivered in order and QueryEnd still needs the
  // thread object. The form is the receiver, so Qt drops the call once the form is gone.
  connect(
      thread, &TLoadThread::finished, this, [this, thread] { QueryEnd(*thread); },
      Qt::QueuedConnection);
  connect(thread, &TLoadThread::finished, thread, &QObject::deleteLater, Qt::QueuedConnection);
  thread->start();
  // Setting this after the start is in time, since the queued call to QueryEnd cannot run until
  // control is back in the event loop.
  QueryRunning = true;
  setCursor(Qt::WaitCursor);
  SetRowCount(0);
}

// Moves everything needed out of the worker, which is deleted soon after this returns, and shows
// nothing itself. The posted messages carry no data, so the handlers read the members filled here.
void TRemittancesForm::QueryEnd(TGetCCMSPaymentsThread& thread) {
  QueryRunning = false;
  if (thread.Error) {
    QueryError = thread.ErrorText;
    PostMessage(WindowHandle(this), WM_REMITSFAILED);
    return;
  }
  // Until WMShowResults has swapped the lists, this makes lvwPaymtsData return empty texts.
  ResultsPending = true;
  NewPayments = std::move(thread.Payments);
  NewPaymentTypeNames = std::move(thread.PaymentTypeNames);
  NewCount = thread.NewCount;
  PostMessage(WindowHandle(this), WM_REMITSLOADED);
}

bool TRemittancesForm::event(QEvent* event) {
  TWinMsgEvent* message = AsWinMsg(event);
  // Ordinary Qt events give null here and go on to QWidget. Window messages count as handled even
  // when their number is not one of the two below.
  if (!message) {
    return QWidget::event(event);
  }
  Guarded([&] {
    if (message->Msg() == WM_REMITSLOADED) {
      WMShowResults();
    } else if (message->Msg() == WM_REMITSFAILED) {
      WMQueryFailed();
    }
  });
  return true;
}

void TRemittancesForm::WMQueryFailed() {
  // A failed query never gets to WMShowResults, so the wait cursor has to be ended here as well.
  unsetCursor();
  MessageBox(this, QueryError, "Error", MB_ICONERROR);
}

void TRemittancesForm::WMShowResults() {
  unsetCursor();
  lvwPaymts->selectionModel()->clear();
  // Off while the lists are exchanged, so that a selection change cannot read Payments half way.
  // It stays off when the result is empty.
  selectAttached_ = false;
  // The move frees the lines of the previous query. ResultsPending is lifted only when both lists
  // are in place, and the row count follows so that the view asks for rows of the new list.
  Payments = std::move(NewPayments);
  PaymentTypeNames = std::move(NewPaymentTypeNames);
  ResultsPending = false;
  Memo1->clear();
  const int count = Payments ? Payments->Count() : 0;
  SetRowCount(count);
  Currency total;
  CCMSPaymentRec rec;
  for (int i = 0; i < count; ++i) {
    Payments->Get(i, rec);
    total += rec.GSTExclusiveAmount;
  }
  // Set before the empty case returns, so a query without lines also replaces the old total.
  lblTotal->setText(QString::fromStdString(MoneyText(total)));
  if (count == 0) {
    MessageBox(this, "No payments matching the selected criteria were found.",
               "No Matching Payments Found", MB_ICONINFORMATION);
    return;
  }
  AutoSizeListViewColumns(lvwPaymts);
  selectAttached_ = true;
  // NoUpdate makes the first row current without selecting it, so the memo stays empty until the
  // user picks a line.
  lvwPaymts->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
  // Three outcomes: above 0 tells the number, 0 says that none were added, and -1, when CCMS was
  // not asked, says nothing.
  if (NewCount > 0) {
    MessageBox(this, Format("%d new payments were added.", NewCount), "New Payments Found",
               MB_ICONINFORMATION);
  } else if (NewCount == 0) {
    MessageBox(this, "No new payments were added.", "No New Payments Found", MB_ICONINFORMATION);
  }
}

std::array<std::string, TRemittancesForm::kColumnCount> TRemittancesForm::lvwPaymtsData(
    int row) const {
  // The view may still ask for cells while lists are swapped or freed; it then gets 13 empty
  // texts.
  if (ResultsPending || Closing || !Payments) {
    return {};
  }
  CCMSPaymentRec p;
  Payments->Get(row, p);
  // One text for each entry of kColumns, in the same order.
  return {DateTimeText12(p.Updated),
          p.PaymentLineItemId.Get(),
          p.PayeeId.Get(),
          PaymentTypeNames ? LookupNameOrUnspecified(*PaymentTypeNames, p.PaymentType)
                           : std::string("<unspecified>"),
          p.CCBApprovalId.Get(),
          p.EnrolmentId.Get(),
          p.AttendanceId.Get(),
          MoneyText(p.GSTExclusiveAmount),
          DayNoToText(p.ProcessingDate),
          DayNoToText(p.DatePaid),
          p.ClearingNumber.Get(),
          p.InvoiceNumber.Get(),
          p.OrganisationInvoiceNumber.Get()};
}

void TRemittancesForm::lvwPaymtsSelectItem(int row, bool selected) {
  if (!selected) {
    Memo1->clear();
    return;
  }
  // Payments is used without a test because selectAttached_ lets calls through only after a list
  // with at least one line was shown.
  CCMSPaymentRec p;
  Payments->Get(row, p);
  Memo1->appendPlainText(QString::fromStdString(p.RemittanceDescription.Get()));
}

void TRemittancesForm::SetRowCount(int count) {
  model_->SetRowCount(count);
}

void TRemittancesForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TRemittancesForm::FormClose() {
  // The order matters: the flag first stops lvwPaymtsData from reading, then the rows leave the
  // view, and only then are the lists freed.
  Closing = true;
  SetRowCount(0);
  Payments.reset();
  PaymentTypeNames.reset();
}

}  // namespace qb
