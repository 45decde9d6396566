/*
 * Turns JSON text into a tree of values in two stages. Tokenize first splits the whole text into a
 * list of elements, and NameMembers then folds each name and colon into the value that follows.
 * ParseJSON takes the remaining tokens one at a time from NextToken, which copies them into the
 * parser's public fields, and hangs the values made from them under the container that is open.
 * Tokenize must therefore run before the first NextToken. Malformed text raises an exception with,
 * in nearly all cases, the offset of the trouble.
 */
#include "core/json_parser.h"

#include <string>

#include "core/char_buffers.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"

namespace qb {

namespace {

// Counts the minus sign and the point too. A whole number of 15 digits still fits a double
// exactly.
constexpr int kMaxNumberLength = 15;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::string At(int offset) {
  return std::to_string(offset);
}

std::string TokenText(uint8_t kind) {
  switch (kind) {
    case jtOpenRecord:
      return "{";
    case jtCloseRecord:
      return "}";
    case jtOpenArray:
      return "[";
    case jtCloseArray:
      return "]";
    case jtColon:
      return ":";
    case jtComma:
      return ",";
    default:
      return "value";
  }
}

// The noreturn mark lets MakeValue end in this call without returning a value.
[[noreturn]] void RaiseUnexpected(uint8_t kind, int offset) {
  throw Exception("Unexpected \"" + TokenText(kind) + "\" at offset " + At(offset) + ".");
}

}  // namespace

TJSONElementsList::TJSONElementsList() {
  // Sorted order puts the lowest free slot at free_[0], so Append refills the earliest gaps first.
  free_.SetSorted(true);
  free_.SetUnique(true);
}

TJSONElement& TJSONElementsList::Slot(int slot) const {
  return blocks_[static_cast<size_t>(slot / kBlockSize)]->Records[slot % kBlockSize];
}

// Reuses a freed slot if there is one and otherwise takes a new slot, adding a block when the last
// is full. It returns the position, which can differ from the slot: after position 0 of three
// elements is deleted, the next element goes to slot 0 but position 2.
int TJSONElementsList::Append(const TJSONElement& element) {
  int slot = 0;
  if (free_.Count() > 0) {
    slot = free_[0];
    free_.Delete(0);
  } else {
    slot = slotCount_++;
    if (slot / kBlockSize >= static_cast<int>(blocks_.size())) {
      blocks_.push_back(std::make_unique<TRecordBlock>());
    }
  }
  Slot(slot) = element;
  index_.Add(slot);
  return index_.Count() - 1;
}

const TJSONElement& TJSONElementsList::Get(int position) const {
  return Slot(index_.GetItem(position));
}

void TJSONElementsList::Set(int position, const TJSONElement& element) {
  Slot(index_.GetItem(position)) = element;
}

void TJSONElementsList::Delete(int position) {
  // The slot must be read before its index entry goes. The record itself stays in place until
  // Append overwrites it.
  const int slot = index_.GetItem(position);
  index_.Delete(position);
  free_.Add(slot);
}

TJSONParser::TJSONParser(std::u16string_view text) : text_(text) {
  // Offsets are kept as int, so a longer text could not be addressed.
  if (text_.size() > static_cast<size_t>(INT32_MAX)) {
    throw Exception("JSON text too long.");
  }
}

// Single-character tokens leave the switch by break and are appended below it. Strings, numbers
// and words are appended by their scanner, which returns the offset to go on from. The text
// {"a":1} gives five elements, of which NameMembers leaves three: the opening brace, the 1 named
// a, and the closing brace.
void TJSONParser::Tokenize() {
  const int length = static_cast<int>(text_.size());
  int i = 0;
  while (i < length) {
    const char16_t c = text_[static_cast<size_t>(i)];
    TJSONElement element;
    element.Offset = i;
    switch (c) {
      case u'\t':
      case u'\n':
      case u'\r':
      case u' ':
        ++i;
        continue;
      case u'"':
        i = ScanString(i + 1);
        continue;
      case u':':
        element.Kind = jtColon;
        break;
      case u'[':
        element.Kind = jtOpenArray;
        break;
      case u']':
        element.Kind = jtCloseArray;
        break;
      case u'{':
        element.Kind = jtOpenRecord;
        break;
      case u'}':
        element.Kind = jtCloseRecord;
        break;
      case u',':
        element.Kind = jtComma;
        break;
      default:
        if (IsDigit(c) || c == u'-') {
          i = ScanNumber(i);
        } else if (IsLetter(c)) {
          i = ScanWord(i);
        } else {
          throw Exception("Character \"" + WideToUtf8(std::u16string(1, c)) + "\" at offset " +
                          At(i) + " not expected.");
        }
        continue;
    }
    elements_.Append(element);
    ++i;
  }
  // Waits for the whole text, since a colon names the element after it.
  NameMembers();
}

// From the first character after the opening quote; returns the offset
// after the closing quote.
int TJSONParser::ScanString(int start) {
  const int length = static_cast<int>(text_.size());
  bool escaped = false;
  bool hadEscape = false;
  int j = start;
  for (;; ++j) {
    if (j >= length) {
      throw Exception("Unterminated string at offset " + At(start));
    }
    const char16_t c = text_[static_cast<size_t>(j)];
    if (c == u'\\') {
      // A second backslash ends the escape begun by the first, so in "a\\" the final quote closes
      // the string.
      escaped = !escaped;
      hadEscape = true;
    } else if (c == u'"') {
      if (!escaped) {
        break;
      }
      escaped = false;
    } else if (escaped) {
      // After a backslash the scan accepts another backslash, a quote, r or n; other characters
      // raise.
      if (c != u'r' && c != u'n') {
        throw Exception("Illegal character after escape at offset " + At(j));
      }
      escaped = false;
    }
  }
  std::u16string value = text_.substr(static_cast<size_t>(start), static_cast<size_t>(j - start));
  if (hadEscape) {
    std::u16string plain;
    plain.reserve(value.size());
    for (size_t k = 0; k < value.size(); ++k) {
      char16_t c = value[k];
      if (c == u'\\') {
        // A character always follows the backslash here: had it been the last one, the scan would
        // have taken the closing quote as escaped and gone on.
        c = value[++k];
        c = c == u'r' ? u'\r' : (c == u'n' ? u'\n' : c);
      }
      plain += c;
    }
    value = std::move(plain);
  }
  TJSONElement element;
  // This is the offset of the first character inside the quotes, one past the opening quote.
  element.Offset = start;
  element.Kind = jtString;
  element.StringIndex = strings_.Add(value);
  elements_.Append(element);
  return j + 1;
}

int TJSONParser::ScanNumber(int start) {
  const int length = static_cast<int>(text_.size());
  int j = start;
  if (text_[static_cast<size_t>(j)] == u'-') {
    ++j;
  }
  bool point = false;
  while (j < length &&
         (IsDigit(text_[static_cast<size_t>(j)]) || text_[static_cast<size_t>(j)] == u'.')) {
    point = point || text_[static_cast<size_t>(j)] == u'.';
    ++j;
  }
  const int count = j - start;
  if (count > kMaxNumberLength) {
    throw Exception("Sorry. Only numbers containing 15 characters or less are supported");
  }
  const std::string text(text_.begin() + start, text_.begin() + j);
  TJSONElement element;
  element.Offset = start;
  if (point) {
    const double value = StrToFloat(text);
    // Fewer than 9 characters with a point leave at most 7 digits, about what a float can hold:
    // 12.5 becomes a single, 1234567.89 a double.
    if (count < 9) {
      element.Kind = jtSingle;
      element.SingleValue = static_cast<float>(value);
    } else {
      element.Kind = jtDouble;
      element.DoubleValue = value;
    }
  } else if (count > 10 || (count == 10 && text > "2147483647")) {
    // Whole numbers that may not fit 32 bits become doubles. With 10 characters on both sides the
    // text comparison follows the numeric order, so 2147483648 comes here. In -123456789 the minus
    // sorts below the digits, so it stays an integer, while -1234567890 has 11 characters and
    // becomes a double.
    element.Kind = jtDouble;
    element.DoubleValue = StrToFloat(text);
  } else {
    element.Kind = jtInteger;
    element.IntValue = StrToInt(text);
  }
  elements_.Append(element);
  return j;
}

int TJSONParser::ScanWord(int start) {
  const int length = static_cast<int>(text_.size());
  int j = start;
  std::string word;
  while (j < length && IsLetter(text_[static_cast<size_t>(j)])) {
    const char16_t c = text_[static_cast<size_t>(j)];
    // Folding to lower case makes True and NULL count as true and null. The cast loses nothing, as
    // IsLetter admits ASCII letters alone.
    word += static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    ++j;
  }
  TJSONElement element;
  element.Offset = start;
  if (word == "true" || word == "false") {
    element.Kind = jtBoolean;
    element.BoolValue = word == "true" ? 1 : 0;
  } else if (word == "null") {
    element.Kind = jtNull;
  } else {
    throw Exception("Unquoted character found at offset " + At(start));
  }
  elements_.Append(element);
  return j;
}

// Every "name": value gives the value its name; the name string and the
// colon leave the token sequence.
void TJSONParser::NameMembers() {
  const int count = elements_.Count();
  bool any = false;
  // Elements are just marked in this pass, so i - 1 and i + 1 stay the true neighbours of each
  // colon.
  for (int i = 0; i < count; ++i) {
    TJSONElement colon = elements_.Get(i);
    if (colon.Kind != jtColon) {
      continue;
    }
    // A string that already has a name is itself a value, so in "a":"b":1 the second colon is
    // refused. This relies on going from left to right.
    if (i == 0 || elements_.Get(i - 1).Kind != jtString || elements_.Get(i - 1).NameIndex >= 0) {
      throw Exception("Field separator at offset " + At(colon.Offset) +
                      " not preceded by a string.");
    }
    if (i + 1 >= count) {
      throw Exception("Field separator at offset " + At(colon.Offset) +
                      " not followed by a value.");
    }
    TJSONElement name = elements_.Get(i - 1);
    TJSONElement value = elements_.Get(i + 1);
    // An opening brace or bracket passes, so a container gets its name through its opening token.
    if (value.Kind == jtColon || value.Kind == jtComma || value.Kind == jtCloseRecord ||
        value.Kind == jtCloseArray) {
      throw Exception("Field separator at offset " + At(colon.Offset) +
                      " not followed by a value.");
    }
    // The name stays in the string table; the value just refers to it by index.
    value.NameIndex = name.StringIndex;
    elements_.Set(i + 1, value);
    name.Deleted = 1;
    elements_.Set(i - 1, name);
    colon.Deleted = 1;
    elements_.Set(i, colon);
    any = true;
  }
  if (any) {
    // Deleting from the end leaves the positions still to be visited unchanged.
    for (int i = count - 1; i >= 0; --i) {
      if (elements_.Get(i).Deleted) {
        elements_.Delete(i);
      }
    }
  }
}

// Loads the next element into the public fields and returns false, with the fields untouched, when
// none is left.
bool TJSONParser::NextToken() {
  if (current_ >= elements_.Count()) {
    return false;
  }
  const TJSONElement& e = elements_.Get(current_++);
  TokenKind = e.Kind;
  TokenOffset = e.Offset;
  TokenHasName = e.NameIndex >= 0;
  // A value without a name is called by its offset, so a root at the start of the text becomes
  // "Offset0".
  TokenName = TokenHasName ? strings_.GetString(e.NameIndex)
                           : u"Offset" + Utf8ToWide(std::to_string(e.Offset));
  StringValue = e.StringIndex >= 0 ? strings_.GetString(e.StringIndex) : std::u16string();
  // The scanners set just the number field that matches the kind, so callers choose by TokenKind.
  IntValue = e.IntValue;
  SingleValue = e.SingleValue;
  DoubleValue = e.DoubleValue;
  BoolValue = e.BoolValue != 0;
  return true;
}

namespace {

// Containers are made empty, to be filled by ParseJSON as later tokens arrive. A comma or closing
// token is no value and raises.
std::unique_ptr<TJSONValue> MakeValue(const TJSONParser& p) {
  switch (p.TokenKind) {
    case jtOpenRecord:
      return std::make_unique<TJSONRecord>(p.TokenName);
    case jtOpenArray:
      return std::make_unique<TJSONArray>(p.TokenName);
    case jtString:
      return std::make_unique<TJSONString>(p.StringValue, p.TokenName);
    case jtBoolean:
      return std::make_unique<TJSONBoolean>(p.BoolValue, p.TokenName);
    case jtInteger:
      return std::make_unique<TJSONInteger>(p.IntValue, p.TokenName);
    case jtSingle:
      return std::make_unique<TJSONSingle>(p.SingleValue, p.TokenName);
    case jtDouble:
      return std::make_unique<TJSONDouble>(p.DoubleValue, p.TokenName);
    case jtNull:
      return std::make_unique<TJSONNull>(p.TokenName);
    default:
      RaiseUnexpected(p.TokenKind, p.TokenOffset);
  }
}

// What may come next inside a container.
enum class TExpect : uint8_t { ValueOrClose, CommaOrClose, Value };

}  // namespace

// Returns nullptr when the text has no tokens or does not begin with a record or array. Errors
// after that, and those found by Tokenize, raise instead.
std::unique_ptr<TJSONValue> ParseJSON(std::u16string_view text) {
  TJSONParser parser(text);
  parser.Tokenize();
  if (!parser.NextToken() ||
      (parser.TokenKind != jtOpenRecord && parser.TokenKind != jtOpenArray)) {
    return nullptr;
  }
  std::unique_ptr<TJSONValue> root = MakeValue(parser);
  TJSONValue* current = root.get();
  // One entry for each open container, the innermost last, so the size is also the nesting depth.
  std::vector<TExpect> expect{TExpect::ValueOrClose};
  while (parser.NextToken()) {
    const uint8_t kind = parser.TokenKind;
    const int offset = parser.TokenOffset;
    // The root has been closed and expect is empty, so this test must come before expect.back() is
    // read.
    if (current == nullptr) {
      throw Exception("Unexpected text after the end at offset " + At(offset) + ".");
    }
    if (kind == jtComma) {
      if (expect.back() != TExpect::CommaOrClose) {
        RaiseUnexpected(kind, offset);
      }
      // A value must follow a comma, so [1,] fails at its closing bracket, while [] passes because
      // it starts as ValueOrClose.
      expect.back() = TExpect::Value;
      continue;
    }
    if (kind == jtCloseRecord || kind == jtCloseArray) {
      const TJSONKind closes = kind == jtCloseRecord ? TJSONKind::Record : TJSONKind::Array;
      if (expect.back() == TExpect::Value || current->Kind() != closes) {
        RaiseUnexpected(kind, offset);
      }
      // Closing the root makes current null, which marks the document as complete.
      current = current->Parent();
      expect.pop_back();
      continue;
    }
    if (expect.back() == TExpect::CommaOrClose) {
      throw Exception("Missing comma before offset " + At(offset) + ".");
    }
    const bool inRecord = current->Kind() == TJSONKind::Record;
    if (inRecord && !parser.TokenHasName) {
      throw Exception("Member without a name at offset " + At(offset) + ".");
    }
    if (!inRecord && parser.TokenHasName) {
      throw Exception("Member name inside an array at offset " + At(offset) + ".");
    }
    std::unique_ptr<TJSONValue> value = MakeValue(parser);
    // The container takes ownership, and the returned pointer stays usable for descending into the
    // new value.
    TJSONValue* added = inRecord ? static_cast<TJSONRecord*>(current)->Add(std::move(value))
                                 : static_cast<TJSONArray*>(current)->Add(std::move(value));
    // Set before a nested entry is pushed, so the outer container awaits a comma or its end once
    // the inner one closes.
    expect.back() = TExpect::CommaOrClose;
    if (kind == jtOpenRecord || kind == jtOpenArray) {
      // The root counts as level 1, so kMaxDepth levels are accepted and one more raises.
      if (static_cast<int>(expect.size()) >= TJSONParser::kMaxDepth) {
        throw Exception("Nesting deeper than " + std::to_string(TJSONParser::kMaxDepth) +
                        " levels at offset " + At(offset) + ".");
      }
      current = added;
      expect.push_back(TExpect::ValueOrClose);
    }
  }
  // The tokens ran out with a container still open; the message names the bracket that the
  // innermost one needs.
  if (current != nullptr) {
    throw Exception(std::string("Missing \"") + (current->Kind() == TJSONKind::Record ? "}" : "]") +
                    "\" at the end of the text.");
  }
  return root;
}

}  // namespace qb
