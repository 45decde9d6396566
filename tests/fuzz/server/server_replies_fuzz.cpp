// Any reply of the server: the first byte picks the reader, the rest is the
// reply (JSON as sent; packed records compressed and Base64-encoded first,
// as the server sends them). Each reader gives its list or raises
// qb::Exception.

#include <zlib.h>

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/exception.h"
#include "server/domain_list_readers.h"

namespace {

std::string Packed(std::string_view bytes) {
  std::string out(compressBound(static_cast<uLong>(bytes.size())) + 64, '\0');
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size())).toBase64().toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 6) {
      case 0:
        (void)qb::ReadCustomerGroups(reply);
        break;
      case 1:
        (void)qb::ReadErrorText(reply);
        break;
      case 2:
        (void)qb::ReadFileNames(reply);
        break;
      case 3:
        (void)qb::ReadDebtList(Packed(reply), (size - 1) % 102 == 0);
        break;
      case 4:
        (void)qb::ReadPaymtAllocs(Packed(reply));
        break;
      default:
        (void)qb::ReadChildBooleanOptions(Packed(reply));
    }
  } catch (const qb::Exception&) {
  }
  return 0;
}
