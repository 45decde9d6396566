#include "server/payloads.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/base64_inflate.h"
#include "core/windows_1252.h"
#include "platform/ado/persisted_recordset.h"

namespace qb {

namespace {

constexpr int kUploadPiece = 512;
constexpr int kBase64Line = 76;

std::string RawDeflate(std::string_view bytes) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw Exception("Cannot start compression");
  }
  std::string out;
  char buffer[4096];
  size_t fed = 0;
  int status = Z_OK;
  do {
    // The input goes in pieces of 512 bytes, as the text was always sent.
    if (z.avail_in == 0 && fed < bytes.size()) {
      const size_t piece = std::min<size_t>(kUploadPiece, bytes.size() - fed);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + fed));
      z.avail_in = static_cast<uInt>(piece);
      fed += piece;
    }
    const int flush = fed == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = deflate(&z, flush);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (status != Z_STREAM_END && status >= 0);
  deflateEnd(&z);
  if (status != Z_STREAM_END) {
    throw Exception("Compression failed");
  }
  return out;
}

}  // namespace

QByteArray DecodeCompressedPayload(std::string_view reply) {
  return InflateBase64(reply);
}

std::unique_ptr<Recordset> LoadRecordsetPayload(std::string_view reply) {
  const QByteArray bytes = DecodeCompressedPayload(reply);
  return LoadRecordset(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::unique_ptr<TShortStringList> SplitRecordsetLines(std::string_view reply) {
  auto lines = std::make_unique<TShortStringList>();
  lines->SetAsText(reply);
  return lines;
}

std::string DecodeTextBody(std::string_view reply) {
  if (reply.empty()) {
    return {};
  }
  const QByteArray bytes = DecodeCompressedPayload(reply);
  return Win1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::string EncodeTextBody(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const std::string compressed = RawDeflate(Utf8ToWin1252(text));
  const QByteArray base64 =
      QByteArray(compressed.data(), static_cast<qsizetype>(compressed.size())).toBase64();
  std::string lines;
  lines.reserve(static_cast<size_t>(base64.size()) + static_cast<size_t>(base64.size()) / 38);
  for (qsizetype at = 0; at < base64.size(); at += kBase64Line) {
    const qsizetype n = std::min<qsizetype>(kBase64Line, base64.size() - at);
    lines.append(base64.constData() + at, static_cast<size_t>(n));
    if (n == kBase64Line) {
      lines += "\r\n";
    }
  }
  return lines;
}

void TPackedReader::Check(size_t offset, size_t width) const {
  if (offset + width > size_) {
    throw EReadError("Stream read error");
  }
}

int32_t TPackedReader::Int32(size_t offset) const {
  Check(offset, 4);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<uint8_t>(data_[offset + static_cast<size_t>(i)]);
  }
  return static_cast<int32_t>(v);
}

int16_t TPackedReader::Int16(size_t offset) const {
  Check(offset, 2);
  const auto lo = static_cast<uint8_t>(data_[offset]);
  const auto hi = static_cast<uint8_t>(data_[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

uint8_t TPackedReader::Byte(size_t offset) const {
  Check(offset, 1);
  return static_cast<uint8_t>(data_[offset]);
}

Currency TPackedReader::Curr(size_t offset) const {
  Check(offset, 8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) {
    v = (v << 8) | static_cast<uint8_t>(data_[offset + static_cast<size_t>(i)]);
  }
  return Currency::FromRaw(static_cast<int64_t>(v));
}

float TPackedReader::Single(size_t offset) const {
  const auto bits = static_cast<uint32_t>(Int32(offset));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

double TPackedReader::Double(size_t offset) const {
  const Currency raw = Curr(offset);
  const auto bits = static_cast<uint64_t>(raw.Raw());
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string TPackedReader::ShortStr(size_t offset, size_t n) const {
  Check(offset, n + 1);
  const size_t length = std::min<size_t>(Byte(offset), n);
  return Win1252ToUtf8(std::string_view(data_ + offset + 1, length));
}

void ReadPackedRecords(std::string_view reply, size_t recordSize,
                       const std::function<void(const TPackedReader&)>& readRecord) {
  if (reply.empty()) {
    return;
  }
  const QByteArray bytes = DecodeCompressedPayload(reply);
  const auto size = static_cast<size_t>(bytes.size());
  for (size_t at = 0; at < size; at += recordSize) {
    if (size - at < recordSize) {
      throw EReadError("Stream read error");
    }
    readRecord(TPackedReader(bytes.constData() + at, recordSize));
  }
}

}  // namespace qb
