#pragma once
// Runs one piece of work (OnWork) in a worker thread and hands its
// feedback and its end to the main thread (OnWorkFeedback, OnWorkComplete),
// in the order they were sent, so the handlers need no locks of their own.

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/exception.h"
#include "platform/rtl/object.h"

namespace qb {

class EBackgroundWorker : public Exception {
  using Exception::Exception;
};

class TBackgroundWorker;

using TWorkEvent = std::function<void(TBackgroundWorker& worker)>;
using TWorkCompleteEvent = std::function<void(TBackgroundWorker& worker, bool cancelled)>;
using TWorkProgressEvent = std::function<void(TBackgroundWorker& worker, int percentDone)>;
// The handler takes the feedback object over.
using TWorkFeedbackEvent = std::function<void(TBackgroundWorker& worker, int feedbackID,
                                              std::unique_ptr<TObject> feedbackValue)>;

class TBackgroundWorker : public QObject {
  Q_OBJECT

 public:
  explicit TBackgroundWorker(QObject* owner = nullptr);
  // A worker still running is asked to cancel and waited for; its pending
  // feedback is dropped. That is a fault of the owner, logged as such.
  ~TBackgroundWorker() override;

  QThread::Priority Priority = QThread::NormalPriority;
  TWorkEvent OnWork;
  TWorkCompleteEvent OnWorkComplete;
  TWorkProgressEvent OnWorkProgress;
  TWorkFeedbackEvent OnWorkFeedback;

  // The component's name in messages (its object name).
  std::string Name() const { return objectName().toStdString(); }

  // Main thread. Raises EBackgroundWorker while a run is going on.
  void Start();
  // From Start until the completion is handled; already false inside
  // OnWorkComplete, so that handler may start the worker again.
  bool IsRunning() const { return running_; }
  // The worker thread, null when there is none.
  QThread* GetThreadID() const { return thread_.get(); }

  // Set by the owner to ask the work to stop; the work checks it.
  bool CancellationPending() const { return cancellationPending_.load(); }
  void SetCancellationPending(bool value) { cancellationPending_.store(value); }
  // The run ended by cancellation or by a failure of the work.
  bool Cancelled() const { return cancelled_.load(); }

  // Only inside OnWork (else EBackgroundWorker): hands an intermediate
  // result to OnWorkFeedback in the main thread and returns at once.
  void ReportFeedback(int feedbackID, std::unique_ptr<TObject> feedbackValue = nullptr);
  // Only inside OnWork: the run completes as cancelled.
  void AcceptCancellation();

  // Main thread, for an owner about to be freed: asks the work to stop,
  // waits for its thread and ends the run there; its feedback, its error
  // box and its completion handler are dropped.
  void Abandon();

 protected:
  virtual void DoWork();
  virtual void DoWorkComplete(bool cancelled);
  virtual void DoWorkProgress(int percentDone);
  virtual void DoWorkFeedback(int feedbackID, std::unique_ptr<TObject> feedbackValue);

 private:
  class TMessageWindow;
  class TWorkerMessage;
  friend class TMessageWindow;

  void Execute();
  void RequireWorkerThread(const char* method) const;
  void HandleMessage(TWorkerMessage& message);
  void ReleaseResources();

  std::unique_ptr<QThread> thread_;
  // Lives as long as the worker; a run is over once its completion has
  // been handled, so no message of one run reaches the next.
  std::unique_ptr<TMessageWindow> window_;
  bool running_ = false;
  std::atomic<bool> cancellationPending_{false};
  std::atomic<bool> cancelled_{false};
};

}  // namespace qb
