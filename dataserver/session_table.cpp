/*
 * Keeps the logged-on sessions in one map guarded by mutex_. Open, UserOf and Count first drop
 * sessions idle beyond the limit, so expiry needs no timer; UserOf then renews the time of last
 * use.
 */
#include "dataserver/session_table.h"

#include <openssl/rand.h>
#include <strings.h>

#include "dataserver/sqlite_db.h"

namespace qb {

const char* const kSessionEndedMessage =
    "Your session has ended. Please log on again (File, Login As..).";

ESessionEnded::ESessionEnded() : Exception(kSessionEndedMessage) {}

// The caller must hold mutex_. A session idle for exactly the limit stays.
void SessionTable::DropIdle(Clock::time_point now) {
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    it = now - it->second.lastUsed > idleLimit_ ? sessions_.erase(it) : std::next(it);
  }
}

int32_t SessionTable::Open(const std::string& user) {
  std::lock_guard<std::mutex> lock(mutex_);
  Clock::time_point now = Clock::now();
  DropIdle(now);
  for (const auto& [id, session] : sessions_) {
    // Case is ignored, so "user1" can't log on beside "USER1".
    if (strcasecmp(session.user.c_str(), user.c_str()) == 0) {
      return 0;
    }
  }
  int32_t id = 0;
  // 0 tells the caller of a refusal, so it is drawn again, as is an id in use. The mask below
  // clears the sign bit: 0x80000005 becomes 5.
  while (id <= 0 || sessions_.count(id)) {
    uint32_t random = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random) != 1) {
      throw EDataServerError("No random bytes for a session id");
    }
    id = static_cast<int32_t>(random & 0x7fffffff);
  }
  sessions_[id] = Session{user, now};
  return id;
}

std::string SessionTable::UserOf(int32_t sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  Clock::time_point now = Clock::now();
  DropIdle(now);
  auto found = sessions_.find(sessionId);
  if (found == sessions_.end()) {
    throw ESessionEnded();
  }
  found->second.lastUsed = now;
  return found->second.user;
}

void SessionTable::Close(int32_t sessionId) {
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_.erase(sessionId);
}

size_t SessionTable::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropIdle(Clock::now());
  return sessions_.size();
}

}  // namespace qb
