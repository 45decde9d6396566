#include "core/inflater.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qb {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the bit reader loads little-endian words");

constexpr int kWindowSize = 32768;
constexpr int kMaxMatch = 258;
constexpr int kInputChunk = 32768;
constexpr int kInputTail = 16;  // unread bytes carried in front of the next chunk
// Output buffer: the previous 32 KB (history for back references), the 32 KB
// being filled, then room for one match and the overrun of 8-byte copies.
// Writing starts at kWindowSize; when the position reaches kFlushAt the
// second half goes to the destination and moves down to become history.
constexpr int kFlushAt = 2 * kWindowSize;
constexpr int kOutputSize = kFlushAt + kMaxMatch + 16;

// Code lengths of the three codes never exceed these.
constexpr int kMaxCodeBits = 15;
constexpr int kLitLenSymbols = 288;
constexpr int kDistSymbols = 32;

// Index bits of the first-level lookup tables.
constexpr int kCodeLenRoot = 7;
constexpr int kLitLenRoot = 9;
constexpr int kDistRoot = 6;
constexpr int kFixedLitLenRoot = 7;
constexpr int kFixedDistRoot = 5;

constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<uint8_t, 19> kCodeLenOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

// A lookup table entry: value << 16 | type << 8 | extra bits << 4 | code bits.
// For a pointer to a second-level table the value is its offset, the extra
// bits its index bits and the code bits the first level's index bits.
enum TEntryType : uint32_t { kLiteral, kLengthOrDistance, kEndOfBlock, kSubTable, kInvalid };

constexpr uint32_t MakeEntry(uint32_t type, uint32_t bits, uint32_t extra, uint32_t value) {
  return value << 16 | type << 8 | extra << 4 | bits;
}
inline uint32_t EntryBits(uint32_t e) {
  return e & 15;
}
inline uint32_t EntryExtra(uint32_t e) {
  return (e >> 4) & 15;
}
inline uint32_t EntryType(uint32_t e) {
  return (e >> 8) & 0xFF;
}
inline uint32_t EntryValue(uint32_t e) {
  return e >> 16;
}

enum class TCodeKind { CodeLengths, LitLen, Distance };

uint32_t SymbolEntry(TCodeKind kind, int symbol, uint32_t bits) {
  switch (kind) {
    case TCodeKind::CodeLengths:
      return MakeEntry(kLiteral, bits, 0, static_cast<uint32_t>(symbol));
    case TCodeKind::LitLen:
      if (symbol < 256) {
        return MakeEntry(kLiteral, bits, 0, static_cast<uint32_t>(symbol));
      }
      if (symbol == 256) {
        return MakeEntry(kEndOfBlock, bits, 0, 0);
      }
      if (symbol < 286) {
        return MakeEntry(kLengthOrDistance, bits, kLengthExtra[symbol - 257],
                         kLengthBase[symbol - 257]);
      }
      return MakeEntry(kInvalid, bits, 0, 0);
    case TCodeKind::Distance:
      if (symbol < 30) {
        return MakeEntry(kLengthOrDistance, bits, kDistExtra[symbol], kDistBase[symbol]);
      }
      return MakeEntry(kInvalid, bits, 0, 0);
  }
  return MakeEntry(kInvalid, bits, 0, 0);
}

[[noreturn]] void Damaged(const char* what) {
  throw EInflateError(std::string("Damaged compressed data (") + what + ").");
}

uint32_t ReverseBits(uint32_t code, int length) {
  uint32_t r = 0;
  for (int i = 0; i < length; ++i) {
    r = (r << 1) | (code & 1);
    code >>= 1;
  }
  return r;
}

// Builds the two-level lookup table of a canonical Huffman code. An
// over-subscribed code is refused, and so is an incomplete one except a
// single code of one bit (RFC 1951 allows one distance code); unused slots
// decode as invalid codes.
void BuildTable(const uint8_t* lengths, int count, int rootBits, TCodeKind kind,
                std::vector<uint32_t>& table) {
  std::array<int, kMaxCodeBits + 1> perLength{};
  for (int i = 0; i < count; ++i) {
    ++perLength[lengths[i]];
  }
  perLength[0] = 0;
  int maxLength = 0;
  for (int len = kMaxCodeBits; len > 0; --len) {
    if (perLength[len] != 0) {
      maxLength = len;
      break;
    }
  }
  const uint32_t rootSize = 1u << rootBits;
  table.assign(rootSize, MakeEntry(kInvalid, 1, 0, 0));
  if (maxLength == 0) {
    return;
  }
  int left = 1;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    left = (left << 1) - perLength[len];
    if (left < 0) {
      Damaged("over-subscribed code lengths");
    }
  }
  if (left > 0 && (kind == TCodeKind::CodeLengths || maxLength != 1)) {
    Damaged("incomplete code lengths");
  }

  std::array<uint32_t, kMaxCodeBits + 2> nextCode{};
  uint32_t code = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    code = (code + static_cast<uint32_t>(perLength[len - 1])) << 1;
    nextCode[len] = code;
  }
  // Codes in bit-reading order, and the longest code behind each first-level
  // index, which sizes that index's second-level table.
  std::vector<uint32_t> reversed(static_cast<size_t>(count));
  std::vector<uint8_t> longest(rootSize, 0);
  for (int symbol = 0; symbol < count; ++symbol) {
    const int len = lengths[symbol];
    if (len == 0) {
      continue;
    }
    const uint32_t r = ReverseBits(nextCode[len]++, len);
    reversed[static_cast<size_t>(symbol)] = r;
    if (len > rootBits) {
      uint8_t& m = longest[r & (rootSize - 1)];
      m = std::max<uint8_t>(m, static_cast<uint8_t>(len));
    }
  }
  uint32_t offset = rootSize;
  for (uint32_t index = 0; index < rootSize; ++index) {
    if (longest[index] != 0) {
      const uint32_t subBits = longest[index] - static_cast<uint32_t>(rootBits);
      table[index] = MakeEntry(kSubTable, static_cast<uint32_t>(rootBits), subBits, offset);
      offset += 1u << subBits;
    }
  }
  table.resize(offset, MakeEntry(kInvalid, 1, 0, 0));

  for (int symbol = 0; symbol < count; ++symbol) {
    const int len = lengths[symbol];
    if (len == 0) {
      continue;
    }
    const uint32_t r = reversed[static_cast<size_t>(symbol)];
    if (len <= rootBits) {
      const uint32_t entry = SymbolEntry(kind, symbol, static_cast<uint32_t>(len));
      for (uint32_t index = r; index < rootSize; index += 1u << len) {
        table[index] = entry;
      }
    } else {
      const uint32_t pointer = table[r & (rootSize - 1)];
      const uint32_t subBits = EntryExtra(pointer);
      const uint32_t subLen = static_cast<uint32_t>(len - rootBits);
      const uint32_t entry = SymbolEntry(kind, symbol, subLen);
      for (uint32_t index = r >> rootBits; index < (1u << subBits); index += 1u << subLen) {
        table[EntryValue(pointer) + index] = entry;
      }
    }
  }
}

struct TCrcTables {
  uint32_t t[8][256];
};

constexpr TCrcTables MakeCrcTables() {
  TCrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    tables.t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (int k = 1; k < 8; ++k) {
      const uint32_t prev = tables.t[k - 1][n];
      tables.t[k][n] = tables.t[0][prev & 0xFF] ^ (prev >> 8);
    }
  }
  return tables;
}

// The first table is the classic byte table; the others let the register
// advance eight bytes per step.
constexpr TCrcTables kCrcTables = MakeCrcTables();

}  // namespace

uint32_t TInflater::UpdateCRC(uint32_t crc, const uint8_t* data, size_t count) {
  const auto& t = kCrcTables.t;
  while (count >= 8) {
    uint32_t lo = 0;
    uint32_t hi = 0;
    std::memcpy(&lo, data, 4);
    std::memcpy(&hi, data + 4, 4);
    lo ^= crc;
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    data += 8;
    count -= 8;
  }
  while (count-- > 0) {
    crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
  }
  return crc;
}

// The state of one decoding: buffers, bit reader and output position.
class TInflater::TDecoder {
 public:
  TDecoder(TInflater& owner, int64_t compressedSize)
      : owner_(owner),
        remaining_(std::max<int64_t>(compressedSize, 0)),
        in_(new uint8_t[kInputChunk + kInputTail]),
        out_(new uint8_t[kOutputSize]) {}

  void Run() {
    bool final = false;
    do {
      final = Bits(1) != 0;
      switch (Bits(2)) {
        case 0:
          Stored();
          break;
        case 1:
          Fixed();
          break;
        case 2:
          Dynamic();
          break;
        default:
          Damaged("invalid block type");
      }
    } while (!final);
    if (pos_ > kWindowSize) {
      Deliver(out_.get() + kWindowSize, pos_ - kWindowSize);
      pos_ = kWindowSize;
    }
  }

 private:
  // Loads the next chunk behind the unread tail of the input buffer; false
  // when the source has no more to give.
  bool FillInput() {
    if (remaining_ <= 0) {
      return false;
    }
    const size_t tail = inEnd_ - inPos_;
    std::memmove(in_.get(), in_.get() + inPos_, tail);
    inPos_ = 0;
    inEnd_ = tail;
    const qint64 got = owner_.source_->read(reinterpret_cast<char*>(in_.get()) + tail,
                                            std::min<int64_t>(remaining_, kInputChunk));
    if (got <= 0) {
      remaining_ = 0;
      return false;
    }
    remaining_ -= got;
    owner_.totalIn_ += got;
    inEnd_ += static_cast<size_t>(got);
    return true;
  }

  // Fills the bit buffer to at least 56 bits. A source may hand over fewer
  // bytes than asked for while more follow, so it is read until eight bytes
  // wait or it has no more. Only past the true end of the input are zero
  // bits added, and counted, so that using them is caught.
  void Refill() {
    while (inEnd_ - inPos_ < 8 && FillInput()) {
    }
    if (inEnd_ - inPos_ >= 8) {
      uint64_t word = 0;
      std::memcpy(&word, in_.get() + inPos_, 8);
      bitBuf_ |= word << bitCount_;
      inPos_ += (63 - bitCount_) >> 3;
      bitCount_ |= 56;
      return;
    }
    while (bitCount_ < 56) {
      if (inPos_ < inEnd_) {
        bitBuf_ |= static_cast<uint64_t>(in_[inPos_++]) << bitCount_;
      } else {
        padBits_ += 8;
      }
      bitCount_ += 8;
    }
  }

  void CheckInput() const {
    if (padBits_ > bitCount_) {
      Damaged("unexpected end of data");
    }
  }

  uint32_t Bits(unsigned count) {
    if (bitCount_ < count) {
      Refill();
    }
    const auto value = static_cast<uint32_t>(bitBuf_ & ((uint64_t{1} << count) - 1));
    bitBuf_ >>= count;
    bitCount_ -= count;
    CheckInput();
    return value;
  }

  uint32_t Decode(const std::vector<uint32_t>& table, unsigned rootBits) {
    if (bitCount_ < kMaxCodeBits) {
      Refill();
    }
    uint32_t e = table[bitBuf_ & ((1u << rootBits) - 1)];
    if (EntryType(e) == kSubTable) {
      bitBuf_ >>= EntryBits(e);
      bitCount_ -= EntryBits(e);
      e = table[EntryValue(e) + (bitBuf_ & ((1u << EntryExtra(e)) - 1))];
    }
    bitBuf_ >>= EntryBits(e);
    bitCount_ -= EntryBits(e);
    CheckInput();
    return e;
  }

  // Writes bytes to the destination and updates the counters and register.
  void Deliver(const uint8_t* data, int count) {
    if (owner_.dest_->write(reinterpret_cast<const char*>(data), count) != count) {
      throw EInflateError("The decoded data could not be written.");
    }
    owner_.totalOut_ += count;
    owner_.crc_ = UpdateCRC(owner_.crc_, data, static_cast<size_t>(count));
    if (owner_.OnProgress) {
      owner_.OnProgress(owner_);
    }
  }

  // The filled half goes out and becomes history; bytes written beyond it
  // (the end of a match) move down with it.
  void Flush() {
    Deliver(out_.get() + kWindowSize, kWindowSize);
    std::memmove(out_.get(), out_.get() + kWindowSize, pos_ - kWindowSize);
    pos_ -= kWindowSize;
    historyStart_ = 0;
  }

  void Stored() {
    // Whole bytes left in the bit buffer come first, then the input buffer.
    const unsigned drop = bitCount_ & 7;
    bitBuf_ >>= drop;
    bitCount_ -= drop;
    const uint32_t len = Bits(16);
    const uint32_t nlen = Bits(16);
    if (len != (~nlen & 0xFFFF)) {
      Damaged("invalid stored block lengths");
    }
    uint32_t left = len;
    while (left > 0 && bitCount_ >= 8) {
      if (padBits_ >= bitCount_) {
        Damaged("unexpected end of data");
      }
      out_[pos_++] = static_cast<uint8_t>(bitBuf_);
      bitBuf_ >>= 8;
      bitCount_ -= 8;
      --left;
      if (pos_ >= kFlushAt) {
        Flush();
      }
    }
    if (left > 0) {
      // The bit buffer is empty: later bits come straight from the input.
      bitBuf_ = 0;
      bitCount_ = 0;
    }
    while (left > 0) {
      if (inPos_ == inEnd_ && !FillInput()) {
        Damaged("unexpected end of data");
      }
      const size_t n = std::min(
          {static_cast<size_t>(left), inEnd_ - inPos_, static_cast<size_t>(kFlushAt - pos_)});
      std::memcpy(out_.get() + pos_, in_.get() + inPos_, n);
      inPos_ += n;
      pos_ += static_cast<int>(n);
      left -= static_cast<uint32_t>(n);
      if (pos_ >= kFlushAt) {
        Flush();
      }
    }
  }

  void Fixed() {
    if (fixedLitLen_.empty()) {
      std::array<uint8_t, kLitLenSymbols + kDistSymbols> lengths{};
      std::fill(lengths.begin(), lengths.begin() + 144, 8);
      std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
      std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
      std::fill(lengths.begin() + 280, lengths.begin() + kLitLenSymbols, 8);
      std::fill(lengths.begin() + kLitLenSymbols, lengths.end(), 5);
      BuildTable(lengths.data(), kLitLenSymbols, kFixedLitLenRoot, TCodeKind::LitLen, fixedLitLen_);
      BuildTable(lengths.data() + kLitLenSymbols, kDistSymbols, kFixedDistRoot, TCodeKind::Distance,
                 fixedDist_);
    }
    Codes(fixedLitLen_, kFixedLitLenRoot, fixedDist_, kFixedDistRoot);
  }

  void Dynamic() {
    const uint32_t nlen = Bits(5) + 257;
    const uint32_t ndist = Bits(5) + 1;
    const uint32_t ncode = Bits(4) + 4;
    if (nlen > 286 || ndist > 30) {
      Damaged("too many length or distance symbols");
    }
    std::array<uint8_t, 19> codeLengths{};
    for (uint32_t i = 0; i < ncode; ++i) {
      codeLengths[kCodeLenOrder[i]] = static_cast<uint8_t>(Bits(3));
    }
    BuildTable(codeLengths.data(), 19, kCodeLenRoot, TCodeKind::CodeLengths, litLen_);

    std::array<uint8_t, 286 + 30> lengths{};
    uint32_t have = 0;
    while (have < nlen + ndist) {
      const uint32_t e = Decode(litLen_, kCodeLenRoot);
      if (EntryType(e) != kLiteral) {
        Damaged("invalid code lengths code");
      }
      const uint32_t symbol = EntryValue(e);
      if (symbol < 16) {
        lengths[have++] = static_cast<uint8_t>(symbol);
        continue;
      }
      uint8_t value = 0;
      uint32_t repeat = 0;
      if (symbol == 16) {
        if (have == 0) {
          Damaged("invalid bit length repeat");
        }
        value = lengths[have - 1];
        repeat = 3 + Bits(2);
      } else if (symbol == 17) {
        repeat = 3 + Bits(3);
      } else {
        repeat = 11 + Bits(7);
      }
      if (have + repeat > nlen + ndist) {
        Damaged("invalid bit length repeat");
      }
      std::fill_n(lengths.begin() + have, repeat, value);
      have += repeat;
    }
    if (lengths[256] == 0) {
      Damaged("missing end-of-block code");
    }
    BuildTable(lengths.data(), static_cast<int>(nlen), kLitLenRoot, TCodeKind::LitLen, litLen_);
    BuildTable(lengths.data() + nlen, static_cast<int>(ndist), kDistRoot, TCodeKind::Distance,
               dist_);
    Codes(litLen_, kLitLenRoot, dist_, kDistRoot);
  }

  // The symbols of a Huffman block up to its end-of-block code. The hot
  // state lives in locals: stores to the output may alias any member.
  void Codes(const std::vector<uint32_t>& litLenTable, unsigned litLenRoot,
             const std::vector<uint32_t>& distTable, unsigned distRoot) {
    const uint32_t* litLen = litLenTable.data();
    const uint32_t* dist = distTable.data();
    const uint64_t litLenMask = (uint64_t{1} << litLenRoot) - 1;
    const uint64_t distMask = (uint64_t{1} << distRoot) - 1;
    uint8_t* const out = out_.get();
    uint64_t bitBuf = bitBuf_;
    unsigned bitCount = bitCount_;
    int pos = pos_;
    for (;;) {
      // 56 bits hold the longest length code and its extra bits (20) and the
      // longest distance code and its extra bits (28).
      if (inEnd_ - inPos_ >= 8) {
        uint64_t word = 0;
        std::memcpy(&word, in_.get() + inPos_, 8);
        bitBuf |= word << bitCount;
        inPos_ += (63 - bitCount) >> 3;
        bitCount |= 56;
      } else {
        bitBuf_ = bitBuf;
        bitCount_ = bitCount;
        Refill();
        bitBuf = bitBuf_;
        bitCount = bitCount_;
      }
      uint32_t e = litLen[bitBuf & litLenMask];
      if (EntryType(e) == kSubTable) {
        bitBuf >>= EntryBits(e);
        bitCount -= EntryBits(e);
        e = litLen[EntryValue(e) + (bitBuf & ((1u << EntryExtra(e)) - 1))];
      }
      bitBuf >>= EntryBits(e);
      bitCount -= EntryBits(e);
      const uint32_t type = EntryType(e);
      if (type == kLiteral) {
        out[pos++] = static_cast<uint8_t>(EntryValue(e));
      } else if (type == kLengthOrDistance) {
        const uint32_t length =
            EntryValue(e) + static_cast<uint32_t>(bitBuf & ((1u << EntryExtra(e)) - 1));
        bitBuf >>= EntryExtra(e);
        bitCount -= EntryExtra(e);
        uint32_t d = dist[bitBuf & distMask];
        if (EntryType(d) == kSubTable) {
          bitBuf >>= EntryBits(d);
          bitCount -= EntryBits(d);
          d = dist[EntryValue(d) + (bitBuf & ((1u << EntryExtra(d)) - 1))];
        }
        bitBuf >>= EntryBits(d);
        bitCount -= EntryBits(d);
        if (EntryType(d) != kLengthOrDistance) {
          Damaged("invalid distance code");
        }
        const uint32_t distance =
            EntryValue(d) + static_cast<uint32_t>(bitBuf & ((1u << EntryExtra(d)) - 1));
        bitBuf >>= EntryExtra(d);
        bitCount -= EntryExtra(d);
        if (padBits_ > bitCount) {
          break;
        }
        if (distance > static_cast<uint32_t>(pos - historyStart_)) {
          Damaged("distance too far back");
        }
        CopyMatch(out + pos, distance, length);
        pos += static_cast<int>(length);
      } else if (type == kEndOfBlock) {
        break;
      } else {
        Damaged("invalid literal/length code");
      }
      if (padBits_ > bitCount) {
        break;
      }
      if (pos >= kFlushAt) {
        pos_ = pos;
        Flush();
        pos = pos_;
      }
    }
    bitBuf_ = bitBuf;
    bitCount_ = bitCount;
    pos_ = pos;
    CheckInput();
  }

  // Overlapping copies repeat the pattern, as a byte-by-byte copy would.
  static void CopyMatch(uint8_t* dst, uint32_t distance, uint32_t length) {
    const uint8_t* src = dst - distance;
    if (distance >= 8) {
      // May write up to 7 bytes past the match, into space not yet used.
      uint8_t* const end = dst + length;
      do {
        std::memcpy(dst, src, 8);
        dst += 8;
        src += 8;
      } while (dst < end);
    } else if (distance == 1) {
      std::memset(dst, *src, length);
    } else {
      for (uint32_t i = 0; i < length; ++i) {
        dst[i] = src[i];
      }
    }
  }

  TInflater& owner_;
  int64_t remaining_;
  std::unique_ptr<uint8_t[]> in_;
  size_t inPos_ = 0;
  size_t inEnd_ = 0;
  uint64_t bitBuf_ = 0;
  unsigned bitCount_ = 0;
  unsigned padBits_ = 0;
  std::unique_ptr<uint8_t[]> out_;
  int pos_ = kWindowSize;
  int historyStart_ = kWindowSize;
  std::vector<uint32_t> litLen_;
  std::vector<uint32_t> dist_;
  std::vector<uint32_t> fixedLitLen_;
  std::vector<uint32_t> fixedDist_;
};

TInflater::TInflater(QIODevice* source, QIODevice* dest) : source_(source), dest_(dest) {}

TInflater::~TInflater() = default;

void TInflater::Inflate(int64_t compressedSize) {
  crc_ = 0xFFFFFFFFu;
  TDecoder decoder(*this, compressedSize);
  decoder.Run();
}

}  // namespace qb
