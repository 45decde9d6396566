#include "sessions/load_thread.h"

#include <exception>

namespace qb {

TLoadThread::~TLoadThread() {
  TerminateAndWait();
}

void TLoadThread::TerminateAndWait() {
  Terminate();
  wait();
}

void TLoadThread::run() {
  try {
    Execute();
  } catch (const std::exception& e) {
    Error = true;
    ErrorText = e.what();
  }
}

}  // namespace qb
