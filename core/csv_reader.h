#pragma once
// Comma-separated records from a stream of 8-bit text, one record at a time:
// fields separated by commas, records ended by CR LF, fields optionally in
// double quotes (line breaks inside them belong to the field), blanks before
// an unquoted field ignored. Fields are the bytes as read; converting their
// code page is the caller's business.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace qb {

class TCharBuffer {
 public:
  // A quoted field longer than this is refused.
  static constexpr int kFieldBufferSize = 8192;
  // An unquoted field ends the record once it holds more than this.
  static constexpr int kUnquotedFieldLimit = 8000;

  // Starts at position 0; the size is taken now. The stream is not owned.
  explicit TCharBuffer(QIODevice* stream);

  // One byte, advancing; raises Exception "Stream read error" at the end.
  char ReadChar();
  // The next byte without advancing; raises at the end too.
  char PeekChar();
  void SetPosition(int64_t position);
  int64_t Position() const { return position_; }
  // Callers read records while the position is below the size.
  int64_t Size() const { return size_; }

  // Clears list and adds the fields of the next record. Raises Exception
  // "Unterminated string at end of file." for a quoted field still open at
  // the end of the data, and "Quoted field longer than 8192 characters."
  // rather than overrun the field buffer.
  void ReadCSVRecord(std::vector<std::string>& list);

 private:
  bool AtEnd() const { return position_ >= size_; }
  bool QuoteEndsField();

  QIODevice* stream_;
  int64_t size_;
  int64_t position_ = 0;
};

// The fields of the first record of line.
std::vector<std::string> ParseCSVLine(std::string_view line);

}  // namespace qb
