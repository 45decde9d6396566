/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a table for bytes
 * 0x80..0x9F and the byte's own value as the code point elsewhere.
 */
#include "core/windows_1252.h"

#include <QList>
#include <QString>

namespace qb {

namespace {

// 0x80..0x9F; the unassigned bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Win1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
}

int UnicodeToWin1252(char32_t ch) {
  // Outside 0x80..0x9F byte and code point agree. Inside it the table decides: U+20AC gives 0x80,
  // U+0081 gives 0x81, and U+0080 gives -1.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
    return static_cast<int>(ch);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == ch) {
      return 0x80 + i;
    }
  }
  return -1;
}

std::string Win1252ToUtf8(std::string_view s) {
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  for (char c : s) {
    out += QChar(Win1252ToUnicode(static_cast<unsigned char>(c)));
  }
  return out.toStdString();
}

std::string Utf8ToWin1252(std::string_view s) {
  std::string out;
  const QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  // UCS-4 joins surrogate pairs, so a character beyond U+FFFF becomes one "?" and not two.
  for (const char32_t ch : text.toUcs4()) {
    const int byte = UnicodeToWin1252(ch);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

}  // namespace qb
