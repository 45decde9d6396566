#pragma once
// A list of short texts (at most 255 characters each), sorted or not, with a
// name-value mode whose names are sorted, unique and compared ignoring case.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/sorted_object_list.h"
#include "platform/rtl/object.h"

namespace qb {

constexpr int kShortStringMax = 255;

// Number of characters of a UTF-8 text (what the 255-character limit counts).
int ShortStrLength(std::string_view s);

// An item of TShortStringList. In name-value mode the text is "name=value"
// and NameLength the length of the name in bytes.
class TStrZObj {
 public:
  TStrZObj(std::string text, int nameLength) : text_(std::move(text)), nameLength_(nameLength) {}

  const std::string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int NameLength() const { return nameLength_; }
  // The name in name-value mode, else the whole text.
  std::string_view Key() const {
    return nameLength_ < 0 ? std::string_view(text_)
                           : std::string_view(text_).substr(0, static_cast<size_t>(nameLength_));
  }
  std::string_view Value() const {
    return nameLength_ < 0 ? std::string_view()
                           : std::string_view(text_).substr(static_cast<size_t>(nameLength_) + 1);
  }

  TObject* Object = nullptr;
  int32_t Data = 0;

 private:
  std::string text_;
  int nameLength_;
};

class TShortStringList : public TSortedObjectList<TStrZObj> {
 public:
  explicit TShortStringList(bool nameValuePairs = false);
  ~TShortStringList() override;

  bool NameValuePairs() const { return nameValuePairs_; }
  bool IsSorted() const { return sorted_; }
  bool OwnsItemObjects() const { return ownsItemObjects_; }

  int Add(std::string_view s);
  int AddObject(std::string_view s, TObject* obj);
  int AddWithData(std::string_view s, int32_t data);
  int AddPChar(const char* p);
  int AddNameValue(std::string_view name, std::string_view value);

  std::string GetString(int index) const;
  TObject* GetObject(int index) const;
  int32_t GetData(int index) const;
  void SetData(int index, int32_t data);
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string GetValue(std::string_view name) const;
  int IndexOf(std::string_view s) const;
  int IndexOfName(std::string_view name) const;
  int32_t DataOf(std::string_view s) const;
  std::string StringOfData(int32_t data) const;

  // "a, b"; '' when empty.
  std::string GetCommaText() const;
  // Every item followed by CR LF.
  std::string GetText() const;
  // Adds every line of the text (lines end with CR, LF or CR LF).
  void SetAsText(std::string_view text);

  void SetSorted(bool value);
  void SetUnique(bool value);
  void SetOwnsItemObjects(bool value);

 protected:
  void Notify(TStrZObj* item, Action action) override;

 private:
  std::unique_ptr<TStrZObj> MakeItem(std::string_view s) const;
  int AddItem(std::unique_ptr<TStrZObj> item, TObject* obj, int32_t data);
  void RequireNameValue(const char* operation) const;
  void RefuseNameValue(const char* operation) const;
  void CheckNameValueSetting(bool forced, bool value) const;
  int Find(std::string_view key) const;

  bool nameValuePairs_;
  bool sorted_ = false;
  bool ownsItemObjects_ = false;
};

}  // namespace qb
