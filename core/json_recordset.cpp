/*
 * Presents a parsed JSON tree as a table with a current row. The constructor creates a field for
 * each definition, LoadRow points the fields at the cells of one row, and a cell is converted only
 * when GetAsVariant is called. Fields borrow their cells from the tree the recordset owns, so a
 * cell pointer must not outlive the recordset. A row's shape is checked when it is loaded, so a
 * bad row is reported on reaching it.
 */
#include "core/json_recordset.h"

#include <cmath>
#include <string>

#include "core/char_buffers.h"
#include "core/day_numbers.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/exception.h"

namespace qb {

namespace {

// The member of that name; a missing member is reported by name.
const TJSONValue& Member(const TJSONRecord& record, std::u16string_view name) {
  // This lookup is case-sensitive, unlike the field lookup in TJSONFieldList.
  const TJSONValue* value = record.FindField(name);
  if (value == nullptr) {
    throw Exception("Member \"" + WideToUtf8(name) + "\" missing in the JSON recordset.");
  }
  return *value;
}

// The kind tag is the only check before an unchecked cast, so T and kind must name the same class.
template <class T>
const T& As(const TJSONValue& value, TJSONKind kind) {
  if (value.Kind() != kind) {
    throw EInvalidCast();
  }
  return static_cast<const T&>(value);
}

[[noreturn]] void RaiseNotSuitable(const TJSONValue& cell, int32_t varType) {
  throw Exception(std::string("JSONValue class ") + cell.ClassName() +
                  " not suitable for VarType " + std::to_string(varType));
}

// Widens the number without loss. The caller must already know that the cell is Integer, Single or
// Double, because the default branch casts whatever is left to TJSONDouble.
double NumberOf(const TJSONValue& cell) {
  switch (cell.Kind()) {
    case TJSONKind::Integer:
      return static_cast<const TJSONInteger&>(cell).GetValue();
    case TJSONKind::Single:
      return static_cast<const TJSONSingle&>(cell).GetValue();
    default:
      return static_cast<const TJSONDouble&>(cell).GetValue();
  }
}

}  // namespace

Currency RoundToCents(double value) {
  double cents = value * 100;
  // The extra 0.0001 rescues halves that binary fractions put just below the mark: 1.005 * 100 is
  // about 100.49999999999999, which gives 101 here but would give 100 with a plain 0.5.
  cents = value >= 0 ? std::trunc(cents + 0.5001) : std::trunc(cents - 0.5001);
  // Currency holds amount × 10,000 in 64 bits.
  if (!(std::fabs(cents) < 9.2e16)) {
    // The negated test also catches NaN, for which the comparison is false. The limit keeps cents
    // * 100 below 9.2e18, within 64 bits.
    throw ERangeError();
  }
  return Currency::FromRaw(static_cast<int64_t>(cents) * 100);
}

// Passing through uint16_t drops the high bits without sign extension: 65539 becomes 3 and -1
// becomes 65535.
TJSONField::TJSONField(std::u16string_view fieldName, int32_t varType, int32_t definedSize)
    : fieldName_(fieldName),
      varType_(static_cast<int32_t>(static_cast<uint16_t>(varType))),
      definedSize_(definedSize) {
  if (fieldName.size() > kMaxNameLength) {
    throw Exception("Field name \"" + WideToUtf8(fieldName) + "\" too long.");
  }
}

Variant TJSONField::GetAsVariant() const {
  if (value_ == nullptr) {
    throw Exception("Field \"" + WideToUtf8(fieldName_) + "\" has no current row.");
  }
  const TJSONValue& cell = *value_;
  const TJSONKind kind = cell.Kind();
  // Null is settled before the type is looked at, so a null cell gives Null even when the field's
  // type is unsupported.
  if (kind == TJSONKind::Null) {
    return Variant::Null();
  }
  const bool integer = kind == TJSONKind::Integer;
  const bool single = kind == TJSONKind::Single;
  const bool isDouble = kind == TJSONKind::Double;
  // A case that does not accept the cell's kind breaks out to RaiseNotSuitable at the end.
  switch (varType_) {
    case jvtSmallint:
      if (integer) {
        // The low 16 bits are read as signed: 40000 becomes -25536.
        return Variant(static_cast<int32_t>(static_cast<int16_t>(
            static_cast<uint16_t>(static_cast<const TJSONInteger&>(cell).GetValue()))));
      }
      break;
    case jvtInteger:
      if (integer) {
        return Variant(static_cast<const TJSONInteger&>(cell).GetValue());
      }
      break;
    case jvtSingle:
      if (single || integer) {
        // Narrowing to float first limits the result to Single precision: the integer 16777217
        // comes out as 16777216.
        return Variant(static_cast<double>(static_cast<float>(NumberOf(cell))));
      }
      break;
    case jvtDouble:
      if (isDouble || single || integer) {
        return Variant(NumberOf(cell));
      }
      break;
    case jvtCurrency:
      if (kind == TJSONKind::String) {
        return Variant(StrToCurr(WideToUtf8(static_cast<const TJSONString&>(cell).GetValue())));
      }
      if (single || isDouble) {
        return Variant(RoundToCents(NumberOf(cell)));
      }
      if (integer) {
        return Variant(Currency::FromInt(static_cast<const TJSONInteger&>(cell).GetValue()));
      }
      break;
    case jvtDate:
      if (isDouble) {
        return Variant::Date(RoundToSecond(static_cast<const TJSONDouble&>(cell).GetValue()));
      }
      break;
    case jvtBoolean:
      if (kind == TJSONKind::Boolean) {
        return Variant(static_cast<const TJSONBoolean&>(cell).GetValue());
      }
      break;
    case jvtByte:
      if (integer) {
        // 300 gives 44 and -1 gives 255.
        return Variant(
            static_cast<int32_t>(static_cast<const TJSONInteger&>(cell).GetValue() & 0xFF));
      }
      break;
    case jvtWideString:
      if (kind == TJSONKind::String) {
        return Variant(WideToUtf8(static_cast<const TJSONString&>(cell).GetValue()));
      }
      break;
    default:
      throw Exception("Variant type " + std::to_string(varType_) + " in FieldDef not supported");
  }
  RaiseNotSuitable(cell, varType_);
}

TJSONFieldList::TJSONFieldList() : TSortedObjectList<TJSONField>(true) {
  names_.SetSorted(true);
  names_.SetCaseSensitive(false);
  // Records the new field's column beside its name. Count() - 1 is that column only if the field
  // has already been appended at the end when the event runs. The handler captures this, so it is
  // tied to this list object.
  OnAdded = [this](TSortedObjectList<TJSONField>&, TJSONField* field) {
    names_.AddWithData(field->GetFieldName(), Count() - 1);
  };
}

// The name index is sorted, so a position in it is not a column number; the column comes from the
// data stored with the name.
TJSONField* TJSONFieldList::FindField(std::u16string_view name) const {
  const int index = names_.IndexOf(name);
  return index < 0 ? nullptr : GetField(names_.GetData(index));
}

TJSONRecordset::TJSONRecordset(std::unique_ptr<TJSONRecord> root) {
  if (root == nullptr) {
    throw EInvalidCast();
  }
  const auto& defs = As<TJSONArray>(Member(*root, u"FieldDefs"), TJSONKind::Array);
  for (int i = 0; i < defs.GetCount(); ++i) {
    const auto& def = As<TJSONRecord>(*defs.GetItem(i), TJSONKind::Record);
    const auto& name = As<TJSONString>(Member(def, u"FieldName"), TJSONKind::String);
    const auto& varType = As<TJSONInteger>(Member(def, u"VarType"), TJSONKind::Integer);
    const auto& size = As<TJSONInteger>(Member(def, u"DefinedSize"), TJSONKind::Integer);
    fields_.Add(std::make_unique<TJSONField>(name.GetValue(), varType.GetValue(), size.GetValue()));
  }
  rows_ = &As<TJSONArray>(Member(*root, u"Rows"), TJSONKind::Array);
  // Moving the pointer leaves the tree where it is, so rows_ stays valid. If a check above throws,
  // the root parameter still owns the tree and frees it.
  root_ = std::move(root);
  if (rows_->GetCount() > 0) {
    LoadRow(0);
  }
}

void TJSONRecordset::Next() {
  if (Eof()) {
    return;
  }
  ++recNo_;
  // recNo_ stops at the row count, which is the Eof state, and no row is loaded there.
  if (!Eof()) {
    LoadRow(recNo_);
  }
}

void TJSONRecordset::LoadRow(int row) {
  const auto& cells = As<TJSONArray>(*rows_->GetItem(row), TJSONKind::Array);
  // The count is checked before a field is touched, so a short row leaves the previous cells in
  // place. Cells beyond the last field are ignored.
  if (cells.GetCount() < fields_.Count()) {
    throw Exception("Row " + std::to_string(row) + " has " + std::to_string(cells.GetCount()) +
                    " cells for " + std::to_string(fields_.Count()) + " fields.");
  }
  for (int i = 0; i < fields_.Count(); ++i) {
    fields_.GetField(i)->SetValue(cells.GetItem(i));
  }
}

}  // namespace qb
