#pragma once
// The open invoicing runs of the server. A run belongs to the session and
// service that opened it; its token is an opaque random text that only
// that session may use. A run ends when it is closed or when its session
// has made no call for as long as a session lives without calls.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace qb {

struct InvoicingRun {
  int32_t closeDate = 0;
  int32_t issueLT = 0;  // one issue time for every invoice of the run
};

class InvoicingRuns {
 public:
  using Clock = std::chrono::steady_clock;

  explicit InvoicingRuns(std::chrono::seconds idleLimit) : idleLimit_(idleLimit) {}

  // A new run's token.
  std::string Open(int32_t sessionID, const std::string& dataID, const InvoicingRun& run);
  // The run of the token; refused when there is none or it belongs to
  // another session or service.
  InvoicingRun Find(const std::string& token, int32_t sessionID, const std::string& dataID);
  // Ends the run; an unknown token is nothing to end, another session's is
  // refused.
  void Close(const std::string& token, int32_t sessionID);
  size_t Count();

 private:
  struct Entry {
    int32_t sessionID = 0;
    std::string dataID;
    InvoicingRun run;
    Clock::time_point lastUsed;
  };
  void DropIdle(Clock::time_point now);

  std::chrono::seconds idleLimit_;
  std::mutex mutex_;
  std::map<std::string, Entry> runs_;
};

}  // namespace qb
