#pragma once
// The "Invoice Batches" page: the service's invoice batches (one row per
// close date with its printed and unprinted invoices and its direct-debit
// date), a new batch made by an invoicing run, the batch's debit date, the
// deletion of the latest batch, the service's payment slip and the PDF
// files attached to every invoice e-mail.

#include <QPointer>
#include <cstdint>

#include "billing/invoice_batches.h"
#include "shell/page_frame.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace qb {

class TProgressBarForm;
class TVyDataModule;

class TInvoiceBatchesFrame : public TPageFrame {
  Q_OBJECT

 public:
  TInvoiceBatchesFrame(QWidget* owner, TVyDataModule& gateway);

  QTreeWidget* lvwInvBatches;
  QPushButton* btnNewInvBatch;
  QPushButton* btnViewBatch;
  QPushButton* btnDebitDate;
  QPushButton* btnDeleteBatch;
  QGroupBox* rgCreditCard;
  QLabel* lblDocCount;
  QListWidget* lbxAttachments;
  QPushButton* btnAddAttach;
  QPushButton* btnDeleteAttach;

  // An invoicing run started here is open.
  bool Running = false;
  QPointer<TProgressBarForm> ProgressForm;
  bool HasBPAYBiller = false;
  // 1 Standard, 2 Credit Card, 3 BPAY.
  int PaymentSlipOption = 1;
  TInvoiceBatchList Batches;

  void Activate(HWND ownerWnd) override;
  void SetScale(int numerator) override;

  void btnNewInvBatchClick();
  // Replaces the page by the selected batch's invoice print list.
  void btnViewBatchClick();
  void btnDebitDateClick();
  void btnDeleteBatchClick();
  // index: the radio item clicked.
  void rgCreditCardClick(int index);
  void btnAddAttachClick();
  void btnDeleteAttachClick();

  void LoadBatches();
  void ShowBatches();

 protected:
  bool event(QEvent* event) override;

 private:
  void WMInvoicingDone(bool succeeded);
  // The batch of the selected row, or null.
  TInvoiceBatch* SelectedBatch() const;
  QWidget* OwnerWidget();
  void ScaleForm(QWidget* form) const;
  void SelectPaymentSlip();
  void SaveAttachments();
  void ShowDocCount();

  TVyDataModule& gateway_;
  QButtonGroup* paymentSlips_;
};

}  // namespace qb
