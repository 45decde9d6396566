/*
 * Reads XML text in place as a stream of start and end tags, tuned for rows with many attributes.
 * ReadRoot comes first and reads the root's start tag; after that Next gives one Start or End at a
 * time, and SkipContent drops the rest of an element. The methods share pos_, where reading goes
 * on, and open_, the stack of names that end tags are checked against. Values are views into the
 * text unless they need decoding, when they live in decoded_ until a later start tag reuses it.
 * Text content, comments and CDATA sections are passed over, and malformed markup that is detected
 * throws.
 */
#include "platform/ado/xml_tag_scanner.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ado/ado_error.h"

namespace qb {

namespace {

// Bit flags, because one byte can be in several classes: a letter both starts and continues a
// name, and a tab is both space and a stop in a value.
enum : uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kValueStop = 8 };

// The name characters are those of the XML parser the rest of the document
// goes through: ASCII letters, '_' and ':' start a name, digits, '-' and '.'
// may follow, and every byte of a multi-byte UTF-8 sequence counts as a letter.
constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {' ', '\t', '\n', '\r'}) {
    t[c] |= kSpace;
  }
  for (int c = 0; c < 256; ++c) {
    const bool letter =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    if (letter) {
      t[c] |= kNameStart | kNameChar;
    }
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      t[c] |= kNameChar;
    }
  }
  for (unsigned char c : {'\0', '&', '\r', '\n', '\t', '<', '\'', '"'}) {
    t[c] |= kValueStop;
  }
  return t;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

// The cast keeps bytes from 0x80 up from becoming negative table indexes.
inline bool Is(char c, uint8_t cls) {
  return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

// Gives -1 for anything that is not a digit in the chosen base, which ends the loop in
// DecodeReference. Setting bit 0x20 folds case, so 'F' and 'f' both give 15.
int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
    return (c | 0x20) - 'a' + 10;
  }
  return -1;
}

// Encodes one code point in one to four bytes: 0x20AC takes the third branch and gives E2 82 AC.
// There is no range check here; DecodeReference refuses surrogates and values above 0x10FFFF
// before calling.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

inline const char* SpaceEnd(const char* p, const char* end) {
  while (p < end && Is(*p, kSpace)) {
    ++p;
  }
  return p;
}

inline const char* NameEnd(const char* p, const char* end) {
  while (p < end && Is(*p, kNameChar)) {
    ++p;
  }
  return p;
}

// The first byte of a value that is its closing quote or may need decoding.
// It may stop early (at any control character); a caller that finds no quote
// there decodes the value from its start.
inline const char* ValueEnd(const char* p, const char* end, char quote) {
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(quote);
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i control = _mm_set1_epi8(0x1F);
  // Runs only while 16 bytes remain, so the load never reads past the end; the table loop below
  // takes the tail.
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The unsigned minimum equals x just where x is at most 0x1F, so UTF-8 bytes from 0x80 up are
    // not flagged as control characters.
    __m128i stop = _mm_cmpeq_epi8(_mm_min_epu8(x, control), x);
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, quotes));
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, amp));
    stop = _mm_or_si128(stop, _mm_cmpeq_epi8(x, lt));
    const int bits = _mm_movemask_epi8(stop);
    if (bits != 0) {
      // The lowest set bit is the first flagged byte: a mask of binary 101000 gives p + 3.
      return p + __builtin_ctz(static_cast<unsigned>(bits));
    }
    p += 16;
  }
#endif
  // Unlike the vector loop, this one also stops at the other kind of quote. That costs only a
  // decode, since ReadValue copies such a quote as it is.
  while (p < end && !Is(*p, kValueStop)) {
    ++p;
  }
  return p;
}

// Equal bytes, compared a word at a time: the names are short.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  auto half = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  // The last word is lined up with the end and may overlap the one before, which avoids a byte
  // loop: 11 bytes are compared at offsets 0 and 3, and 8 bytes just once. The 4 to 7 byte case
  // does the same with halves. Both pointers need n readable bytes.
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (word(a + i) != word(b + i)) {
        return false;
      }
    }
    return word(a + n - 8) == word(b + n - 8);
  }
  if (n >= 4) {
    return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
  }
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || !Is(name[0], kNameStart)) {
    return false;
  }
  for (char c : name) {
    if (!Is(c, kNameChar)) {
      return false;
    }
  }
  return true;
}

struct Entity {
  std::string_view text;
  char value;
};
constexpr Entity kEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

}  // namespace

void FailXmlSource(const std::string& detail) {
  throw ERecordsetLoadError("Recordset cannot be created. Source XML is incomplete or invalid: " +
                            detail);
}

void XmlTagScanner::Malformed(const char* what) const {
  FailXmlSource(std::string(what) + " at offset " + std::to_string(pos_));
}

// ReadStartTag moves a local pointer and leaves pos_ behind, so pos_ is brought up to date here
// for the offset in the message.
void XmlTagScanner::MalformedAt(const char* p, const char* what) {
  pos_ = static_cast<size_t>(p - text_.data());
  Malformed(what);
}

void XmlTagScanner::SkipSpace() {
  while (pos_ < text_.size() && Is(text_[pos_], kSpace)) {
    ++pos_;
  }
}

void XmlTagScanner::SkipPast(std::string_view terminator, const char* what) {
  // Callers step over the opening marker first, so its own characters cannot serve as the
  // terminator: "<!-->" does not count as a closed comment.
  const size_t end = text_.find(terminator, pos_);
  // A NUL ends the document for an XML parser.
  if (end == std::string_view::npos ||
      text_.substr(pos_, end - pos_).find('\0') != std::string_view::npos) {
    Malformed(what);
  }
  pos_ = end + terminator.size();
}

void XmlTagScanner::SetKnownNames(const std::vector<std::string_view>& names) {
  known_.clear();
  for (std::string_view name : names) {
    // A name that is not plain becomes an empty placeholder rather than being dropped, so that the
    // index in XmlAttr::known still fits the caller's list. It must not be matched either: a known
    // name "id=" would match the start of id='1' and swallow the equals sign.
    known_.push_back(IsPlainName(name) ? name : std::string_view());
  }
}

void XmlTagScanner::ReadRoot() {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
    pos_ = 3;
  }
  for (;;) {
    SkipSpace();
    if (text_.substr(pos_, 2) == "<?") {
      pos_ += 2;
      SkipPast("?>", "an unterminated processing instruction");
    } else if (text_.substr(pos_, 4) == "<!--") {
      pos_ += 4;
      SkipPast("-->", "an unterminated comment");
    } else {
      break;
    }
  }
  // Only processing instructions and comments may come before the root, so a DOCTYPE ends here
  // with an error.
  if (At(pos_) != '<' || !Is(At(pos_ + 1), kNameStart)) {
    Malformed("no root element");
  }
  tagStart_ = pos_;
  ReadStartTag();
}

XmlTagScanner::Token XmlTagScanner::Next() {
  // A self-closing tag is reported as a Start and then, on the next call, as an End that consumes
  // no input. Its name stays on open_ in between, so callers see the same nesting as for a tag
  // pair.
  if (pendingEnd_) {
    pendingEnd_ = false;
    name_ = open_.back();
    open_.pop_back();
    return Token::End;
  }
  for (;;) {
    const char* p = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    while (p < end && *p != '<' && *p != '\0') {
      ++p;
    }
    pos_ = static_cast<size_t>(p - text_.data());
    if (p < end && *p == '\0') {
      Malformed("a NUL character");
    }
    // Running out of text is an error even after the root has closed, so the caller has to stop at
    // the root's End.
    if (pos_ >= text_.size()) {
      Malformed("the document ends inside an element");
    }
    tagStart_ = pos_;
    const char c = At(pos_ + 1);
    if (c == '/') {
      ReadEndTag();
      return Token::End;
    }
    if (Is(c, kNameStart)) {
      ReadStartTag();
      return Token::Start;
    }
    if (text_.substr(pos_, 4) == "<!--") {
      pos_ += 4;
      SkipPast("-->", "an unterminated comment");
    } else if (text_.substr(pos_, 9) == "<![CDATA[") {
      pos_ += 9;
      SkipPast("]]>", "an unterminated CDATA section");
    } else {
      Malformed("an unexpected '<'");
    }
  }
}

// Call this right after an element's Start. It reads until that element itself has left open_: for
// <a><b/></a> the depth goes 1, 2, 1, 0 and the loop ends at 0. A self-closing element takes one
// step. The name and attributes of the current tag are overwritten on the way.
void XmlTagScanner::SkipContent() {
  const size_t depth = open_.size();
  while (open_.size() >= depth) {
    Next();
  }
}

// Kept to a local pointer: this loop reads every attribute of every row.
void XmlTagScanner::ReadStartTag() {
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* p = begin + pos_ + 1;
  const char* start = p;
  if (p == end || !Is(*p, kNameStart)) {
    MalformedAt(p, "a malformed name");
  }
  p = NameEnd(p + 1, end);
  name_ = std::string_view(start, static_cast<size_t>(p - start));
  attrs_.clear();
  // The decoded strings are kept for reuse, so values decoded for the previous tag may be
  // overwritten from here on.
  decodedUsed_ = 0;
  selfClosing_ = false;
  size_t guess = 0;
  for (;;) {
    start = p;
    p = SpaceEnd(p, end);
    if (p == end) {
      MalformedAt(p, "the document ends inside a start tag");
    }
    const char c = *p;
    // The second test demands space before each attribute, so a='1'b='2' is refused.
    if (Is(c, kNameStart) && p != start) {
      start = p;
      XmlAttr a;
      // A known name matches where the name read in full would be the same:
      // its bytes, then a character that cannot continue a name.
      for (size_t k = guess; k < known_.size() && k < guess + 3; ++k) {
        const std::string_view n = known_[k];
        // The length test is strict because the byte after the name is read too, to keep "id" from
        // matching the start of "id2".
        if (!n.empty() && static_cast<size_t>(end - p) > n.size() &&
            SameBytes(p, n.data(), n.size()) && !Is(p[n.size()], kNameChar)) {
          a.known = static_cast<int>(k);
          guess = k + 1;
          p += n.size();
          break;
        }
      }
      if (a.known < 0) {
        p = NameEnd(p + 1, end);
      }
      a.name = std::string_view(start, static_cast<size_t>(p - start));
      p = SpaceEnd(p, end);
      if (p == end || *p != '=') {
        MalformedAt(p, "an attribute without a value");
      }
      p = SpaceEnd(p + 1, end);
      if (p == end || (*p != '"' && *p != '\'')) {
        MalformedAt(p, "an unquoted attribute value");
      }
      const char quote = *p++;
      start = p;
      p = ValueEnd(p, end, quote);
      if (p < end && *p == quote) {
        a.value = std::string_view(start, static_cast<size_t>(p - start));
        ++p;
      } else {
        // ValueEnd stopped at something other than the closing quote, so the value is decoded
        // again from its first byte. ReadValue works on pos_ and leaves it past the closing quote,
        // from where the local pointer goes on.
        pos_ = static_cast<size_t>(start - begin);
        a.value = ReadValue(quote);
        p = begin + pos_;
      }
      attrs_.push_back(a);
    } else if (c == '/' && p + 1 < end && p[1] == '>') {
      pos_ = static_cast<size_t>(p + 2 - begin);
      selfClosing_ = true;
      pendingEnd_ = true;
      open_.push_back(name_);
      return;
    } else if (c == '>') {
      pos_ = static_cast<size_t>(p + 1 - begin);
      open_.push_back(name_);
      return;
    } else {
      MalformedAt(p, "a malformed start tag");
    }
  }
}

void XmlTagScanner::ReadEndTag() {
  pos_ += 2;
  const size_t start = pos_;
  while (pos_ < text_.size() && Is(text_[pos_], kNameChar)) {
    ++pos_;
  }
  name_ = text_.substr(start, pos_ - start);
  // The name must equal the innermost open one byte for byte. A space right after "</" gives an
  // empty name and fails here as well.
  if (open_.empty() || name_ != open_.back()) {
    Malformed("an end tag that does not match its start tag");
  }
  SkipSpace();
  if (At(pos_) != '>') {
    Malformed("a malformed end tag");
  }
  ++pos_;
  open_.pop_back();
}

// The value as an XML parser gives it: references replaced, and each line
// break (CR LF, CR or LF) and tab written raw turned into one space.
std::string_view XmlTagScanner::ReadValue(char quote) {
  const size_t start = pos_;
  size_t i = pos_;
  while (i < text_.size() && !Is(text_[i], kValueStop)) {
    ++i;
  }
  // Adds a string only when the ones kept from earlier tags are used up.
  if (decodedUsed_ == decoded_.size()) {
    decoded_.emplace_back();
  }
  std::string& out = decoded_[decodedUsed_++];
  out.assign(text_.data() + start, i - start);
  for (;;) {
    // Updated on each turn so that an error reports the offending byte and not the start of the
    // value.
    pos_ = i;
    if (i >= text_.size()) {
      Malformed("an unterminated attribute value");
    }
    const char c = text_[i];
    if (c == quote) {
      break;
    }
    switch (c) {
      case '\r':
        out += ' ';
        // CR LF counts as one break and gives one space. A break written as &#10; goes through
        // DecodeReference and stays a line feed, which is how the writer's line breaks survive.
        i += At(i + 1) == '\n' ? 2 : 1;
        break;
      case '\n':
      case '\t':
        out += ' ';
        ++i;
        break;
      case '&':
        DecodeReference(i);
        break;
      case '\0':
      case '<':
        // Malformed throws, so control does not run on into the default case.
        Malformed("a NUL or '<' in an attribute value");
      default:
        out += c;
        ++i;
        break;
    }
  }
  pos_ = i + 1;
  return out;
}

// Appends the character the reference at i stands for to the value being
// decoded and moves i past it.
void XmlTagScanner::DecodeReference(size_t& i) {
  // The string ReadValue has just taken, which is why decodedUsed_ is raised before any decoding.
  std::string& out = decoded_[decodedUsed_ - 1];
  const std::string_view rest = text_.substr(i);
  for (const Entity& e : kEntities) {
    if (rest.substr(0, e.text.size()) == e.text) {
      out += e.value;
      i += e.text.size();
      return;
    }
  }
  if (rest.substr(0, 2) == "&#") {
    size_t j = i + 2;
    const bool hex = At(j) == 'x';
    j += hex ? 1 : 0;
    uint32_t code = 0;
    size_t digits = 0;
    // Stopping at eight digits keeps code within 32 bits, and the check below accepts at most
    // seven. "&#x41;" gives 4 * 16 + 1 = 65, the letter A. Only a lower-case x marks hexadecimal.
    for (int d = DigitValue(At(j), hex); d >= 0 && digits < 8; d = DigitValue(At(++j), hex)) {
      code = code * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      ++digits;
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (digits > 0 && digits < 8 && At(j) == ';' && code > 0 && code <= 0x10FFFF && !surrogate) {
      AppendUtf8(out, code);
      i = j + 1;
      return;
    }
  }
  pos_ = i;
  Malformed("an ampersand that starts no reference");
}

}  // namespace qb
