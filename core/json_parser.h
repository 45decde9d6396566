#pragma once
// The JSON parser: a tokenizer fills a token store, a second pass gives
// every member value its name, and a builder grows the value tree. It reads
// the subset of JSON the data server writes: no exponents, no \u escapes,
// numbers of at most 15 characters.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/integer_list.h"
#include "core/json_value.h"
#include "core/wide_string_list.h"

namespace qb {

enum TJSONTokenKind : uint8_t {
  jtOpenRecord = 1,
  jtCloseRecord = 2,
  jtString = 3,
  jtBoolean = 4,
  jtOpenArray = 5,
  jtCloseArray = 6,
  jtColon = 7,
  jtInteger = 8,
  jtSingle = 9,
  jtDouble = 10,
  jtComma = 11,
  jtNull = 12
};

struct TJSONElement {
  int32_t Offset = 0;  // character index in the text, from 0
  uint8_t Kind = 0;
  uint8_t BoolValue = 0;
  int32_t StringIndex = -1;  // the token's text in the parser's string list
  int32_t NameIndex = -1;    // the member name in the string list
  int32_t IntValue = 0;
  float SingleValue = 0;
  double DoubleValue = 0;
  uint8_t Deleted = 0;
};

// Tokens in fixed blocks, addressed in token order through an index of slot
// numbers; the slots of deleted tokens are reused, smallest first.
class TJSONElementsList {
 public:
  static constexpr int kBlockSize = 204;

  TJSONElementsList();

  int Append(const TJSONElement& element);
  // Raise EListError "List index out of bounds (%d)" outside 0..Count-1.
  const TJSONElement& Get(int position) const;
  void Set(int position, const TJSONElement& element);
  void Delete(int position);
  int Count() const { return index_.Count(); }

 private:
  struct TRecordBlock {
    std::array<TJSONElement, kBlockSize> Records;
  };
  TJSONElement& Slot(int slot) const;

  std::vector<std::unique_ptr<TRecordBlock>> blocks_;
  int slotCount_ = 0;
  TIntegerList index_;
  TIntegerList free_;
};

class TJSONParser {
 public:
  // Containers nested deeper than this are refused.
  static constexpr int kMaxDepth = 1000;

  explicit TJSONParser(std::u16string_view text);

  // Both passes; raises Exception (or EConvertError for a number the
  // conversion refuses).
  void Tokenize();
  // Loads the next token into the fields below; false after the last.
  bool NextToken();

  uint8_t TokenKind = 0;
  int32_t TokenOffset = 0;
  std::u16string TokenName;  // member name, or "Offset%d" without one
  bool TokenHasName = false;
  std::u16string StringValue;
  int32_t IntValue = 0;
  float SingleValue = 0;
  double DoubleValue = 0;
  bool BoolValue = false;

 private:
  int ScanString(int start);
  int ScanNumber(int start);
  int ScanWord(int start);
  void NameMembers();

  std::u16string text_;
  TJSONElementsList elements_;
  TORVWideStringList strings_;
  int current_ = 0;
};

// The root record or array of a JSON text; null when the text does not
// start with "{" or "[". Malformed text raises Exception.
std::unique_ptr<TJSONValue> ParseJSON(std::u16string_view text);

}  // namespace qb
