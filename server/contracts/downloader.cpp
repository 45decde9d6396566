/*
 * Builds the single IDownloader contract on the first Get() call and shares it.
 */
#include "server/contracts/downloader.h"

namespace qb::contracts {

const IDownloader& IDownloader::Get() {
  static const IDownloader contract;
  return contract;
}

}  // namespace qb::contracts
