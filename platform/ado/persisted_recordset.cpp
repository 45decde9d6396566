#include "platform/ado/persisted_recordset.h"

#include <string>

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
    std::string version;
    if (bytes.size() >= 7) {
      version = " " + std::to_string(static_cast<unsigned char>(bytes[5])) + "." +
                std::to_string(static_cast<unsigned char>(bytes[6]));
    }
    throw ERecordsetLoadError(
        "Recordset cannot be created: the stream holds the binary persistence format (version" +
        version + "), which is not read here; the data server must send the XML format.");
  }
  return LoadRecordsetXml(bytes);
}

}  // namespace qb
