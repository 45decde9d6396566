// Replies and requests of any contract operation: reading must raise
// qb::Exception or succeed, never crash, hang or run away with memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rtl/exception.h"
#include "platform/soap/envelope_reader.h"
#include "server/contracts/contracts.h"

namespace {

const qb::soap::OperationInfo& PickOperation(uint8_t a, uint8_t b) {
  const auto& all = qb::contracts::AllInterfaces();
  const qb::soap::InterfaceInfo& intf = *all[a % all.size()];
  return *intf.operations[b % intf.operations.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const qb::soap::OperationInfo& op = PickOperation(data[0], data[1]);
  const std::string_view xml(reinterpret_cast<const char*>(data + 2), size - 2);
  try {
    qb::soap::ReadReply(xml, op);
  } catch (const qb::Exception&) {
  }
  try {
    const qb::soap::Request request = qb::soap::ReadRequest(xml);
    request.Arguments(op);
  } catch (const qb::Exception&) {
  }
  return 0;
}
