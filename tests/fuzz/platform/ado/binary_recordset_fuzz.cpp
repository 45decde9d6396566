// Any bytes either load as a whole recordset or raise the load error; every
// value of a loaded recordset reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ado/persisted_recordset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<qb::Recordset> rs;
  try {
    rs = qb::LoadRecordsetBinary(bytes);
  } catch (const qb::ERecordsetLoadError&) {
    return 0;
  }
  if (rs->Fields().Count() == 0) {
    std::abort();
  }
  for (; !rs->Eof(); rs->MoveNext()) {
    for (int i = 0; i < rs->Fields().Count(); ++i) {
      const qb::Variant& v = rs->Fields()[i].Value();
      if (!qb::VarIsClear(v) && v.BytesPtr() == nullptr) {
        (void)v.AsString();
      }
    }
  }
  return 0;
}
