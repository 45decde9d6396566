#include "platform/ado/persisted_recordset.h"

namespace qb {

std::unique_ptr<Recordset> LoadRecordset(std::string_view bytes) {
  return LoadRecordsetXml(bytes);
}

}  // namespace qb
