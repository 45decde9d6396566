/*
 * Keeps the open invoicing runs in a map from token to entry, guarded by one mutex. Open stores a
 * run under a fresh token, Find hands back a copy and renews its idle time, and Close removes it.
 * There is no background timer: idle entries are dropped when Open, Find or Count is called.
 */
#include "dataserver/billing_runs.h"

#include <openssl/rand.h>

#include "core/message_table.h"
#include "dataserver/sqlite_db.h"

namespace qb {

namespace {

constexpr int kNoRunText = 70600;
constexpr size_t kTokenBytes = 16;

std::string NewToken() {
  unsigned char bytes[kTokenBytes];
  // RAND_bytes reports success only by returning 1; on any other result the buffer must not be
  // used as a token.
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    throw EDataServerError("No random bytes for an invoicing run");
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token = "INV-";
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

// The caller must already hold the mutex. Erasing returns the next iterator, so the loop does not
// advance past a removed entry itself.
void InvoicingRuns::DropIdle(Clock::time_point now) {
  for (auto it = runs_.begin(); it != runs_.end();) {
    it = now - it->second.lastUsed > idleLimit_ ? runs_.erase(it) : std::next(it);
  }
}

std::string InvoicingRuns::Open(int32_t sessionID, const std::string& dataID,
                                const InvoicingRun& run) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = Clock::now();
  DropIdle(now);
  std::string token = NewToken();
  runs_[token] = Entry{sessionID, dataID, run, now};
  return token;
}

InvoicingRun InvoicingRuns::Find(const std::string& token, int32_t sessionID,
                                 const std::string& dataID) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = Clock::now();
  DropIdle(now);
  const auto found = runs_.find(token);
  if (found == runs_.end() || found->second.sessionID != sessionID ||
      found->second.dataID != dataID) {
    throw EDataServerError(LoadStr(kNoRunText));
  }
  // Renewed only after the owner check, so a refused call does not keep the run alive.
  found->second.lastUsed = now;
  return found->second.run;
}

void InvoicingRuns::Close(const std::string& token, int32_t sessionID) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = runs_.find(token);
  if (found == runs_.end()) {
    return;
  }
  if (found->second.sessionID != sessionID) {
    throw EDataServerError(LoadStr(kNoRunText));
  }
  runs_.erase(found);
}

size_t InvoicingRuns::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropIdle(Clock::now());
  return runs_.size();
}

}  // namespace qb
