#pragma once
// The "Payments" page: the payments of one payment batch at a time with
// their receipts and the totals per method; adding, editing and deleting
// payments; closing, splitting and unclosing batches and printing a batch
// listing. Its loads run on workers that fill lists of their own; each
// result reaches the page in the main thread and is shown through the
// page's posted messages.

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

#include "billing/payments_list.h"
#include "core/integer_list.h"
#include "shell/page_frame.h"

class QComboBox;
class QMenu;
class QToolButton;
class QTreeView;

namespace qb {

class TAccountNamesList;
class TAccountNamesThread;
struct TAddPaymentParams;
class TActiveParentsThread;
class TLoadThread;
class TPaymentBatchesThread;
class TPaymentsFrame;
class TPaymentsListThread;
class TProgressBarForm;
class TStatusBarPro;
class TVyDataModule;

// The list view's rows, asked for one by one from the page's Payments.
class TPaymentsModel : public QAbstractTableModel {
 public:
  explicit TPaymentsModel(TPaymentsFrame& page);

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list was replaced or its length changed.
  void SetItemCount(int count);
  void Repaint();

 private:
  TPaymentsFrame& page_;
  int count_ = 0;
};

class TPaymentsFrame : public TPageFrame {
  Q_OBJECT

 public:
  TPaymentsFrame(QWidget* owner, TVyDataModule& gateway);
  ~TPaymentsFrame() override;

  QComboBox* cboBatches;
  QToolButton* tbtnCloseList;
  QToolButton* tbtnPrintList;
  QToolButton* tbbtnSelectedPaymt;
  QMenu* pmnuSelPaymt;
  QToolButton* tbbtnAllPayments;
  QMenu* pmnuAllPaymts;
  QToolButton* tbtnAddPaymt;
  QToolButton* tbtnEditPaymt;
  QToolButton* tbtnDelete;
  QToolButton* tbtnDetails;
  QToolButton* tbtnImportBPAY;
  QToolButton* tbtnExport;
  QTreeView* lvwPayments;
  TStatusBarPro* StatusBarPro1;

  int SortColumn = 0;
  TIntegerList BatchTimes;
  std::string ErrorText;
  std::unique_ptr<TAccountNamesList> AccountNames;
  bool NamesLoaded = false;
  bool PaymentsPending = false;
  std::unique_ptr<TPaymentsList> Payments;
  bool ErrorShowing = false;
  std::unique_ptr<TIntegerList> ActiveParents;
  bool LoadingPayments = false;
  int SelectedBatch = 0;
  int32_t LastDatePaid = 0;
  int ShowIndex = -1;
  bool BatchesLoaded = false;
  bool Destroying = false;
  // A receipting run of every family, or an e-mailing of the batch's
  // receipts, is open.
  bool ReceiptingRun = false;
  bool EmailingRun = false;
  TProgressBarForm* ProgressForm = nullptr;
  TProgressBarForm* EmailForm = nullptr;

  void Activate(HWND ownerWnd) override;
  void PageShowing(bool showing) override;
  void SetScale(int numerator) override;

  void LoadPayments();
  void cboBatchesSelect(int index);
  void lvwPaymentsColumnClick(int column);
  void tbtnDetailsClick();
  void tbtnAddPaymtClick();
  void tbtnEditPaymtClick();
  void tbtnDeleteClick();
  void tbtnCloseListClick();
  void tbtnPrintListClick();
  void tbtnImportBPAYClick();
  void miCreateReceiptClick();
  void miCreateAllReceiptsClick();
  void miPrintReceiptClick();
  void PreviewReceipt1Click();
  void miPrintAllReceiptsClick();

  // The payment of the selected row, or null.
  TPaymentItem* SelectedPayment() const;
  // The family's name, or "#" and the ParentID when it is not listed.
  std::string FamilyName(int32_t parentID) const;
  // Running loads, for tests.
  int RunningLoads() const { return static_cast<int>(loads_.size()) + (namesThread_ ? 1 : 0); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* OwnerWidget();
  void StartLoad(std::unique_ptr<TLoadThread> load, void (TPaymentsFrame::*done)(TLoadThread&));
  void BatchesDone(TLoadThread& load);
  void ActiveParentsDone(TLoadThread& load);
  void PaymentsDone(TLoadThread& load);
  void NamesDone();
  void ShowLoadError(const std::string& text);
  void WMShowError();
  void WMBatchesLoaded();
  void WMShowPayments();
  void ShowTotals();
  void ApplyEnableRules();
  void ShowPayment(int index);
  // Fills the dialog's parameters shared by Add and Edit and shows it.
  int ShowPaymentDlg(TAddPaymentParams& params);
  // The listed payment of that key, or null (the list may have been
  // reloaded while a dialog was open).
  TPaymentItem* FindPayment(int32_t parentID, int32_t entryLT) const;
  void AddBatchItem(int index, int32_t closingTime);
  void CloseBatch();
  void UncloseBatch();
  void ConnectReceiptCommands();
  TProgressBarForm* NewProgressForm(const char* caption);
  void MarkReceiptDetailsDone(TLoadThread& load);
  void WMReceiptingDone(bool succeeded);
  void WMReceiptsEmailed(bool succeeded);
  TPaymentItem* SelectedReceipt();
  void MarkPrinted(TPaymentItem& payment);
  void EmailOneReceipt(TPaymentItem& payment);
  void PrintReceipts(const std::string& condition);

  TVyDataModule& gateway_;
  TPaymentsModel* model_;
  std::vector<std::unique_ptr<TLoadThread>> loads_;
  std::unique_ptr<TAccountNamesThread> namesThread_;
};

}  // namespace qb
