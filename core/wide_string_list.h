#pragma once
// A list of wide texts, sorted or not, with a name-value mode; also the
// builder of joined wide texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/char_buffers.h"
#include "core/sorted_object_list.h"

namespace qb {

// An item of TORVWideStringList; in name-value mode the text is
// "name=value" and NameLength the length of the name.
class TWideCharObj {
 public:
  TWideCharObj(std::u16string text, int nameLength)
      : text_(std::move(text)), nameLength_(nameLength) {}

  const std::u16string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int NameLength() const { return nameLength_; }
  const WideChar* Chars() const { return text_.c_str(); }
  std::u16string_view Key() const {
    return nameLength_ < 0 ? std::u16string_view(text_)
                           : std::u16string_view(text_).substr(0, static_cast<size_t>(nameLength_));
  }
  std::u16string_view Value() const {
    return nameLength_ < 0
               ? std::u16string_view()
               : std::u16string_view(text_).substr(static_cast<size_t>(nameLength_) + 1);
  }

  int32_t Data = 0;

 private:
  std::u16string text_;
  int nameLength_;
};

class TORVWideStringList : public TSortedObjectList<TWideCharObj> {
 public:
  explicit TORVWideStringList(bool nameValuePairs = false);

  bool NameValuePairs() const { return nameValuePairs_; }
  bool IsSorted() const { return sorted_; }
  bool CaseSensitive() const { return caseSensitive_; }

  int Add(std::u16string_view s);
  int AddWithData(std::u16string_view s, int32_t data);
  int AddPWideChar(const WideChar* p);
  int AddPWideCharData(const WideChar* p, int32_t data);
  int AddChars(const WideChar* p, int count);

  std::u16string GetString(int index) const;
  const WideChar* GetPWideChar(int index) const;
  int32_t GetData(int index) const;
  std::u16string StringOfData(int32_t data) const;
  // Index of the item whose text (name, in name-value mode) equals s; -1.
  int IndexOf(std::u16string_view s) const;

  // "a, b, c" in a new buffer; returns its length (0 and no buffer when empty).
  int JoinComma(TWideBuffer& buffer) const;
  std::u16string ConcatText() const;
  int ConcatBuf(TWideBuffer& buffer) const;

  void SetSorted(bool value);
  void SetUnique(bool value);
  void SetCaseSensitive(bool value);

 private:
  std::unique_ptr<TWideCharObj> MakeItem(std::u16string_view s) const;
  int Join(std::u16string_view separator, TWideBuffer& buffer) const;
  int CompareItems(const TWideCharObj* a, const TWideCharObj* b) const;
  void CheckNameValueSetting(bool forced, bool value) const;
  void InstallCompare();

  bool nameValuePairs_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
};

}  // namespace qb
