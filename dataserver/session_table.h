#pragma once
// Logged-on sessions: a random positive id per logon, one session per user
// at a time, ended by CloseSessionID or after a spell without calls.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/rtl/exception.h"

namespace qb {

// The fault text of every call on a session that is no longer valid; the
// client logs on again when it sees "Login As".
extern const char* const kSessionEndedMessage;

class ESessionEnded : public Exception {
 public:
  ESessionEnded();
};

class SessionTable {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SessionTable(std::chrono::seconds idleLimit = std::chrono::hours(2))
      : idleLimit_(idleLimit) {}

  // A new session id, or 0 when the user is logged on already.
  int32_t Open(const std::string& user);
  // The user of a live session (and marks it used); ESessionEnded otherwise.
  std::string UserOf(int32_t sessionId);
  void Close(int32_t sessionId);
  size_t Count();

 private:
  struct Session {
    std::string user;
    Clock::time_point lastUsed;
  };
  void DropIdle(Clock::time_point now);

  std::chrono::seconds idleLimit_;
  std::mutex mutex_;
  std::map<int32_t, Session> sessions_;
};

}  // namespace qb
