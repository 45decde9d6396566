/*
 * Turns a subclass's steps into percentages on the form's controls: run calls Execute in the
 * worker, StepDone queues the display to the main thread, and an exception becomes ErrorText.
 */
#include "billing/ui/progress_bar_thread.h"

#include <QLabel>
#include <QProgressBar>
#include <exception>

#include "platform/ui/scale.h"

namespace qb {

namespace {

constexpr int kBarStep = 5;

}  // namespace

TProgressBarThread::TProgressBarThread(TVyDataModule& gateway, QProgressBar* progressBar,
                                       QLabel* statusLabel)
    : ProgressBar(progressBar), StatusLabel(statusLabel), gateway_(gateway) {}

TProgressBarThread::~TProgressBarThread() {
  Terminate();
  wait();
}

void TProgressBarThread::UpdateProgress(QProgressBar* progressBar, QLabel* statusLabel,
                                        int percent) {
  statusLabel->setText(QStringLiteral("%1% Complete").arg(percent));
  if (percent % kBarStep == 0) {
    progressBar->setValue(percent);
  }
}

void TProgressBarThread::StepDone(int index, int count) {
  // Of 50 steps the first gives 2: the label changes, while the bar waits for 10 at the fifth.
  const int percent = MulDiv(100, index + 1, count);
  if (percent == LastPercent) {
    return;
  }
  LastPercent = percent;
  // Captures the controls instead of this, so a call still queued does not touch a freed thread
  // object.
  QMetaObject::invokeMethod(
      StatusLabel,
      [bar = ProgressBar, label = StatusLabel, percent] { UpdateProgress(bar, label, percent); },
      Qt::QueuedConnection);
}

void TProgressBarThread::run() {
  try {
    Execute();
  } catch (const std::exception& e) {
    ErrorText = e.what();
  }
}

}  // namespace qb
