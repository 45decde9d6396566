#pragma once
// The small window that drives an invoicing or receipting run on the
// server: it opens the run, walks the families (TInvoicingThread) or the
// payments (TReceiptingThread) showing the percentage done, lets the user
// cancel (the Cancel button or the window's close box: the family or
// payment under way is finished first), closes the run and tells the
// window that started it how it ended.
//
// The caller creates the form with its host form as owner, sets NotifyWnd,
// shows it, processes pending messages once and calls StartInvoicing or
// StartReceipting. When that raises, no run exists and the caller frees the
// form. Otherwise the form posts WM_INVOICINGDONE (WM_RECEIPTINGDONE) to
// NotifyWnd, WParam 1 for success (Count holds the invoices made or the
// payments receipted; Cancelled tells a run stopped early) and 0 for
// failure (ErrorText), and the caller then frees it. A failure to close the
// run on the server is a failure too. A form whose caller has gone frees
// itself once the run is closed.
//
// EmailReceipts e-mails receipts in the main thread with the same progress
// display and posts WM_RECEIPTSEMAILED when it has finished.
//
// The form also serves as a plain progress window (Cancel hidden, the bar
// moved by its owner).

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/post_message.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qb {

class TInvoicingThread;
class TProgressBarThread;
class TReceiptingThread;
class TVyDataModule;
struct TPaymentItem;

class TProgressBarForm : public QDialog {
  Q_OBJECT

 public:
  TProgressBarForm(QWidget* owner, TVyDataModule& gateway);
  // A run still going is told to terminate and waited for, and closed.
  ~TProgressBarForm() override;

  QLabel* lblProgressStatus;
  QProgressBar* ProgressBar1;
  QPushButton* btnCancel;

  std::unique_ptr<TInvoicingThread> InvoicingThread;
  std::unique_ptr<TReceiptingThread> ReceiptingThread;
  std::string InvGlobals;
  std::string RecptGlobals;
  bool Succeeded = false;
  int Count = 0;
  std::string ErrorText;
  bool Cancelled = false;
  HWND NotifyWnd = 0;

  // Opens the run with InitInvoicing, which raises to the caller, and starts
  // the thread.
  void StartInvoicing(int32_t closeDate, bool overrideInterval, bool doReminder, bool prepareInv);
  // Opens the run with InitReceipting of the family (0: every family),
  // which raises to the caller, and starts the thread.
  void StartReceipting(int32_t parentID);
  // E-mails the receipt of each item as a PDF of its own (deleted after
  // each message, whatever happened), marks each sent receipt printed, and
  // posts WM_RECEIPTSEMAILED: WParam 1 with Count receipts sent, or 0 with
  // ErrorText when sending stopped at a failure.
  void EmailReceipts(const std::vector<TPaymentItem*>& items);
  void btnCancelClick();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // The thread's results, then endedMessage to the form itself.
  void ThreadDone(TProgressBarThread* thread, unsigned endedMessage);
  // The thread freed and the run closed, then doneMessage to NotifyWnd.
  void RunEnded(unsigned doneMessage);
  // Closes the run on the server; false with the fault's text.
  bool CloseRun(std::string& errorText);
  void ShowPercent(int percent);
  void SendReceipts(const std::vector<TPaymentItem*>& items);

  TVyDataModule& gateway_;
  bool runOpen_ = false;
  bool receipting_ = false;
};

// The outcome of a booking charges run, read as the run's window is freed.
struct TChargesRunEnd {
  std::string ErrorText;
  bool Cancelled = false;
};

// Creates the booking charges of the families not charged up to the close
// date (no invoices made) in a new window owned by the host form, shown at
// the scale and telling notifyWnd when the run ends. Raises, leaving no
// window, when the run cannot start.
TProgressBarForm* StartBookingCharges(QWidget* hostForm, TVyDataModule& gateway, HWND notifyWnd,
                                      int32_t closeDate, int scaleNum);
// Frees the run's window (when it is still there) and lets pending messages
// run.
TChargesRunEnd EndBookingCharges(TProgressBarForm* form);

}  // namespace qb
