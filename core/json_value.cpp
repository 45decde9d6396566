#include "core/json_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/sorted_object_list.h"
#include "core/wide_string_list.h"

namespace qb {

namespace {

std::u16string AsciiToWide(std::string_view s) {
  return std::u16string(s.begin(), s.end());
}

// Backslash before backslashes and double quotes; CR and LF as \r and \n.
std::u16string Quoted(const std::u16string& text) {
  std::u16string out;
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

std::u16string FloatToGeneralText(double value, int precision) {
  if (std::isnan(value)) {
    return u"NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? u"-INF" : u"INF";
  }
  if (value == 0) {
    return u"0";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
  // buf is "[-]d.ddde[+-]x": collect the digits and the exponent.
  std::string text(buf);
  const bool negative = text[0] == '-';
  const size_t e = text.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') {
      digits += text[i];
    }
  }
  const int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  const int pointAfter = exponent + 1;  // digits before the decimal point
  std::string out = negative ? "-" : "";
  if (pointAfter > precision || pointAfter < -3) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (pointAfter <= 0) {
    out += "0." + std::string(static_cast<size_t>(-pointAfter), '0') + digits;
  } else if (digits.size() <= static_cast<size_t>(pointAfter)) {
    out += digits + std::string(static_cast<size_t>(pointAfter) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(pointAfter)) + '.' +
           digits.substr(static_cast<size_t>(pointAfter));
  }
  return AsciiToWide(out);
}

void TJSONValue::SetName(std::u16string_view name) {
  name_ = std::u16string(name.substr(0, kMaxNameLength));
}

std::u16string TJSONValue::ToText() const {
  return std::u16string();
}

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
  return FloatToGeneralText(value_, 7);
}

std::u16string TJSONDouble::ToText() const {
  return FloatToGeneralText(value_, 10);
}

std::u16string TJSONRecord::ToText() const {
  TORVWideStringList builder;
  AppendText(builder);
  return builder.ConcatText();
}

void TJSONRecord::AppendText(TORVWideStringList& builder) const {
  builder.Add(u"{ ");
  for (size_t i = 0; i < members_.size(); ++i) {
    // Names are escaped like strings so that the text reads back.
    builder.Add((i > 0 ? u", " : u"") + Quoted(members_[i]->Name()) + u": ");
    members_[i]->AppendText(builder);
  }
  builder.Add(u" }");
}

TJSONValue* TJSONRecord::Add(std::unique_ptr<TJSONValue> value) {
  value->parent_ = this;
  members_.push_back(std::move(value));
  return members_.back().get();
}

TJSONValue* TJSONRecord::FindField(std::u16string_view name) const {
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
    items_[i]->AppendText(builder);
  }
  builder.Add(u" ]");
}

TJSONValue* TJSONArray::Add(std::unique_ptr<TJSONValue> value) {
  value->parent_ = this;
  items_.push_back(std::move(value));
  return items_.back().get();
}

TJSONValue* TJSONArray::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) {
    RaiseListIndexError(index);
  }
  return items_[static_cast<size_t>(index)].get();
}

}  // namespace qb
