/*
 * Reads comma-separated records byte by byte from a seekable stream. ReadCSVRecord runs a small
 * state machine over ReadChar and PeekChar, and QuoteEndsField looks ahead and rewinds to decide
 * whether a quote closes its field. position_ mirrors the device's own position and is compared
 * with the size taken at construction, so nothing else may move the stream between reads.
 */
#include "core/csv_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

[[noreturn]] void RaiseUnterminated() {
  throw Exception("Unterminated string at end of file.");
}

}  // namespace

TCharBuffer::TCharBuffer(QIODevice* stream) : stream_(stream), size_(stream->size()) {
  SetPosition(0);
}

char TCharBuffer::ReadChar() {
  char c = 0;
  if (AtEnd() || !stream_->getChar(&c)) {
    throw Exception("Stream read error");
  }
  ++position_;
  return c;
}

char TCharBuffer::PeekChar() {
  char c = 0;
  if (AtEnd() || stream_->peek(&c, 1) != 1) {
    throw Exception("Stream read error");
  }
  return c;
}

void TCharBuffer::SetPosition(int64_t position) {
  if (!stream_->seek(position)) {
    throw Exception("Stream read error");
  }
  position_ = position;
}

// After a quote inside a quoted field: the quote closes the field when,
// past blanks, tabs and lone CRs, a comma, CR LF or the end follows.
bool TCharBuffer::QuoteEndsField() {
  const int64_t start = position_;
  bool ends = true;
  while (!AtEnd()) {
    const char c = ReadChar();
    if (c == ' ' || c == '\t') {
      continue;
    }
    if (c == '\r') {
      if (!AtEnd() && PeekChar() == '\n') {
        break;
      }
      continue;
    }
    ends = c == ',';
    break;
  }
  // Rewinds so that ReadCSVRecord itself still meets the comma or CR LF that ends the field.
  SetPosition(start);
  return ends;
}

void TCharBuffer::ReadCSVRecord(std::vector<std::string>& list) {
  list.clear();
  std::string field;
  bool inQuotes = false;
  // Set when a closing quote has already added its field, so that the comma or record end after it
  // does not add an empty one. For "a, b" ,c the quote adds the first field, the blank is skipped,
  // the comma clears the flag and c becomes the second field.
  bool justClosed = false;
  auto addField = [&] {
    list.push_back(field);
    field.clear();
  };
  auto appendQuoted = [&](std::string_view bytes) {
    if (field.size() + bytes.size() > kFieldBufferSize) {
      throw Exception("Quoted field longer than 8192 characters.");
    }
    field += bytes;
  };
  while (!AtEnd()) {
    const char c = ReadChar();
    if (inQuotes) {
      if (c == '"') {
        if (QuoteEndsField()) {
          addField();
          inQuotes = false;
          justClosed = true;
        }
      } else if (AtEnd()) {
        RaiseUnterminated();
      } else if (c == '\r' && PeekChar() != '\n') {
        appendQuoted("\r\n");
      } else {
        appendQuoted(std::string_view(&c, 1));
      }
      continue;
    }
    if (c == '"') {
      field.clear();
      inQuotes = true;
    } else if (c == ',') {
      if (justClosed) {
        justClosed = false;
      } else {
        addField();
      }
      field.clear();
    } else if (c == '\r' && !AtEnd() && PeekChar() == '\n') {
      ReadChar();
      if (!justClosed) {
        addField();
      }
      return;
    } else if (AtEnd() || field.size() > kUnquotedFieldLimit) {
      field += c;
      if (!justClosed) {
        addField();
      }
      return;
    } else if ((c == ' ' || c == '\t') && field.empty()) {
      continue;
    } else {
      field += c;
    }
  }
  if (inQuotes) {
    RaiseUnterminated();
  }
}

// An empty line gives no fields at all, not one empty field.
std::vector<std::string> ParseCSVLine(std::string_view line) {
  QByteArray bytes(line.data(), static_cast<qsizetype>(line.size()));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  TCharBuffer reader(&stream);
  std::vector<std::string> fields;
  reader.ReadCSVRecord(fields);
  return fields;
}

}  // namespace qb
