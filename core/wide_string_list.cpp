#include "core/wide_string_list.h"

#include <algorithm>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

const char kNameValueSettings[] =
    "Can't change setting: NameValuePairs ensures sorted, unique, case-insensitive Names.";

}  // namespace

TORVWideStringList::TORVWideStringList(bool nameValuePairs)
    : TSortedObjectList<TWideCharObj>(true), nameValuePairs_(nameValuePairs) {
  if (nameValuePairs_) {
    sorted_ = true;
    TSortedObjectList::SetUnique(true);
    InstallCompare();
  }
}

int TORVWideStringList::CompareItems(const TWideCharObj* a, const TWideCharObj* b) const {
  // Keys of name-value items are not NUL-terminated inside the text.
  const std::u16string ka(a->Key());
  const std::u16string kb(b->Key());
  return caseSensitive_ ? WideStrCompare(ka.c_str(), kb.c_str())
                        : WideStrCompareText(ka.c_str(), kb.c_str());
}

void TORVWideStringList::InstallCompare() {
  if (sorted_) {
    SetCompare([this](const TWideCharObj* a, const TWideCharObj* b) { return CompareItems(a, b); });
  } else {
    SetCompare(nullptr);
  }
}

std::unique_ptr<TWideCharObj> TORVWideStringList::MakeItem(std::u16string_view s) const {
  if (!nameValuePairs_) {
    return std::make_unique<TWideCharObj>(std::u16string(s), -1);
  }
  const size_t eq = s.find(u'=');
  if (eq == std::u16string_view::npos) {
    throw Exception("No \"=\" sign in name-value pair:" + WideToUtf8(s));
  }
  if (eq == 0) {
    throw Exception("Zero-length Name in name-value pair:" + WideToUtf8(s));
  }
  return std::make_unique<TWideCharObj>(std::u16string(s), static_cast<int>(eq));
}

int TORVWideStringList::Add(std::u16string_view s) {
  return AddWithData(s, 0);
}

int TORVWideStringList::AddWithData(std::u16string_view s, int32_t data) {
  auto item = MakeItem(s);
  item->Data = data;
  return TSortedObjectList::Add(std::move(item));
}

int TORVWideStringList::AddPWideChar(const WideChar* p) {
  return AddWithData(p, 0);
}

int TORVWideStringList::AddPWideCharData(const WideChar* p, int32_t data) {
  return AddWithData(p, data);
}

int TORVWideStringList::AddChars(const WideChar* p, int count) {
  return AddWithData(std::u16string_view(p, static_cast<size_t>(std::max(count, 0))), 0);
}

std::u16string TORVWideStringList::GetString(int index) const {
  return Items(index)->Text();
}

const WideChar* TORVWideStringList::GetPWideChar(int index) const {
  if (nameValuePairs_) {
    throw Exception("GetPWideChar is not available for use with NameValuePairs");
  }
  return Items(index)->Chars();
}

int32_t TORVWideStringList::GetData(int index) const {
  return Items(index)->Data;
}

std::u16string TORVWideStringList::StringOfData(int32_t data) const {
  for (const TWideCharObj* item : *this) {
    if (item->Data == data && item->Length() > 0) {
      return item->Text();
    }
  }
  return std::u16string();
}

int TORVWideStringList::IndexOf(std::u16string_view s) const {
  const TWideCharObj probe(std::u16string(s), -1);
  if (Sorted()) {
    return IndexOfValue(&probe);
  }
  for (int i = 0; i < Count(); ++i) {
    if (CompareItems(Items(i), &probe) == 0) {
      return i;
    }
  }
  return -1;
}

int TORVWideStringList::Join(std::u16string_view separator, TWideBuffer& buffer) const {
  buffer.reset();
  if (Empty()) {
    return 0;
  }
  size_t total = 0;
  for (const TWideCharObj* item : *this) {
    total += item->Text().size();
  }
  total += separator.size() * static_cast<size_t>(Count() - 1);
  buffer.reset(WideStrAlloc(static_cast<int>(total) + 1));
  WideChar* out = buffer.get();
  bool first = true;
  for (const TWideCharObj* item : *this) {
    if (!first) {
      out = std::copy(separator.begin(), separator.end(), out);
    }
    first = false;
    out = std::copy(item->Text().begin(), item->Text().end(), out);
  }
  *out = 0;
  return static_cast<int>(total);
}

int TORVWideStringList::JoinComma(TWideBuffer& buffer) const {
  return Join(u", ", buffer);
}

int TORVWideStringList::ConcatBuf(TWideBuffer& buffer) const {
  return Join(u"", buffer);
}

std::u16string TORVWideStringList::ConcatText() const {
  std::u16string text;
  for (const TWideCharObj* item : *this) {
    text += item->Text();
  }
  return text;
}

void TORVWideStringList::CheckNameValueSetting(bool forced, bool value) const {
  if (nameValuePairs_ && value != forced) {
    throw Exception(kNameValueSettings);
  }
}

void TORVWideStringList::SetSorted(bool value) {
  CheckNameValueSetting(true, value);
  sorted_ = value;
  InstallCompare();
}

void TORVWideStringList::SetUnique(bool value) {
  CheckNameValueSetting(true, value);
  TSortedObjectList::SetUnique(value);
}

void TORVWideStringList::SetCaseSensitive(bool value) {
  CheckNameValueSetting(false, value);
  caseSensitive_ = value;
  if (sorted_) {
    InstallCompare();
  }
}

}  // namespace qb
