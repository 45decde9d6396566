// The Jet translator on any text: it either translates or refuses with its
// own error, never crashes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dataserver/jet_sql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    qb::TranslateJetSql(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const qb::EJetSqlError&) {
  }
  return 0;
}
