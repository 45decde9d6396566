#pragma once
// A recordset the data server sent as JSON: field definitions and rows, read
// forward only, each cell delivered as a variant of its field's type.
//
// {"FieldDefs": [{"FieldName": "ChildID", "VarType": 3, "DefinedSize": 4}, ...],
//  "Rows": [[12, ...], ...]}

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/json_value.h"
#include "core/sorted_object_list.h"
#include "core/wide_string_list.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

namespace qb {

// The column data types (ADO's numbers) a field definition may give.
enum TJSONVarType : int32_t {
  jvtSmallint = 2,
  jvtInteger = 3,
  jvtSingle = 4,
  jvtDouble = 5,
  jvtCurrency = 6,
  jvtDate = 7,
  jvtBoolean = 11,
  jvtByte = 17,
  jvtWideString = 202
};

class TJSONField : public TObject {
 public:
  static constexpr int kMaxNameLength = 30;

  // Raises Exception "Field name \"%s\" too long." beyond 30 characters.
  // VarType keeps the low 16 bits of the number given.
  TJSONField(std::u16string_view fieldName, int32_t varType, int32_t definedSize);

  const std::u16string& GetFieldName() const { return fieldName_; }
  int32_t VarType() const { return varType_; }
  int32_t DefinedSize() const { return definedSize_; }

  // The current row's cell (owned by the recordset's tree).
  const TJSONValue* Value() const { return value_; }
  void SetValue(const TJSONValue* value) { value_ = value; }

  // The cell as a variant of the field's type: smallint and byte as their
  // low 16 or 8 bits, single and double as Double, currency as Currency
  // (texts converted, floats rounded to cents), date-times rounded to the
  // second, wide strings as String; a null cell gives Null. A cell of
  // another kind raises "JSONValue class %s not suitable for VarType %d",
  // an unknown type "Variant type %d in FieldDef not supported".
  Variant GetAsVariant() const;

 private:
  std::u16string fieldName_;
  int32_t varType_;
  int32_t definedSize_;
  const TJSONValue* value_ = nullptr;
};

// The fields in column order, owned, with a case-insensitive name index.
class TJSONFieldList : public TSortedObjectList<TJSONField> {
 public:
  TJSONFieldList();

  // Raises EListError outside 0..Count-1.
  TJSONField* GetField(int index) const { return Items(index); }
  // The field of that name, letter case ignored; null when absent.
  TJSONField* FindField(std::u16string_view name) const;
  const TORVWideStringList& NameIndex() const { return names_; }

 private:
  TORVWideStringList names_;
};

class TJSONRecordset {
 public:
  // Takes the root of the parsed text and stands on the first row. Raises
  // EInvalidCast for a member of the wrong kind and Exception for a missing
  // one; nothing is kept then.
  explicit TJSONRecordset(std::unique_ptr<TJSONRecord> root);
  TJSONRecordset(const TJSONRecordset&) = delete;
  TJSONRecordset& operator=(const TJSONRecordset&) = delete;

  TJSONFieldList& Fields() { return fields_; }
  const TJSONFieldList& Fields() const { return fields_; }
  int RecNo() const { return recNo_; }
  int RowCount() const { return rows_->GetCount(); }
  bool Eof() const { return recNo_ >= rows_->GetCount(); }
  // Nothing at Eof; the cells of the last row stay loaded when Eof is reached.
  void Next();

 private:
  void LoadRow(int row);

  TJSONFieldList fields_;
  const TJSONArray* rows_ = nullptr;
  std::unique_ptr<TJSONRecord> root_;
  int recNo_ = 0;
};

// Value × 100 moved 0.5001 away from zero, whole part taken, as cents.
// Raises ERangeError beyond the range of Currency.
Currency RoundToCents(double value);

}  // namespace qb
