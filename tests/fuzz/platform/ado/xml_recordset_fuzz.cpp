// Any bytes either load as a whole recordset or raise; a loaded recordset
// saves and loads again with the same shape.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ado/persisted_recordset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<qb::Recordset> rs;
  try {
    rs = qb::LoadRecordsetXml(bytes);
  } catch (const qb::Exception&) {
    return 0;
  }
  for (; !rs->Eof(); rs->MoveNext()) {
    for (int i = 0; i < rs->Fields().Count(); ++i) {
      const qb::Variant& v = rs->Fields()[i].Value();
      if (!qb::VarIsClear(v) && v.BytesPtr() == nullptr) {
        (void)v.AsString();
      }
    }
  }
  auto again = qb::LoadRecordsetXml(qb::SaveRecordsetXml(*rs));
  if (again->RecordCount() != rs->RecordCount() ||
      again->Fields().Count() != rs->Fields().Count()) {
    std::abort();
  }
  return 0;
}
