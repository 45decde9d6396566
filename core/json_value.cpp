/*
 * Builds, searches and writes out a tree of JSON values. Containers own their children and set the
 * parent link in Add. Text is produced by two methods that lean on each other: a scalar implements
 * ToText and inherits AppendText, while a container implements AppendText and has ToText run it on
 * a fresh builder. Nested containers thus add pieces to one shared list, which is joined once at
 * the top.
 */
#include "core/json_value.h"

#include <string>

#include "core/sorted_object_list.h"
#include "core/wide_string_list.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"

namespace qb {

namespace {

// Widens byte by byte, which is correct only for ASCII such as the number texts passed here.
std::u16string AsciiToWide(std::string_view s) {
  return std::u16string(s.begin(), s.end());
}

// Backslash before backslashes and double quotes; CR and LF as \r and \n.
std::u16string Quoted(const std::u16string& text) {
  std::u16string out;
  // Room for the text and its two quotes; escapes may still make it grow.
  out.reserve(text.size() + 2);
  out += u'"';
  for (const char16_t c : text) {
    switch (c) {
      case u'\\':
        out += u"\\\\";
        break;
      case u'"':
        out += u"\\\"";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\n':
        out += u"\\n";
        break;
      default:
        out += c;
    }
  }
  out += u'"';
  return out;
}

}  // namespace

// FindField cuts its key to the same length, so a long name is still found by its full spelling.
void TJSONValue::SetName(std::u16string_view name) {
  name_ = std::u16string(name.substr(0, kMaxNameLength));
}

std::u16string TJSONValue::ToText() const {
  return std::u16string();
}

// A class whose ToText calls AppendText must override this method, or the two would call each
// other without end.
void TJSONValue::AppendText(TORVWideStringList& builder) const {
  builder.Add(ToText());
}

std::u16string TJSONNull::ToText() const {
  return u"null";
}

std::u16string TJSONString::ToText() const {
  return Quoted(value_);
}

std::u16string TJSONInteger::ToText() const {
  return AsciiToWide(std::to_string(value_));
}

std::u16string TJSONBoolean::ToText() const {
  return value_ ? u"true" : u"false";
}

std::u16string TJSONSingle::ToText() const {
  return AsciiToWide(FloatToStrF(value_, TFloatFormat::ffGeneral, 7, 0));
}

// Digits beyond the tenth are lost, so a double may not read back as the same value.
std::u16string TJSONDouble::ToText() const {
  return AsciiToWide(FloatToStrF(value_, TFloatFormat::ffGeneral, 10, 0));
}

std::u16string TJSONRecord::ToText() const {
  TORVWideStringList builder;
  AppendText(builder);
  return builder.ConcatText();
}

void TJSONRecord::AppendText(TORVWideStringList& builder) const {
  // Members a = 1 and b = "x" give { "a": 1, "b": "x" }, and an empty record gives two spaces
  // between the braces.
  builder.Add(u"{ ");
  for (size_t i = 0; i < members_.size(); ++i) {
    // Names are escaped like strings so that the text reads back.
    builder.Add((i > 0 ? u", " : u"") + Quoted(members_[i]->Name()) + u": ");
    members_[i]->AppendText(builder);
  }
  builder.Add(u" }");
}

TJSONValue* TJSONRecord::Add(std::unique_ptr<TJSONValue> value) {
  // The value must not be null. The returned pointer is borrowed and survives later additions,
  // since growing the vector moves only the owning pointers. Duplicate names are accepted.
  value->parent_ = this;
  members_.push_back(std::move(value));
  return members_.back().get();
}

TJSONValue* TJSONRecord::FindField(std::u16string_view name) const {
  // Names that differ only after the 30th character count as equal, and the earliest added wins.
  const std::u16string_view key = name.substr(0, kMaxNameLength);
  for (const auto& member : members_) {
    if (member->Name() == key) {
      return member.get();
    }
  }
  return nullptr;
}

TJSONValue* TJSONRecord::GetMember(int index) const {
  if (index < 0 || index >= GetCount()) {
    RaiseListIndexError(index);
  }
  return members_[static_cast<size_t>(index)].get();
}

std::u16string TJSONArray::ToText() const {
  TORVWideStringList builder;
  AppendText(builder);
  return builder.ConcatText();
}

void TJSONArray::AppendText(TORVWideStringList& builder) const {
  builder.Add(u"[ ");
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) {
      builder.Add(u", ");
    }
    // Only the item's value is written; a name it may carry does not appear.
    items_[i]->AppendText(builder);
  }
  builder.Add(u" ]");
}

TJSONValue* TJSONArray::Add(std::unique_ptr<TJSONValue> value) {
  value->parent_ = this;
  items_.push_back(std::move(value));
  return items_.back().get();
}

std::unique_ptr<TJSONRecord> JSONRecordCast(std::unique_ptr<TJSONValue> value) {
  if (value != nullptr && value->Kind() != TJSONKind::Record) {
    // Ownership has not been released yet, so the rejected value is freed as the exception leaves.
    throw EInvalidCast();
  }
  return std::unique_ptr<TJSONRecord>(static_cast<TJSONRecord*>(value.release()));
}

TJSONValue* TJSONArray::GetItem(int index) const {
  // The negative test must precede the cast to size_t, which would turn -1 into a huge index.
  if (index < 0 || index >= GetCount()) {
    RaiseListIndexError(index);
  }
  return items_[static_cast<size_t>(index)].get();
}

}  // namespace qb
