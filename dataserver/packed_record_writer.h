#pragma once
// One fixed-size packed record of a reply, little-endian, written field by
// field; bytes not written stay zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/windows_1252.h"
#include "platform/rtl/currency.h"

namespace qb {

template <size_t N>
class PackedRecordWriter {
 public:
  void PutInt(size_t at, int32_t v) { Put(at, static_cast<uint32_t>(v), 4); }
  void PutShort(size_t at, int16_t v) { Put(at, static_cast<uint16_t>(v), 2); }
  void PutByte(size_t at, uint8_t v) { Put(at, v, 1); }
  void PutSingle(size_t at, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put(at, bits, 4);
  }
  void PutDouble(size_t at, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put(at, bits, 8);
  }
  void PutCurr(size_t at, Currency v) { Put(at, static_cast<uint64_t>(v.Raw()), 8); }
  // str[n]: a length byte and up to n Windows-1252 bytes.
  void PutStr(size_t at, const std::string& utf8, size_t n) {
    const std::string ansi = Utf8ToWin1252(utf8).substr(0, n);
    bytes_[at] = static_cast<char>(ansi.size());
    std::memcpy(bytes_.data() + at + 1, ansi.data(), ansi.size());
  }
  void AppendTo(std::string& out) const { out.append(bytes_.data(), bytes_.size()); }

 private:
  void Put(size_t at, uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) {
      bytes_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
  }
  std::array<char, N> bytes_{};
};

}  // namespace qb
