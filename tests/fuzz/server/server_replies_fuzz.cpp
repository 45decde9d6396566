// Any reply of the server: the first byte picks the reader, the rest is the
// reply (JSON as sent; packed records compressed and Base64-encoded first,
// as the server sends them). Each reader gives its list or raises
// qb::Exception.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dataserver/payload.h"
#include "platform/rtl/exception.h"
#include "server/domain_list_readers.h"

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
        (void)qb::ReadDebtList(qb::CompressedPayload(reply), (size - 1) % 102 == 0);
        break;
      case 4:
        (void)qb::ReadPaymtAllocs(qb::CompressedPayload(reply));
        break;
      default:
        (void)qb::ReadChildBooleanOptions(qb::CompressedPayload(reply));
    }
  } catch (const qb::Exception&) {
  }
  return 0;
}
