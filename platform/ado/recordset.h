#pragma once
// A disconnected, read-only recordset: column definitions, rows of variants
// and a cursor. Clones share the rows and keep their own cursor.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ado/data_type.h"
#include "platform/rtl/variant.h"

namespace qb {

struct FieldDef {
  std::string name;
  DataType type = DataType::VarWChar;
  // Characters for text, bytes for binary and fixed-size types.
  int32_t definedSize = 0;
  uint8_t precision = 0;
  uint8_t numericScale = 0;
  bool fixedLength = false;
  bool mayBeNull = true;
  // Memo and long binary columns.
  bool isLong = false;
};

// The rows of a recordset, row after row, each row one value per field.
class RecordsetData {
 public:
  RecordsetData(std::vector<FieldDef> fields, std::vector<Variant> values);

  const std::vector<FieldDef>& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  int RowCount() const { return rowCount_; }
  const Variant& Value(int row, int field) const {
    return values_[static_cast<size_t>(row) * fields_.size() + static_cast<size_t>(field)];
  }
  // Position of a field by name, ignoring letter case; -1 when absent. The
  // first of equal names wins.
  int IndexOf(std::string_view name) const;

 private:
  std::vector<FieldDef> fields_;
  std::vector<Variant> values_;
  int rowCount_ = 0;
  std::unordered_map<std::string, int> index_;
};

class Recordset;

// One column as seen from its recordset's current row; the handle stays
// valid for the recordset's life, so it may be looked up once and read per row.
class Field {
 public:
  Field(const Recordset& owner, int index) : owner_(&owner), index_(index) {}

  const std::string& Name() const;
  DataType Type() const;
  int32_t DefinedSize() const;
  uint8_t Precision() const;
  uint8_t NumericScale() const;
  const FieldDef& Def() const;
  int Index() const { return index_; }

  // The current row's value; raises at BOF/EOF and on a closed recordset.
  const Variant& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  int32_t AsInteger() const { return Value().AsInteger(); }
  int64_t AsInt64() const { return Value().AsInt64(); }
  double AsDouble() const { return Value().AsDouble(); }
  Currency AsCurrency() const { return Value().AsCurrency(); }
  bool AsBoolean() const { return Value().AsBoolean(); }
  double AsDateTime() const { return Value().AsDateTime(); }
  std::string AsString() const { return Value().AsString(); }

 private:
  const Recordset* owner_;
  int index_;
};

class Fields {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // By 0-based position or by name (ignoring case); raise when absent.
  Field& Item(int index);
  Field& Item(std::string_view name);
  const Field& Item(int index) const;
  const Field& Item(std::string_view name) const;
  Field& operator[](std::string_view name) { return Item(name); }
  Field& operator[](int index) { return Item(index); }
  // nullptr when the recordset has no field of that name.
  Field* Find(std::string_view name);
  bool Contains(std::string_view name) const;

 private:
  friend class Recordset;
  const Recordset* owner_ = nullptr;
  std::vector<Field> items_;
};

class Recordset {
 public:
  explicit Recordset(std::shared_ptr<const RecordsetData> data);
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool IsOpen() const { return data_ != nullptr; }
  // Releases the rows (clones keep theirs); later reads raise.
  void Close();

  bool Eof() const;
  bool Bof() const;
  int RecordCount() const;
  // 0-based row of the cursor; RecordCount() at EOF, -1 at BOF.
  int Position() const;
  void MoveFirst();
  void MoveLast();
  // Raise when the cursor is already past the end (or before the start).
  void MoveNext();
  void MovePrevious();

  qb::Fields& Fields();
  const qb::Fields& Fields() const;

  // A new recordset over the same rows with its own cursor on the first row.
  std::unique_ptr<Recordset> Clone() const;

  const RecordsetData& Data() const;
  std::shared_ptr<const RecordsetData> SharedData() const;

 private:
  friend class Field;
  friend class qb::Fields;
  void RequireOpen() const;

  std::shared_ptr<const RecordsetData> data_;
  int position_ = 0;
  qb::Fields fields_;
};

}  // namespace qb
