#pragma once
// The reports page's launchers by state index. Each group of reports adds
// its states through a registration function of its own, listed in
// RegisterReportLaunchers.

#include <functional>
#include <map>

#include "reports/ui/report_pipeline.h"

namespace qb {

using TReportLauncher = std::function<void(const TReportRun& run)>;

class TReportLaunchers {
 public:
  // Replaces a launcher already registered for the state.
  void Add(int state, TReportLauncher launcher);
  void Remove(int state);
  // Null when the state has no launcher.
  const TReportLauncher* Find(int state) const;

 private:
  std::map<int, TReportLauncher> launchers_;
};

// Every launcher built so far.
void RegisterReportLaunchers(TReportLaunchers& launchers);

// The groups, one registration function each.
void RegisterChildListingLaunchers(TReportLaunchers& launchers);
void RegisterBookingStatsLaunchers(TReportLaunchers& launchers);
void RegisterDebtLaunchers(TReportLaunchers& launchers);
void RegisterPaymentLaunchers(TReportLaunchers& launchers);
void RegisterReceiptLaunchers(TReportLaunchers& launchers);
void RegisterIncomeLaunchers(TReportLaunchers& launchers);
void RegisterEnrolmentLaunchers(TReportLaunchers& launchers);
void RegisterRemittanceLaunchers(TReportLaunchers& launchers);
void RegisterChildItemLaunchers(TReportLaunchers& launchers);
void RegisterAccountantsLaunchers(TReportLaunchers& launchers);

}  // namespace qb
