#pragma once
// The base of the threads that walk a long server run one family or one
// payment at a time. The thread counts what it did and shows the percentage
// done on its form's label and bar, which it touches only through calls
// queued to the main thread. It is told to terminate rather than stopped,
// and checks before each step; the form waits for it and frees it.

#include <QThread>
#include <atomic>
#include <string>

class QLabel;
class QProgressBar;

namespace qb {

class TVyDataModule;

class TProgressBarThread : public QThread {
 public:
  TProgressBarThread(TVyDataModule& gateway, QProgressBar* progressBar, QLabel* statusLabel);
  ~TProgressBarThread() override;

  // Valid once finished() was delivered.
  int LastPercent = 0;
  // The loop ended without an exception (also when told to terminate).
  bool Done = false;
  std::string ErrorText;
  int Count = 0;
  // The form's controls, written only in the main thread.
  QProgressBar* const ProgressBar;
  QLabel* const StatusLabel;

  // Safe from any thread.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

  // The label shows "<percent>% Complete"; the bar moves only to multiples
  // of 5. Main thread.
  static void UpdateProgress(QProgressBar* progressBar, QLabel* statusLabel, int percent);

 protected:
  // An exception ends the run with ErrorText.
  virtual void Execute() = 0;
  // After step index (from 0) of count: the percentage done, shown when it
  // changed.
  void StepDone(int index, int count);

  TVyDataModule& gateway_;

 private:
  void run() final;

  std::atomic<bool> terminated_{false};
};

}  // namespace qb
