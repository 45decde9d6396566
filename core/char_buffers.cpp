/*
 * Copies, compares and converts NUL-terminated UTF-16 buffers and short byte strings. The copying
 * functions write into a buffer the caller supplies and cannot know its real size, so it must have
 * room for the maximum count and a NUL after it. Buffers from WideStrAlloc begin after a hidden
 * size header and therefore have to go back through WideStrDispose.
 */
#include "core/char_buffers.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/short_string_list.h"
#include "core/sql_text.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace qb {

namespace {

// Block size in bytes sits in the 4 bytes before the first character.
constexpr size_t kHeader = 4;

// A thread builds its two collators once and reuses them, so a long sort does not set one up for
// every comparison and no collator is shared between threads. The result is reduced to its sign.
int CollatorCompare(const WideChar* a, const WideChar* b, Qt::CaseSensitivity cs) {
  // Names sort the same on every machine: the collation is fixed, like the
  // display formats, rather than taken from the environment.
  auto make = [](Qt::CaseSensitivity sensitivity) {
    QCollator c{QLocale(QLocale::English, QLocale::Australia)};
    c.setCaseSensitivity(sensitivity);
    return c;
  };
  thread_local QCollator caseSensitive = make(Qt::CaseSensitive);
  thread_local QCollator caseInsensitive = make(Qt::CaseInsensitive);
  QCollator& collator = cs == Qt::CaseSensitive ? caseSensitive : caseInsensitive;
  const int c = collator.compare(QStringView(a, WideStrLen(a)), QStringView(b, WideStrLen(b)));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int WideStrLen(const WideChar* p) {
  int n = 0;
  while (p[n] != 0) {
    ++n;
  }
  return n;
}

// The count has to include the NUL, as no room is added for it: 20 characters make a block of 4 +
// 20 * 2 = 44 bytes. A negative count is taken as 0.
WideChar* WideStrAlloc(int count) {
  const size_t size = kHeader + static_cast<size_t>(std::max(count, 0)) * sizeof(WideChar);
  auto* block = static_cast<uint8_t*>(std::calloc(1, size));
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  const auto stored = static_cast<uint32_t>(size);
  std::memcpy(block, &stored, kHeader);
  return reinterpret_cast<WideChar*>(block + kHeader);
}

void WideStrDispose(WideChar* p) {
  if (p != nullptr) {
    std::free(reinterpret_cast<uint8_t*>(p) - kHeader);
  }
}

// dest needs maxCount + 1 characters. A negative maxCount copies nothing but still writes the NUL
// at dest[0].
void WideStrToBuf(WideChar* dest, std::u16string_view src, int maxCount) {
  const size_t n = std::min(src.size(), static_cast<size_t>(std::max(maxCount, 0)));
  std::copy_n(src.data(), n, dest);
  dest[n] = 0;
}

void WideStrToShortBuf(WideChar* dest, std::u16string_view src, int maxCount) {
  WideStrToBuf(dest, src, maxCount);
}

int CopyWideChars(WideChar* dest, const WideChar* src, int maxCount) {
  int n = 0;
  while (n < maxCount && src[n] != 0) {
    dest[n] = src[n];
    ++n;
  }
  dest[n] = 0;
  return n;
}

WideChar* WideStrLCopy(WideChar* dest, const WideChar* src, int maxCount) {
  CopyWideChars(dest, src, maxCount);
  return dest;
}

bool SameWideChars(const WideChar* a, const WideChar* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (a[i] != b[i]) {
      return false;
    }
    // Reached with equal characters, so a NUL here ends both texts and whatever follows it in the
    // two buffers is ignored.
    if (a[i] == 0) {
      return true;
    }
  }
  return true;
}

// A start of 0 or past the end gives 0. In "a,b,c" with start 3 the search begins at index 2,
// finds the comma at index 3 and returns 4.
int WidePosFrom(std::u16string_view s, WideChar c, int start) {
  if (start < 1 || static_cast<size_t>(start) > s.size()) {
    return 0;
  }
  const size_t pos = s.find(c, static_cast<size_t>(start - 1));
  return pos == std::u16string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// A NUL does not stop the search, so p must have count readable characters.
int WideCharPos(WideChar c, const WideChar* p, int count) {
  for (int i = 0; i < count; ++i) {
    if (p[i] == c) {
      return i + 1;
    }
  }
  return 0;
}

int WideStrCompare(const WideChar* a, const WideChar* b) {
  return CollatorCompare(a, b, Qt::CaseSensitive);
}

int WideStrCompareText(const WideChar* a, const WideChar* b) {
  return CollatorCompare(a, b, Qt::CaseInsensitive);
}

// dest needs 12 characters for the longest value, -2147483648, with its NUL.
int IntToWideBuf(int32_t value, WideChar* dest) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", value);
  for (int i = 0; i < n; ++i) {
    dest[i] = static_cast<WideChar>(digits[i]);
  }
  dest[n] = 0;
  return n;
}

bool SameShortStr(std::string_view a, std::string_view b) {
  return a == b;
}

int CountChar(char c, const char* buf, int len) {
  return static_cast<int>(std::count(buf, buf + std::max(len, 0), c));
}

void QuoteShortStr(std::string& s) {
  const int quotes = CountChar('\'', s.data(), static_cast<int>(s.size()));
  // Counted before s is changed: it's has 4 characters and 1 quote, so it becomes 4 + 1 + 2 = 7
  // long.
  if (ShortStrLength(s) + quotes + 2 > kShortStringMax) {
    throw Exception("Quoted string would exceed 255 characters");
  }
  s = QuotedStr(s);
}

bool ShortStrStartsWith(std::string_view prefix, std::string_view s) {
  return s.substr(0, prefix.size()) == prefix;
}

void OLEVariantToWideChar(const Variant& v, WideChar* dest, int maxCount) {
  if (v.IsNull()) {
    dest[0] = 0;
    return;
  }
  const std::string* text = v.StringPtr();
  if (text == nullptr) {
    throw Exception("Variant passed to OLEVariantToWideChar() is not VOleStr");
  }
  // The text is held as UTF-8 and converted first, so maxCount limits UTF-16 units, not bytes.
  WideStrToBuf(dest, Utf8ToWide(*text), maxCount);
}

std::u16string Utf8ToWide(std::string_view s) {
  const QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  // The length is passed along so that a NUL inside the text does not cut it short.
  return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()),
                        static_cast<size_t>(q.size()));
}

std::string WideToUtf8(std::u16string_view s) {
  const QByteArray bytes = QStringView(s.data(), static_cast<qsizetype>(s.size())).toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace qb
