#pragma once
// The "Invoice Print List": the invoices of one batch, printed on paper or
// into one PDF file, e-mailed as PDF attachments or queued for the server to
// send, previewed one at a time, marked printed or not, and deleted; the
// batch's invoice message is edited here. The invoice batches page puts it in
// its own tab by View Batch; "<< Go Back" returns to a new batches page.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "billing/inv_print_list.h"
#include "platform/ui/shell_open.h"
#include "shell/page_frame.h"

class QHeaderView;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qb {

class TVyDataModule;

// The list's rows; each row's display text is its cells as the list shows
// them, separated by tabs.
class TInvoiceListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TInvoiceListModel(QObject* parent) : QAbstractListModel(parent) {}
  void SetInvoices(const TInvoiceRecordList* invoices, int32_t closeDate, bool usesPelvoro);
  void Refresh();
  // Repaints the rows, keeping the selection.
  void RepaintRows();
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  TInvoiceRecord* Record(int row) const;

 private:
  const TInvoiceRecordList* invoices_ = nullptr;
  int32_t closeDate_ = 0;
  bool usesPelvoro_ = false;
};

class TInvPrintListFrame : public TPageFrame {
  Q_OBJECT

 public:
  TInvPrintListFrame(QWidget* owner, TVyDataModule& gateway);
  ~TInvPrintListFrame() override;

  QHeaderView* HeaderControl1;
  QListView* lbxInvoices;
  QLabel* lblUnprinted;
  QPushButton* btnPrintUnprinted;
  QPushButton* btnPrint;
  QPushButton* btnPreview;
  QPushButton* btnPrintFrom;
  QPushButton* btnSkip;
  QPushButton* btnDelete;
  QPushButton* btnViewError;
  QPushButton* btnGoBack;
  QLineEdit* edtInvMsg;
  QPushButton* btnInvoiceMessage;
  QLabel* lblEmailProgress;
  QProgressBar* pbarEmail;
  QTimer* tmrQueryUnsentInvoices;

  TInvoiceRecordList Invoices;
  bool Destroying = false;
  bool UseSMTP = false;
  bool SendFromServer = false;
  bool UsesPelvoro = false;
  bool Busy = false;
  int32_t CloseDate = 0;
  int32_t DebitDate = 0;

  void Activate(HWND ownerWnd) override;
  void Deactivate() override;
  bool CanLeave(bool prompt) override;
  void SetScale(int numerator) override;

  void btnPrintUnprintedClick();
  void btnPrintClick();
  void btnPreviewClick();
  void btnPrintFromClick();
  void btnSkipClick();
  void btnDeleteClick();
  void btnInvoiceMessageClick();
  void btnViewErrorClick();
  void btnGoBackClick();
  void lbxInvoicesClick();
  void tmrQueryUnsentInvoicesTimer();

  // Prints the invoices (PDF with PrintInvoicesToPDF); false on failure.
  bool PrintInvoices(const std::vector<TInvoiceRecord*>& list);
  // E-mails each invoice as its own PDF; the number sent.
  int SendInvoiceEmails(const std::vector<TInvoiceRecord*>& list);
  void EmailInvoices(const std::vector<TInvoiceRecord*>& list);
  // Hands the invoices to the server's sending queue.
  void QueueInvoices(const std::vector<TInvoiceRecord*>& list);
  // Brings the Queued, Error and Printed marks in line with the server's
  // queue; whether any changed.
  bool RefreshSendState();

  // The documents folder the batch PDF goes to, and how a finished PDF is
  // opened there: the reason it could not be, empty when it was.
  std::string DocumentsFolder;
  std::function<std::string(const std::string& file, const std::string& folder)> OpenDocument =
      &ShellOpenFileError;

 private:
  QWidget* OwnerWidget();
  std::vector<TInvoiceRecord*> Selected() const;
  // The direct-debit guard: false (after its box) when an invoice of a
  // direct-debit family is to be handled and the batch has no debit date.
  bool PassesDebitGuard(const std::vector<TInvoiceRecord*>& list);
  // Prints, then e-mails, each with Busy set.
  void Send(const std::vector<TInvoiceRecord*>& print, const std::vector<TInvoiceRecord*>& email);
  void ShowUnprinted();

  TVyDataModule& gateway_;
  TInvoiceListModel* model_;
};

}  // namespace qb
