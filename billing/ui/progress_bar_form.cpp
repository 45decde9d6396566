#include "billing/ui/progress_bar_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "billing/ui/invoicing_thread.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kBarWidth = 300;

}  // namespace

TProgressBarForm::TProgressBarForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("ProgressBarForm"));
  setWindowTitle(QStringLiteral("Preparing Invoices ..."));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  lblProgressStatus = new QLabel(QStringLiteral("Initialising ..."), this);
  lblProgressStatus->setObjectName(QStringLiteral("lblProgressStatus"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMinimumWidth(kBarWidth);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(lblProgressStatus);
  layout->addWidget(ProgressBar1);
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);

  connect(btnCancel, &QPushButton::clicked, this, &TProgressBarForm::btnCancelClick);
}

TProgressBarForm::~TProgressBarForm() {
  InvoicingThread.reset();
  if (runOpen_) {
    std::string ignored;
    CloseRun(ignored);
  }
}

void TProgressBarForm::StartInvoicing(int32_t closeDate, bool overrideInterval, bool doReminder,
                                      bool prepareInv) {
  InvGlobals = gateway_.InitInvoicing(closeDate);
  runOpen_ = true;
  InvoicingThread = std::make_unique<TInvoicingThread>(gateway_, ProgressBar1, lblProgressStatus);
  InvoicingThread->InvGlobals = InvGlobals;
  InvoicingThread->CloseDate = closeDate;
  InvoicingThread->OverrideInterval = overrideInterval;
  InvoicingThread->DoReminder = doReminder;
  InvoicingThread->PrepareInv = prepareInv;
  connect(InvoicingThread.get(), &QThread::finished, this, &TProgressBarForm::InvoicingDone);
  InvoicingThread->start();
}

void TProgressBarForm::btnCancelClick() {
  Cancelled = true;
  if (InvoicingThread) {
    InvoicingThread->Terminate();
  }
}

void TProgressBarForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  btnCancelClick();
}

void TProgressBarForm::reject() {
  btnCancelClick();
}

bool TProgressBarForm::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    if (message->Msg() == WM_INVOICINGENDED) {
      WMInvoicingEnded();
      return true;
    }
  }
  return QDialog::event(event);
}

void TProgressBarForm::InvoicingDone() {
  if (!InvoicingThread) {
    return;
  }
  Succeeded = InvoicingThread->Done;
  if (Succeeded) {
    Count = InvoicingThread->Count;
  } else {
    ErrorText = InvoicingThread->ErrorText;
  }
  PostMessage(WindowHandle(this), WM_INVOICINGENDED);
}

void TProgressBarForm::WMInvoicingEnded() {
  InvoicingThread.reset();
  std::string closeError;
  if (!CloseRun(closeError) && Succeeded) {
    Succeeded = false;
    ErrorText = closeError;
  }
  if (!PostMessage(NotifyWnd, WM_INVOICINGDONE, Succeeded ? 1 : 0)) {
    deleteLater();
  }
}

bool TProgressBarForm::CloseRun(std::string& errorText) {
  runOpen_ = false;
  try {
    gateway_.CloseInvoicing(InvGlobals);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
  return true;
}

}  // namespace qb
