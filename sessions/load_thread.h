#pragma once
// The base of the calendar pages' background loads. The page creates a load,
// connects to finished() (delivered in the page's thread) and starts it; the
// load never touches the user interface. A load is told to terminate rather
// than stopped, and checks Terminated() between its steps. Every load class
// calls TerminateAndWait first in its destructor, while its fields still
// live.

#include <QThread>
#include <atomic>
#include <string>

namespace qb {

class TLoadThread : public QThread {
 public:
  TLoadThread() = default;
  ~TLoadThread() override;

  // Valid once finished() was delivered.
  bool Error = false;
  std::string ErrorText;

  // Safe from any thread.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

 protected:
  // Exceptions end the load with Error and ErrorText.
  virtual void Execute() = 0;
  void TerminateAndWait();

 private:
  void run() final;

  std::atomic<bool> terminated_{false};
};

}  // namespace qb
