#pragma once
// The values of a parsed JSON text: a tree of records, arrays and scalars
// that can be written back as text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

namespace qb {

class TORVWideStringList;
class TJSONRecord;
class TJSONArray;

enum class TJSONKind : uint8_t {
  Null = 0,
  String = 1,
  Integer = 2,
  Boolean = 3,
  Record = 4,
  Array = 5,
  Single = 6,
  Double = 7
};

class TJSONValue : public TObject {
 public:
  // Longer names are cut to this many characters.
  static constexpr int kMaxNameLength = 30;

  TJSONValue(const TJSONValue&) = delete;
  TJSONValue& operator=(const TJSONValue&) = delete;

  TJSONKind Kind() const { return kind_; }
  const std::u16string& Name() const { return name_; }
  void SetName(std::u16string_view name);
  // The containing record or array; null for the root.
  TJSONValue* Parent() const { return parent_; }

  // The class name shown in error messages ("TJSONInteger").
  virtual const char* ClassName() const = 0;
  // The value as JSON text.
  virtual std::u16string ToText() const;
  // Adds the value's text to a builder as one or more pieces.
  virtual void AppendText(TORVWideStringList& builder) const;

 protected:
  TJSONValue(TJSONKind kind, std::u16string_view name) : kind_(kind) { SetName(name); }

 private:
  friend class TJSONRecord;
  friend class TJSONArray;

  TJSONKind kind_;
  std::u16string name_;
  TJSONValue* parent_ = nullptr;
};

class TJSONNull : public TJSONValue {
 public:
  explicit TJSONNull(std::u16string_view name = {}) : TJSONValue(TJSONKind::Null, name) {}
  const char* ClassName() const override { return "TJSONNull"; }
  std::u16string ToText() const override;
};

class TJSONString : public TJSONValue {
 public:
  explicit TJSONString(std::u16string_view value, std::u16string_view name = {})
      : TJSONValue(TJSONKind::String, name), value_(value) {}
  const char* ClassName() const override { return "TJSONString"; }
  std::u16string ToText() const override;
  const std::u16string& GetValue() const { return value_; }

 private:
  std::u16string value_;
};

class TJSONInteger : public TJSONValue {
 public:
  explicit TJSONInteger(int32_t value, std::u16string_view name = {})
      : TJSONValue(TJSONKind::Integer, name), value_(value) {}
  const char* ClassName() const override { return "TJSONInteger"; }
  std::u16string ToText() const override;
  int32_t GetValue() const { return value_; }

 private:
  int32_t value_;
};

class TJSONBoolean : public TJSONValue {
 public:
  explicit TJSONBoolean(bool value, std::u16string_view name = {})
      : TJSONValue(TJSONKind::Boolean, name), value_(value) {}
  const char* ClassName() const override { return "TJSONBoolean"; }
  std::u16string ToText() const override;
  bool GetValue() const { return value_; }
  // The OLE form: -1 for true, 0 for false.
  int16_t GetOleValue() const { return value_ ? -1 : 0; }

 private:
  bool value_;
};

class TJSONSingle : public TJSONValue {
 public:
  explicit TJSONSingle(float value, std::u16string_view name = {})
      : TJSONValue(TJSONKind::Single, name), value_(value) {}
  const char* ClassName() const override { return "TJSONSingle"; }
  // General format, 7 significant digits.
  std::u16string ToText() const override;
  float GetValue() const { return value_; }

 private:
  float value_;
};

class TJSONDouble : public TJSONValue {
 public:
  explicit TJSONDouble(double value, std::u16string_view name = {})
      : TJSONValue(TJSONKind::Double, name), value_(value) {}
  const char* ClassName() const override { return "TJSONDouble"; }
  // General format, 10 significant digits.
  std::u16string ToText() const override;
  double GetValue() const { return value_; }

 private:
  double value_;
};

// A record owns its members, kept in the order they were added.
class TJSONRecord : public TJSONValue {
 public:
  explicit TJSONRecord(std::u16string_view name = {}) : TJSONValue(TJSONKind::Record, name) {}
  const char* ClassName() const override { return "TJSONRecord"; }
  std::u16string ToText() const override;
  void AppendText(TORVWideStringList& builder) const override;

  TJSONValue* Add(std::unique_ptr<TJSONValue> value);
  // The first member whose name equals the first 30 characters of name
  // (case-sensitive); null when there is none.
  TJSONValue* FindField(std::u16string_view name) const;
  int GetCount() const { return static_cast<int>(members_.size()); }
  TJSONValue* GetMember(int index) const;

 private:
  std::vector<std::unique_ptr<TJSONValue>> members_;
};

// An array owns its items.
class TJSONArray : public TJSONValue {
 public:
  explicit TJSONArray(std::u16string_view name = {}) : TJSONValue(TJSONKind::Array, name) {}
  const char* ClassName() const override { return "TJSONArray"; }
  std::u16string ToText() const override;
  void AppendText(TORVWideStringList& builder) const override;

  TJSONValue* Add(std::unique_ptr<TJSONValue> value);
  // Raises EListError for an index outside the array.
  TJSONValue* GetItem(int index) const;
  int GetCount() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<std::unique_ptr<TJSONValue>> items_;
};

// The value as a record: null stays null, any other kind raises
// EInvalidCast.
std::unique_ptr<TJSONRecord> JSONRecordCast(std::unique_ptr<TJSONValue> value);

}  // namespace qb
