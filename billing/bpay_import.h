#pragma once
// Adding the payments of a BPAY file: each line's family found by its
// customer reference, a line already recorded passed over, the rest added
// as BPAY payments (mode 5). What was not added goes to the error log.

#include <chrono>
#include <functional>

#include "billing/cba_bpay_import.h"
#include "platform/rtl/exception.h"

namespace qb {

class TBPAYErrorLog;
class TVyDataModule;

// Two payments of one family are added at least a second apart, so that
// their entry times differ. Tests give a clock that does not sleep.
struct TBPAYClock {
  using TimePoint = std::chrono::steady_clock::time_point;
  std::function<TimePoint()> Now;
  std::function<void(TimePoint)> SleepUntil;

  static TBPAYClock System();
};

// A family look-up or duplicate test failed: the import stopped there.
class EBPAYImportStopped : public Exception {
 public:
  EBPAYImportStopped(int imported, std::string message)
      : Exception(std::move(message)), Imported(imported) {}
  int Imported;
};

// Adds the lines in file order; returns how many were added. A line whose
// family is unknown, a duplicate and a line the server refuses are logged
// under its transaction reference and the next line follows. Raises
// EBPAYImportStopped when a look-up fails.
int AddBPAYPayments(TVyDataModule& gateway, const TCBABPAYList& lines, TBPAYErrorLog& log,
                    const TBPAYClock& clock);

}  // namespace qb
