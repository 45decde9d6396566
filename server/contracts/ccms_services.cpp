/*
 * Keeps one constant contract for all callers, created on first use.
 */
#include "server/contracts/ccms_services.h"

namespace qb::contracts {

const ICCMSServices& ICCMSServices::Get() {
  static const ICCMSServices contract;
  return contract;
}

}  // namespace qb::contracts
