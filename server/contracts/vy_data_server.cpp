/*
 * Builds the single IVyDataServer contract on the first Get() call and shares it.
 */
#include "server/contracts/vy_data_server.h"

namespace qb::contracts {

const IVyDataServer& IVyDataServer::Get() {
  static const IVyDataServer contract;
  return contract;
}

}  // namespace qb::contracts
