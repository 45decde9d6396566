#pragma once
// Steps shared by the wrappers of the main data service: the call under
// DataServerLock, and the text conversions of their arguments.

#include <mutex>
#include <string>
#include <string_view>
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

// The first maxChars characters of a UTF-8 text, as a short-string field
// of that length keeps them.
std::string CutText(std::string_view s, int maxChars);

// Without the blanks and control characters at both ends.
std::string TrimBlanks(std::string_view s);

}  // namespace qb
