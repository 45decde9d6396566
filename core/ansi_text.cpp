/*
 * Converts text between Windows-1252 bytes and UTF-8, passing through a QString in which one byte
 * matches one UTF-16 unit. Both directions read the same table, kHigh, so a byte converted to
 * UTF-8 and back comes out unchanged.
 */
#include "core/ansi_text.h"

#include <QString>
#include <array>

namespace qb {

namespace {

// 0x80..0x9F; 0 marks the five unassigned positions, kept as C1 controls.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ToUnicode(unsigned char c) {
  if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0) {
    return kHigh[c - 0x80];
  }
  return c;
}

char FromUnicode(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    return static_cast<char>(u);
  }
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  QString text;
  text.reserve(static_cast<qsizetype>(ansi.size()));
  for (char c : ansi) {
    text.append(QChar(ToUnicode(static_cast<unsigned char>(c))));
  }
  return text.toStdString();
}

std::string Utf8ToAnsi(std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  std::string ansi;
  ansi.reserve(static_cast<size_t>(text.size()));
  for (QChar c : text) {
    ansi += FromUnicode(c.unicode());
  }
  return ansi;
}

}  // namespace qb
