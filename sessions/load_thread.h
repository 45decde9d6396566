#pragma once
// The base of the calendar pages' background loads. The page creates a load,
// connects to finished() (delivered in the page's thread) and starts it; the
// load never touches the user interface. A load is told to terminate rather
// than stopped, and checks Terminated() between its steps. Every load class
// calls TerminateAndWait first in its destructor, while its fields still
// live.
//
// A load runs on one of the program's load workers: threads started once
// and kept waiting for the next load, so a page's loads, which run one
// after another, never wait for a thread to be created and scheduled.

#include <QObject>
#include <atomic>
#include <memory>
#include <string>

namespace qb {

class TLoadThread : public QObject {
  Q_OBJECT

 public:
  TLoadThread();
  ~TLoadThread() override;

  // Valid once finished() was delivered.
  bool Error = false;
  std::string ErrorText;

  // Hands the load to a waiting worker; once per load.
  void start();
  // Returns once the load has ended (at once when it was never started);
  // finished() has been emitted by then.
  void wait();

  // Safe from any thread.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

 Q_SIGNALS:
  // Emitted in the worker when the load has ended.
  void finished();

 protected:
  // Exceptions end the load with Error and ErrorText.
  virtual void Execute() = 0;
  void TerminateAndWait();

 private:
  void Run();

  // Shared with the worker, which signals the end through it after the
  // last use of the load: a waiter may free the load at once.
  struct TRunState;
  std::shared_ptr<TRunState> run_;
  std::atomic<bool> terminated_{false};
};

}  // namespace qb
