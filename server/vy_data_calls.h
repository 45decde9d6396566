#pragma once
// The step every wrapper of the main data service shares: the call under
// DataServerLock.

#include <mutex>
#include <utility>

#include "core/text_helpers.h"
#include "server/contracts/vy_data_server.h"
#include "server/vy_data_module.h"

namespace qb {

inline const contracts::IVyDataServer& VyDataOps() {
  return contracts::IVyDataServer::Get();
}

// Gets the proxy and calls the operation while holding DataServerLock.
template <class Op, class... A>
decltype(auto) CallVyData(TVyDataModule& gateway, const Op& op, A&&... args) {
  std::lock_guard<std::mutex> lock(gateway.DataServerLock);
  return gateway.GetIVyDataServer().Call(op, std::forward<A>(args)...);
}

}  // namespace qb
