#pragma once
// The payloads the server packs into one reply string: Base64 of raw
// DEFLATE data holding a persisted recordset, packed records, JSON or text;
// and the compressed text bodies sent up.

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/short_string_list.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exception.h"

namespace qb {

// A packed record cut short.
class EReadError : public Exception {
  using Exception::Exception;
};

// Base64 (characters outside the alphabet skipped) of raw DEFLATE data,
// inflated.
QByteArray DecodeCompressedPayload(std::string_view reply);

// A persisted recordset payload, loaded and open for reading.
std::unique_ptr<Recordset> LoadRecordsetPayload(std::string_view reply);

// The reply split into its Base64 lines, undecoded.
std::unique_ptr<TShortStringList> SplitRecordsetLines(std::string_view reply);

// Text bodies: '' stays ''; otherwise compressed 8-bit text. Inside the
// program the text is UTF-8.
std::string DecodeTextBody(std::string_view reply);
std::string EncodeTextBody(std::string_view text);

// Reads the little-endian fields of one packed record.
class TPackedReader {
 public:
  TPackedReader(const char* data, size_t size) : data_(data), size_(size) {}

  int32_t Int32(size_t offset) const;
  int16_t Int16(size_t offset) const;
  uint8_t Byte(size_t offset) const;
  bool Boolean(size_t offset) const { return Byte(offset) != 0; }
  Currency Curr(size_t offset) const;
  float Single(size_t offset) const;
  double Double(size_t offset) const;
  // str[n]: a length byte and n bytes, of which the first length are text.
  std::string ShortStr(size_t offset, size_t n) const;

 private:
  void Check(size_t offset, size_t width) const;
  const char* data_;
  size_t size_;
};

// Calls readRecord for each record of recordSize bytes in the inflated
// payload; a short last record raises EReadError.
void ReadPackedRecords(std::string_view reply, size_t recordSize,
                       const std::function<void(const TPackedReader&)>& readRecord);

}  // namespace qb
