#pragma once
// Raw DEFLATE (RFC 1951) decoder from one stream to another, as the data
// server compresses its larger replies. Every decoding keeps its own state,
// so inflaters may run in several threads at once.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/rtl/exception.h"

class QIODevice;

namespace qb {

// Damaged or truncated compressed data.
class EInflateError : public Exception {
  using Exception::Exception;
};

class TInflater {
 public:
  using TNotifyEvent = std::function<void(TInflater& sender)>;

  // Neither stream is owned.
  TInflater(QIODevice* source, QIODevice* dest);
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  ~TInflater();

  // Decodes one complete raw DEFLATE stream, reading at most compressedSize
  // bytes from the source. Raises EInflateError on damaged data and when the
  // input ends before the final block.
  void Inflate(int64_t compressedSize);

  // Fired after every write to the destination.
  TNotifyEvent OnProgress;

  // Running CRC-32 register of the output: starts at FFFFFFFF for each
  // decoding and is not inverted at the end.
  uint32_t CRC() const { return crc_; }
  int64_t TotalIn() const { return totalIn_; }
  int64_t TotalOut() const { return totalOut_; }

  // One step of the register over bytes (reflected polynomial EDB88320).
  static uint32_t UpdateCRC(uint32_t crc, const uint8_t* data, size_t count);

 private:
  class TDecoder;
  friend class TDecoder;

  QIODevice* source_;
  QIODevice* dest_;
  uint32_t crc_ = 0xFFFFFFFFu;
  int64_t totalIn_ = 0;
  int64_t totalOut_ = 0;
};

}  // namespace qb
