#pragma once
// Builds the fixed-size little-endian records the server packs.

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/rtl/currency.h"

namespace qb::test {

class PackedRecord {
 public:
  explicit PackedRecord(size_t size) : bytes_(size, '\0') {}

  PackedRecord& Int32(size_t at, int32_t v) { return Put(at, static_cast<uint32_t>(v), 4); }
  PackedRecord& Int16(size_t at, int16_t v) { return Put(at, static_cast<uint16_t>(v), 2); }
  PackedRecord& Byte(size_t at, uint8_t v) { return Put(at, v, 1); }
  PackedRecord& Curr(size_t at, Currency v) { return Put(at, static_cast<uint64_t>(v.Raw()), 8); }
  PackedRecord& Single(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return Put(at, bits, 4);
  }
  // str[n]: the length byte, then the (8-bit) text.
  PackedRecord& ShortStr(size_t at, const std::string& text) {
    bytes_[at] = static_cast<char>(text.size());
    bytes_.replace(at + 1, text.size(), text);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  PackedRecord& Put(size_t at, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      bytes_[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return *this;
  }
  std::string bytes_;
};

}  // namespace qb::test
