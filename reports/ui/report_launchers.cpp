/*
 * Keeps the launchers in a map keyed by state index and fills it by calling each group's
 * registration function in turn. If two groups use the same state, the one registered later wins,
 * since Add overwrites.
 */
#include "reports/ui/report_launchers.h"

#include <utility>

namespace qb {

void TReportLaunchers::Add(int state, TReportLauncher launcher) {
  launchers_[state] = std::move(launcher);
}

void TReportLaunchers::Remove(int state) {
  launchers_.erase(state);
}

const TReportLauncher* TReportLaunchers::Find(int state) const {
  const auto it = launchers_.find(state);
  // The pointer leads into the map itself, so it is dead once Remove erases that state.
  return it == launchers_.end() ? nullptr : &it->second;
}

void RegisterReportLaunchers(TReportLaunchers& launchers) {
  RegisterChildListingLaunchers(launchers);
  RegisterBookingStatsLaunchers(launchers);
  RegisterDebtLaunchers(launchers);
  RegisterPaymentLaunchers(launchers);
  RegisterReceiptLaunchers(launchers);
  RegisterIncomeLaunchers(launchers);
  RegisterEnrolmentLaunchers(launchers);
  RegisterRemittanceLaunchers(launchers);
  RegisterChildItemLaunchers(launchers);
  RegisterAccountantsLaunchers(launchers);
}

}  // namespace qb
