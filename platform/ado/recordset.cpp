/*
 * Holds a table of variants that does not change once built, and a cursor that walks over it.
 * RecordsetData checks the table's shape and indexes the field names; Recordset shares it through
 * a shared_ptr and adds a position. A Field stores only its owner and column number, so each read
 * goes back to the owner for the rows and the current position. Close drops the rows, after which
 * those reads raise.
 */
#include "platform/ado/recordset.h"

#include "platform/ado/ado_error.h"
#include "platform/ado/ascii_case.h"

namespace qb {

RecordsetData::RecordsetData(std::vector<FieldDef> fields, std::vector<Variant> values)
    : fields_(std::move(fields)), values_(std::move(values)) {
  if (fields_.empty()) {
    if (!values_.empty()) {
      throw EAdoError("Recordset rows hold values but the recordset has no fields.");
    }
  } else {
    if (values_.size() % fields_.size() != 0) {
      throw EAdoError("Recordset rows do not match the number of fields.");
    }
    rowCount_ = static_cast<int>(values_.size() / fields_.size());
  }
  for (size_t i = 0; i < fields_.size(); ++i) {
    // emplace leaves an existing key alone, which is what makes the first of equal names win.
    index_.emplace(AsciiLower(fields_[i].name), static_cast<int>(i));
  }
}

int RecordsetData::IndexOf(std::string_view name) const {
  auto it = index_.find(AsciiLower(name));
  return it == index_.end() ? -1 : it->second;
}

const FieldDef& Field::Def() const {
  return owner_->Data().Fields()[static_cast<size_t>(index_)];
}
const std::string& Field::Name() const {
  return Def().name;
}
DataType Field::Type() const {
  return Def().type;
}
int32_t Field::DefinedSize() const {
  return Def().definedSize;
}
uint8_t Field::Precision() const {
  return Def().precision;
}
uint8_t Field::NumericScale() const {
  return Def().numericScale;
}

// The reference points into the shared rows, not into the cursor: after a move it still shows the
// earlier row's value, and it lasts only while some holder keeps the rows.
const Variant& Field::Value() const {
  owner_->RequireOpen();
  if (owner_->Bof() || owner_->Eof()) {
    throw EAdoError(kNoCurrentRecord);
  }
  return owner_->data_->Value(owner_->position_, index_);
}

// Works on a closed recordset too, since the handles outlive the rows; reading through the handle
// then raises.
Field& Fields::Item(int index) {
  if (index < 0 || index >= Count()) {
    throw EAdoError(kItemNotFound);
  }
  return items_[static_cast<size_t>(index)];
}

const Field& Fields::Item(int index) const {
  return const_cast<Fields*>(this)->Item(index);
}

Field& Fields::Item(std::string_view name) {
  Field* f = Find(name);
  if (f == nullptr) {
    throw EAdoError(kItemNotFound);
  }
  return *f;
}

const Field& Fields::Item(std::string_view name) const {
  return const_cast<Fields*>(this)->Item(name);
}

Field* Fields::Find(std::string_view name) {
  owner_->RequireOpen();
  const int i = owner_->Data().IndexOf(name);
  return i < 0 ? nullptr : &items_[static_cast<size_t>(i)];
}

bool Fields::Contains(std::string_view name) const {
  return const_cast<Fields*>(this)->Find(name) != nullptr;
}

// The fields and each handle keep the address of this object, so it must not be copied or moved.
// The handles are all made here and the vector never grows later, which keeps pointers to them
// valid.
Recordset::Recordset(std::shared_ptr<const RecordsetData> data) : data_(std::move(data)) {
  if (data_ == nullptr) {
    throw EAdoError(kObjectClosed);
  }
  fields_.owner_ = this;
  fields_.items_.reserve(static_cast<size_t>(data_->FieldCount()));
  for (int i = 0; i < data_->FieldCount(); ++i) {
    fields_.items_.emplace_back(*this, i);
  }
}

void Recordset::RequireOpen() const {
  if (data_ == nullptr) {
    throw EAdoError(kObjectClosed);
  }
}

void Recordset::Close() {
  RequireOpen();
  data_.reset();
  position_ = 0;
}

bool Recordset::Eof() const {
  RequireOpen();
  return position_ >= data_->RowCount();
}

// An empty recordset is at BOF and EOF at once, whatever the position.
bool Recordset::Bof() const {
  RequireOpen();
  return position_ < 0 || data_->RowCount() == 0;
}

int Recordset::RecordCount() const {
  RequireOpen();
  return data_->RowCount();
}

int Recordset::Position() const {
  RequireOpen();
  return position_;
}

void Recordset::MoveFirst() {
  RequireOpen();
  position_ = 0;
}

void Recordset::MoveLast() {
  RequireOpen();
  position_ = data_->RowCount() == 0 ? 0 : data_->RowCount() - 1;
}

// Stepping off the last row is allowed, a further step is not: with 3 rows the position goes from
// 2 to 3, and the next call raises. From BOF (-1) it returns to row 0.
void Recordset::MoveNext() {
  if (Eof()) {
    throw EAdoError(kNoCurrentRecord);
  }
  ++position_;
}

void Recordset::MovePrevious() {
  if (Bof()) {
    throw EAdoError(kNoCurrentRecord);
  }
  --position_;
}

Fields& Recordset::Fields() {
  RequireOpen();
  return fields_;
}

const Fields& Recordset::Fields() const {
  RequireOpen();
  return fields_;
}

std::unique_ptr<Recordset> Recordset::Clone() const {
  RequireOpen();
  return std::make_unique<Recordset>(data_);
}

const RecordsetData& Recordset::Data() const {
  RequireOpen();
  return *data_;
}

std::shared_ptr<const RecordsetData> Recordset::SharedData() const {
  RequireOpen();
  return data_;
}

}  // namespace qb
