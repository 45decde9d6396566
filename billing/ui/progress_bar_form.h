#pragma once
// The small window that drives an invoicing run on the server: it opens the
// run, walks the families in a TInvoicingThread showing the percentage done,
// lets the user cancel (the Cancel button or the window's close box: the
// family under way is finished first), closes the run and tells the window
// that started it how it ended.
//
// The caller creates the form with its host form as owner, sets NotifyWnd,
// shows it, processes pending messages once and calls StartInvoicing. When
// that raises, no run exists and the caller frees the form. Otherwise the
// form posts WM_INVOICINGDONE to NotifyWnd, WParam 1 for success (Count
// holds the invoices made; Cancelled tells a run stopped early) and 0 for
// failure (ErrorText), and the caller then frees it. A failure to close the
// run on the server is a failure too. A form whose caller has gone frees
// itself once the run is closed.
//
// The form also serves as a plain progress window (Cancel hidden, the bar
// moved by its owner).

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/post_message.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qb {

class TInvoicingThread;
class TVyDataModule;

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
  std::string InvGlobals;
  bool Succeeded = false;
  int Count = 0;
  std::string ErrorText;
  bool Cancelled = false;
  HWND NotifyWnd = 0;

  // Opens the run with InitInvoicing, which raises to the caller, and starts
  // the thread.
  void StartInvoicing(int32_t closeDate, bool overrideInterval, bool doReminder, bool prepareInv);
  void btnCancelClick();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void InvoicingDone();
  void WMInvoicingEnded();
  // Closes the run on the server; false with the fault's text.
  bool CloseRun(std::string& errorText);

  TVyDataModule& gateway_;
  bool runOpen_ = false;
};

}  // namespace qb
