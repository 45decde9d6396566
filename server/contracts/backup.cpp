/*
 * Hands out one constant contract object, built on the first call.
 */
#include "server/contracts/backup.h"

namespace qb::contracts {

const IBackup& IBackup::Get() {
  static const IBackup contract;
  return contract;
}

}  // namespace qb::contracts
