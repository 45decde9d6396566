/*
 * Builds the single IReportServices contract on the first Get() call and shares it.
 */
#include "server/contracts/report_services.h"

namespace qb::contracts {

const IReportServices& IReportServices::Get() {
  static const IReportServices contract;
  return contract;
}

}  // namespace qb::contracts
