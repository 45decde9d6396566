/*
 * Keeps strings of up to 255 characters, each with an optional object and number, on top of
 * TSortedObjectList. New items are built and checked first, then go through AddItem to the base
 * list. A list created for name-value pairs is sorted and unique by name for its whole life.
 * Several methods serve only one of the two kinds and throw for the other, while lookups by text
 * meet in Find.
 */
#include "core/short_string_list.h"

#include <cstring>

#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"

namespace qb {

namespace {

const char kNameValueSettings[] =
    "Can't change setting: NameValuePairs ensures sorted, unique, case-insensitive Names.";

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII letters folded, otherwise byte order.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes of non-ASCII characters sort after the ASCII ones whether or
    // not char is signed.
    const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
    if (ca != cb) {
      return ca < cb ? -1 : 1;
    }
  }
  // When one text begins the other, the shorter comes first: "ab" before "ABC".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Compares keys only, so two pairs with the same name are equal whatever their values.
int CompareItems(const TStrZObj* a, const TStrZObj* b) {
  return CompareIgnoringAsciiCase(a->Key(), b->Key());
}

void CheckShortLength(std::string_view s) {
  if (ShortStrLength(s) > kShortStringMax) {
    throw Exception("Cannot add string longer than 255 characters to list.");
  }
}

}  // namespace

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): a two-byte letter
// counts as one.
int ShortStrLength(std::string_view s) {
  int n = 0;
  for (char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++n;
    }
  }
  return n;
}

TShortStringList::TShortStringList(bool nameValuePairs)
    : TSortedObjectList<TStrZObj>(true), nameValuePairs_(nameValuePairs) {
  if (nameValuePairs_) {
    sorted_ = true;
    TSortedObjectList::SetUnique(true);
    SetCompare(CompareItems);
  }
}

TShortStringList::~TShortStringList() {
  // Clearing must happen here, while this class's Notify is still in effect. From the base
  // destructor it would no longer be reached, and the owned objects would not be deleted.
  Clear();
}

void TShortStringList::Notify(TStrZObj* item, Action action) {
  // The object is deleted before the base handles the item, while the item is still there to read.
  // Actions other than Deleted leave the object alone.
  if (action == Action::Deleted && ownsItemObjects_) {
    delete item->Object;
    item->Object = nullptr;
  }
  TSortedObjectList::Notify(item, action);
}

std::unique_ptr<TStrZObj> TShortStringList::MakeItem(std::string_view s) const {
  CheckShortLength(s);
  if (!nameValuePairs_) {
    // The -1 stands for the absence of a "=" position, so a "=" in a plain string has no meaning.
    return std::make_unique<TStrZObj>(std::string(s), -1);
  }
  // The first "=" splits: "a=b=c" has its split at 1, with "b=c" as the value.
  const size_t eq = s.find('=');
  if (eq == std::string_view::npos) {
    throw Exception("No \"=\" sign in name-value pair:" + std::string(s));
  }
  if (eq == 0) {
    throw Exception("Zero-length Name in name-value pair:" + std::string(s));
  }
  return std::make_unique<TStrZObj>(std::string(s), static_cast<int>(eq));
}

// Object and number are set before the insertion, so the item is complete when the base list
// receives it.
int TShortStringList::AddItem(std::unique_ptr<TStrZObj> item, TObject* obj, int32_t data) {
  item->Object = obj;
  item->Data = data;
  return TSortedObjectList::Add(std::move(item));
}

int TShortStringList::Add(std::string_view s) {
  return AddItem(MakeItem(s), nullptr, 0);
}

int TShortStringList::AddObject(std::string_view s, TObject* obj) {
  return AddItem(MakeItem(s), obj, 0);
}

int TShortStringList::AddWithData(std::string_view s, int32_t data) {
  return AddItem(MakeItem(s), nullptr, data);
}

int TShortStringList::AddPChar(const char* p) {
  return Add(std::string_view(p, std::strlen(p)));
}

int TShortStringList::AddNameValue(std::string_view name, std::string_view value) {
  RequireNameValue("AddNameValue");
  // One character is reserved for the "=": a name of 200 allows a value of 54, and 55 is refused.
  if (ShortStrLength(name) + ShortStrLength(value) > kShortStringMax - 1) {
    throw Exception("Value too long. Name-value pair cannot exceed 255 characters.");
  }
  if (name.empty()) {
    throw Exception("Zero-length Name in name-value pair:=" + std::string(value));
  }
  std::string text;
  text.reserve(name.size() + value.size() + 1);
  text.append(name).append("=").append(value);
  // The split position is the name's length in bytes, although the limit above counts characters.
  return AddItem(std::make_unique<TStrZObj>(std::move(text), static_cast<int>(name.size())),
                 nullptr, 0);
}

void TShortStringList::RequireNameValue(const char* operation) const {
  if (!nameValuePairs_) {
    throw Exception(std::string(operation) + " only available if created with NameValuePairs=True");
  }
}

void TShortStringList::RefuseNameValue(const char* operation) const {
  if (nameValuePairs_) {
    throw Exception(std::string(operation) + " is not available for use with NameValuePairs");
  }
}

std::string TShortStringList::GetString(int index) const {
  return Items(index)->Text();
}

TObject* TShortStringList::GetObject(int index) const {
  return Items(index)->Object;
}

int32_t TShortStringList::GetData(int index) const {
  return Items(index)->Data;
}

void TShortStringList::SetData(int index, int32_t data) {
  Items(index)->Data = data;
}

std::string TShortStringList::Names(int index) const {
  RequireNameValue("Names[]");
  return std::string(Items(index)->Key());
}

std::string TShortStringList::ValueFromIndex(int index) const {
  RequireNameValue("ValueFromIndex[]");
  return std::string(Items(index)->Value());
}

int TShortStringList::Find(std::string_view key) const {
  // The probe is built directly rather than by MakeItem, so a search text needs no "=" and may
  // have any length.
  const TStrZObj probe(std::string(key), -1);
  if (Sorted()) {
    return IndexOfValue(&probe);
  }
  // Without sorting the scan uses the same comparison, so case is ignored either way and the first
  // match wins.
  for (int i = 0; i < Count(); ++i) {
    if (CompareItems(Items(i), &probe) == 0) {
      return i;
    }
  }
  return -1;
}

int TShortStringList::IndexOf(std::string_view s) const {
  RefuseNameValue("IndexOf");
  return Find(s);
}

int TShortStringList::IndexOfName(std::string_view name) const {
  RequireNameValue("IndexOfName");
  return Find(name);
}

// A missing name and a name with an empty value both give an empty string; IndexOfName tells them
// apart.
std::string TShortStringList::GetValue(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : std::string(Items(index)->Value());
}

int32_t TShortStringList::DataOf(std::string_view s) const {
  // IndexOf and IndexOfName each refuse the other kind of list, so the choice has to be made here.
  const int index = nameValuePairs_ ? IndexOfName(s) : IndexOf(s);
  return Items(index)->Data;
}

std::string TShortStringList::StringOfData(int32_t data) const {
  for (const TStrZObj* item : *this) {
    // Items with empty text are passed over, since an empty result means that nothing was found.
    if (item->Data == data && !item->Text().empty()) {
      return item->Text();
    }
  }
  return std::string();
}

// Items are joined as they stand, without quoting, so a comma inside an item looks like a
// separator.
std::string TShortStringList::GetCommaText() const {
  std::string text;
  bool first = true;
  for (const TStrZObj* item : *this) {
    if (!first) {
      text += ", ";
    }
    first = false;
    text += item->Text();
  }
  return text;
}

// The last item gets a line break too.
std::string TShortStringList::GetText() const {
  std::string text;
  for (const TStrZObj* item : *this) {
    text += item->Text();
    text += "\r\n";
  }
  return text;
}

// Adds to what the list already holds. Empty lines become empty items, but a closing line break
// adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b". If a line is too long, the ones before it
// stay added.
void TShortStringList::SetAsText(std::string_view text) {
  RefuseNameValue("SetAsText");
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(text.substr(start));
      return;
    }
    Add(text.substr(start, end - start));
    start = end + 1;
    // Takes "\r\n" as one break; a lone "\r" or "\n" also ends a line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
}

// Setting the forced value again is allowed in a name-value list; only the opposite throws.
void TShortStringList::CheckNameValueSetting(bool forced, bool value) const {
  if (nameValuePairs_ && value != forced) {
    throw Exception(kNameValueSettings);
  }
}

void TShortStringList::SetSorted(bool value) {
  CheckNameValueSetting(true, value);
  sorted_ = value;
  // Switching sorting off also removes the compare function.
  SetCompare(value ? TCompare(CompareItems) : TCompare());
}

void TShortStringList::SetUnique(bool value) {
  CheckNameValueSetting(true, value);
  TSortedObjectList::SetUnique(value);
}

void TShortStringList::SetOwnsItemObjects(bool value) {
  // Notify reads this at the moment of deletion, so the setting also applies to items added
  // earlier.
  ownsItemObjects_ = value;
}

}  // namespace qb
