/*
 * Builds the single ISessionServices contract on the first Get() call and shares it.
 */
#include "server/contracts/session_services.h"

namespace qb::contracts {

const ISessionServices& ISessionServices::Get() {
  static const ISessionServices contract;
  return contract;
}

}  // namespace qb::contracts
