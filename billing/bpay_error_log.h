#pragma once
// The problems of a BPAY import, one entry per payment line that was not
// imported, under the line's transaction reference and kept in the order of
// those references (ignoring case). Two lines with the same reference, or
// with none, each keep their entry.

#include <string>
#include <string_view>
#include <vector>

namespace qb {

struct TBPAYError {
  std::string TransactionRef;
  std::string Problem;
};

class TBPAYErrorLog {
 public:
  // An entry holds at most this many characters, reference and problem
  // together; a longer problem is cut.
  static constexpr int kMaxEntryChars = 254;

  void Add(std::string_view transactionRef, std::string_view problem);
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::vector<TBPAYError>& Entries() const { return entries_; }

  // The log as an HTML page titled with the service's name, lines ended by
  // CR LF, every text in it escaped; UTF-8, as its meta tag says.
  std::string Html(std::string_view serviceName) const;

 private:
  std::vector<TBPAYError> entries_;
};

}  // namespace qb
