#pragma once
// Helpers for NUL-terminated wide-character buffers (fixed-size name fields,
// joined texts) and for 255-character strings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qb {

using WideChar = char16_t;
class Variant;

int WideStrLen(const WideChar* p);
// Zero-filled block of count characters; free it with WideStrDispose.
WideChar* WideStrAlloc(int count);
void WideStrDispose(WideChar* p);

struct WideStrDeleter {
  void operator()(WideChar* p) const { WideStrDispose(p); }
};
// A buffer made by WideStrAlloc, freed when it goes.
using TWideBuffer = std::unique_ptr<WideChar, WideStrDeleter>;

// Copies min(length, maxCount) characters and a NUL.
void WideStrToBuf(WideChar* dest, std::u16string_view src, int maxCount);
void WideStrToShortBuf(WideChar* dest, std::u16string_view src, int maxCount);
// Copies up to the NUL or maxCount characters, adds a NUL; returns the count.
int CopyWideChars(WideChar* dest, const WideChar* src, int maxCount);
WideChar* WideStrLCopy(WideChar* dest, const WideChar* src, int maxCount);
// Null gives an empty buffer; a string is copied (up to maxCount characters
// and a NUL); any other variant raises.
void OLEVariantToWideChar(const Variant& v, WideChar* dest, int maxCount);
// Equal in the first count characters, stopping after a NUL in either.
bool SameWideChars(const WideChar* a, const WideChar* b, int count);
// 1-based position of c at or after start; 0 when absent.
int WidePosFrom(std::u16string_view s, WideChar c, int start);
// 1-based position of c within the first count characters; 0 when absent.
int WideCharPos(WideChar c, const WideChar* p, int count);
// Collation of the program's fixed locale: -1, 0, 1.
int WideStrCompare(const WideChar* a, const WideChar* b);
int WideStrCompareText(const WideChar* a, const WideChar* b);
// Decimal digits and NUL; returns the characters written (sign included).
int IntToWideBuf(int32_t value, WideChar* dest);

bool SameShortStr(std::string_view a, std::string_view b);
int CountChar(char c, const char* buf, int len);
// s in single quotes with embedded quotes doubled; refuses a result over
// 255 characters and leaves s as it was.
void QuoteShortStr(std::string& s);
bool ShortStrStartsWith(std::string_view prefix, std::string_view s);

std::u16string Utf8ToWide(std::string_view s);
std::string WideToUtf8(std::u16string_view s);

}  // namespace qb
