#include "shell/preview/background_worker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include "platform/msgbox/message_box.h"
#include "platform/ui/window_messages.h"

namespace qb {

namespace {

const QEvent::Type kWorkerEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

class TBackgroundWorker::TWorkerMessage : public QEvent {
 public:
  TWorkerMessage(unsigned msg, int param) : QEvent(kWorkerEventType), Msg(msg), Param(param) {}
  unsigned Msg;
  int Param;
  std::unique_ptr<TObject> Value;
  // The message of a failed run, shown before its completion.
  std::string Error;
};

// Receives the posted messages in the main thread. Events still queued
// when it goes are discarded by Qt, freeing what they carry.
class TBackgroundWorker::TMessageWindow : public QObject {
 public:
  explicit TMessageWindow(TBackgroundWorker* worker) : worker_(worker) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() != kWorkerEventType)
      return QObject::event(event);
    worker_->HandleMessage(static_cast<TWorkerMessage&>(*event));
    return true;
  }

 private:
  TBackgroundWorker* worker_;
};

TBackgroundWorker::TBackgroundWorker(QObject* owner)
    : QObject(owner), window_(std::make_unique<TMessageWindow>(this)) {}

TBackgroundWorker::~TBackgroundWorker() {
  if (!running_)
    return;
  cancellationPending_.store(true);
  qCritical("Before closing the application, '%s' must be stopped", Name().c_str());
  if (thread_)
    thread_->wait();
  thread_.reset();
}

void TBackgroundWorker::Start() {
  if (IsRunning())
    throw EBackgroundWorker("The background worker named '" + Name() + "' is already running");
  cancelled_.store(false);
  cancellationPending_.store(false);
  try {
    thread_.reset(QThread::create([this] { Execute(); }));
    running_ = true;
    thread_->start(Priority);
  } catch (...) {
    running_ = false;
    ReleaseResources();
    throw;
  }
}

void TBackgroundWorker::Execute() {
  std::string error;
  try {
    DoWork();
  } catch (const std::exception& e) {
    error = e.what();
    AcceptCancellation();
  } catch (...) {
    error = "The background work failed";
    AcceptCancellation();
  }
  auto* message = new TWorkerMessage(WM_WORKCOMPLETE, cancelled_.load() ? 1 : 0);
  message->Error = std::move(error);
  QCoreApplication::postEvent(window_.get(), message);
}

void TBackgroundWorker::RequireWorkerThread(const char* method) const {
  if (!thread_ || QThread::currentThread() != thread_.get())
    throw EBackgroundWorker("You must call '" + Name() + "." + method +
                            "' only inside the OnWork event handler");
}

void TBackgroundWorker::ReportFeedback(int feedbackID, std::unique_ptr<TObject> feedbackValue) {
  RequireWorkerThread("ReportFeedback");
  auto* message = new TWorkerMessage(WM_WORKFEEDBACK, feedbackID);
  message->Value = std::move(feedbackValue);
  QCoreApplication::postEvent(window_.get(), message);
}

void TBackgroundWorker::AcceptCancellation() {
  RequireWorkerThread("AcceptCancellation");
  cancelled_.store(true);
  cancellationPending_.store(false);
}

void TBackgroundWorker::Abandon() {
  if (!running_)
    return;
  cancellationPending_.store(true);
  ReleaseResources();
  QCoreApplication::removePostedEvents(window_.get());
}

void TBackgroundWorker::HandleMessage(TWorkerMessage& message) {
  switch (message.Msg) {
    case WM_WORKFEEDBACK:
      DoWorkFeedback(message.Param, std::move(message.Value));
      break;
    case WM_WORKCOMPLETE: {
      if (!message.Error.empty())
        MessageBox(nullptr, message.Error, QGuiApplication::applicationDisplayName().toStdString(),
                   MB_OK | MB_ICONERROR);
      ReleaseResources();
      DoWorkComplete(message.Param != 0);
      break;
    }
    default:
      break;
  }
}

void TBackgroundWorker::ReleaseResources() {
  if (thread_)
    thread_->wait();
  thread_.reset();
  running_ = false;
}

void TBackgroundWorker::DoWork() {
  if (OnWork)
    OnWork(*this);
}

void TBackgroundWorker::DoWorkComplete(bool cancelled) {
  if (OnWorkComplete)
    OnWorkComplete(*this, cancelled);
}

void TBackgroundWorker::DoWorkProgress(int percentDone) {
  if (OnWorkProgress)
    OnWorkProgress(*this, percentDone);
}

void TBackgroundWorker::DoWorkFeedback(int feedbackID, std::unique_ptr<TObject> feedbackValue) {
  if (OnWorkFeedback)
    OnWorkFeedback(*this, feedbackID, std::move(feedbackValue));
}

}  // namespace qb
