#include "platform/ado/persisted_recordset.h"

namespace qb {

namespace {

// The binary persistence format opens with its header: token 0x01, the
// header's size (7), "TG!", major and minor version, byte order, Unicode flag.
bool IsBinaryTableGram(std::string_view bytes) {
  return bytes.size() >= 5 && bytes[0] == 0x01 && bytes.substr(2, 3) == "TG!";
}

}  // namespace

std::unique_ptr<Recordset> LoadRecordset(std::string_view bytes) {
  if (IsBinaryTableGram(bytes)) {
    return LoadRecordsetBinary(bytes);
  }
  return LoadRecordsetXml(bytes);
}

}  // namespace qb
