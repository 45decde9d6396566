/*
 * Presents a recordset as a filtered, sorted list of records with a cursor, and its columns as
 * fields, to which calculated and lookup fields can be added. Open binds the fields to columns,
 * then Rebuild fills rows_ with the numbers of the visible rows and First enters the first record.
 * Entering a record runs Calculate, which fills one buffer slot for each field that is not a data
 * field. Data fields read straight from the recordset, the others from that buffer. A lookup field
 * asks another dataset through Lookup, which finds rows by an index and may itself have to
 * calculate.
 */
#include "platform/ado/dataset.h"

#include <charconv>

#include "platform/ado/ascii_case.h"
#include "platform/ado/edit_mask_text.h"
#include "platform/ado/record_order.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

// Lookups deeper than this are taken for a circle of lookup fields.
constexpr int kMaxCalcDepth = 16;

// Cuts a list such as "Id; Name;;" into "Id" and "Name"; blank parts are dropped. The result holds
// views, not copies, so the text passed in has to outlive it.
std::vector<std::string_view> SplitNames(std::string_view names) {
  std::vector<std::string_view> out;
  while (!names.empty()) {
    const size_t semi = names.find(';');
    const std::string_view name = Trim(names.substr(0, semi));
    if (!name.empty()) {
      out.push_back(name);
    }
    names = semi == std::string_view::npos ? std::string_view() : names.substr(semi + 1);
  }
  return out;
}

// At most count characters of a UTF-8 text.
void CutToCharacters(std::string& s, int count) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut never splits
  // one. "añb" cut to 2 stops at the lead byte of the third character and keeps 3 bytes.
  int seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == count) {
        s.resize(i);
        return;
      }
      ++seen;
    }
  }
}

// Equal keys give equal texts: numbers of any type by value, texts
// ignoring ASCII case. False for a Null key, which matches nothing.
bool AppendKey(std::string& out, const Variant& v) {
  if (VarIsClear(v)) {
    return false;
  }
  // The leading letter keeps kinds apart, so the text "5" does not match the number 5, while
  // Integer 5 and Double 5.0 both give "n5".
  if (const std::string* s = v.StringPtr()) {
    out += 's';
    out += AsciiLower(*s);
  } else if (const Bytes* b = v.BytesPtr()) {
    out += 'b';
    out.append(b->begin(), b->end());
  } else {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.AsDouble());
    out += 'n';
    out.append(buffer, end);
  }
  // Ends each part, so that the keys "ab", "c" and "a", "bc" do not run together into the same
  // text.
  out += '\x1f';
  return true;
}

}  // namespace

TField::TField(TDataSet& owner, std::string name, TFieldKind kind, DataType type, int size)
    : owner_(&owner), name_(std::move(name)), kind_(kind), type_(type), size_(size) {}

// While a record is being calculated there is a current row even if the cursor stands elsewhere,
// hence the test of calcTarget_. Without it, an empty dataset gives Null, since ActiveRow would
// have no element to read.
Variant TField::Value() const {
  owner_->RequireActive();
  if (owner_->calcTarget_ == nullptr && owner_->rows_.empty()) {
    return Variant::Null();
  }
  if (kind_ == TFieldKind::fkData) {
    return owner_->recordset_->Data().Value(owner_->ActiveRow(), column_);
  }
  return owner_->CalcValue(slot_);
}

// Works only on calculated and lookup fields, and only while Calculate is running, that is, from
// OnCalcFields or from the lookup step. The value is first coerced to the declared type, then text
// is cut to size_ characters; size 0 sets no limit.
void TField::SetValue(const Variant& value) {
  if (kind_ == TFieldKind::fkData) {
    owner_->Fail("Cannot modify a read-only dataset");
  }
  if (owner_->calcTarget_ == nullptr) {
    owner_->Fail("Dataset not in edit or insert mode");
  }
  FieldDef def{name_, type_, size_};
  Variant v = CoerceFieldValue(def, value);
  if (const std::string* s = v.StringPtr(); s != nullptr && size_ > 0) {
    std::string cut = *s;
    CutToCharacters(cut, size_);
    v = Variant(std::move(cut));
  }
  (*owner_->calcTarget_)[static_cast<size_t>(slot_)] = std::move(v);
}

// A clear value reads as 0 here and in the other numeric getters, and as False in AsBoolean. Use
// Value where a missing value must be told from a real 0.
int32_t TField::AsInteger() const {
  const Variant v = Value();
  return VarIsClear(v) ? 0 : v.AsInteger();
}

double TField::AsFloat() const {
  const Variant v = Value();
  return VarIsClear(v) ? 0 : v.AsDouble();
}

Currency TField::AsCurrency() const {
  const Variant v = Value();
  return VarIsClear(v) ? qb::Currency() : v.AsCurrency();
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  return VarIsClear(v) ? false : v.AsBoolean();
}

double TField::AsDateTime() const {
  const Variant v = Value();
  return VarIsClear(v) ? 0 : v.AsDateTime();
}

std::string TField::AsString() const {
  return Text(false);
}

std::string TField::DisplayText() const {
  return Text(true);
}

// Shared by AsString and DisplayText; format, currency style and edit mask apply for display only.
// A handler in OnGetText replaces everything below, even for Null values. It has to read the field
// through Value or a numeric getter, as AsString would call the handler again without end.
std::string TField::Text(bool display) const {
  if (OnGetText) {
    std::string text;
    OnGetText(*this, text, display);
    return text;
  }
  const Variant v = Value();
  if (VarIsClear(v)) {
    return std::string();
  }
  const bool formatted = display && !displayFormat_.empty();
  switch (v.VarType()) {
    case Variant::Type::Boolean: {
      if (displayValues_.empty()) {
        return v.AsBoolean() ? "True" : "False";
      }
      // With "Yes;No" True gives "Yes" and False gives "No"; with "Yes" alone False gives an empty
      // text. This applies to AsString as well, not just to display.
      const size_t semi = displayValues_.find(';');
      if (v.AsBoolean()) {
        return displayValues_.substr(0, semi);
      }
      return semi == std::string::npos ? std::string() : displayValues_.substr(semi + 1);
    }
    case Variant::Type::Integer:
    case Variant::Type::Int64:
    case Variant::Type::Double:
      if (formatted) {
        return FormatFloat(displayFormat_, v.AsDouble());
      }
      if (display && currency_) {
        return FloatToStrF(v.AsDouble(), TFloatFormat::ffCurrency, 15, 2);
      }
      return v.AsString();
    case Variant::Type::Currency:
      if (formatted) {
        return FormatCurr(displayFormat_, v.AsCurrency());
      }
      if (display && currency_) {
        return CurrToStrF(v.AsCurrency(), TFloatFormat::ffCurrency, 2);
      }
      return v.AsString();
    case Variant::Type::Date:
      if (formatted) {
        return FormatDateTime(displayFormat_, v.AsDateTime());
      }
      // Without a format the declared field type decides, so a pure date shows no time and a pure
      // time shows no date.
      if (type_ == DataType::DBDate) {
        return DateToStr(v.AsDateTime());
      }
      if (type_ == DataType::DBTime) {
        return TimeToStr(v.AsDateTime());
      }
      return DateTimeToStr(v.AsDateTime());
    case Variant::Type::Bytes:
      return "(BLOB)";
    default:
      if (display && !editMask_.empty()) {
        return FormatMaskText(editMask_, v.AsString());
      }
      return v.AsString();
  }
}

TDataSet::TDataSet(std::string name) : name_(std::move(name)) {}

TDataSet::~TDataSet() = default;

// Throws in every case. Callers count on that and use a pointer or index right after the check
// without a return in between.
void TDataSet::Fail(const std::string& message) const {
  throw EDatabaseError(name_.empty() ? message : name_ + ": " + message);
}

void TDataSet::RequireActive() const {
  if (!Active()) {
    Fail("Cannot perform this operation on a closed dataset");
  }
}

// Fields can be added only while the dataset is closed, because Open is what binds them to
// columns. byName_ keeps positions in fields_ under lower-case names, so the order must not change
// afterwards. The returned reference stays good while more fields are added, since the vector
// holds pointers.
TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  if (Active()) {
    Fail("Cannot perform this operation on an open dataset");
  }
  if (field->FieldName().empty()) {
    Fail("A field needs a name");
  }
  const std::string key = AsciiLower(field->FieldName());
  if (byName_.count(key) != 0) {
    Fail("Duplicate field name '" + field->FieldName() + "'");
  }
  if (field->FieldKind() != TFieldKind::fkData) {
    // Slots number only the fields that are not data fields; with data, calculated, data, lookup
    // the slots are 0 and 1.
    field->slot_ = calcSlots_++;
  }
  byName_.emplace(key, static_cast<int>(fields_.size()));
  fields_.push_back(std::move(field));
  return *fields_.back();
}

TField& TDataSet::AddDataField(std::string name, DataType type, int size) {
  return AddField(std::make_unique<TField>(*this, std::move(name), TFieldKind::fkData, type, size));
}

TField& TDataSet::AddCalcField(std::string name, DataType type, int size) {
  return AddField(
      std::make_unique<TField>(*this, std::move(name), TFieldKind::fkCalculated, type, size));
}

// Both key lists must name equally many fields, as they are matched by position. The names
// themselves are checked only when a lookup runs. The other dataset is not owned: it has to stay
// alive, and be open whenever a record is entered here.
TField& TDataSet::AddLookupField(std::string name, DataType type, int size, std::string keyFields,
                                 TDataSet* lookupDataSet, std::string lookupKeyFields,
                                 std::string lookupResultField) {
  if (lookupDataSet == nullptr || SplitNames(keyFields).empty() ||
      SplitNames(keyFields).size() != SplitNames(lookupKeyFields).size() ||
      lookupResultField.empty()) {
    Fail("Lookup information for field '" + name + "' is incomplete");
  }
  auto field = std::make_unique<TField>(*this, std::move(name), TFieldKind::fkLookup, type, size);
  field->keyFields_ = std::move(keyFields);
  field->lookupDataSet_ = lookupDataSet;
  field->lookupKeyFields_ = std::move(lookupKeyFields);
  field->lookupResultField_ = std::move(lookupResultField);
  return AddField(std::move(field));
}

void TDataSet::SetRecordset(std::unique_ptr<Recordset> recordset) {
  Open(std::move(recordset), nullptr);
}

// Takes over sort and filter before Open, which already needs them. Fields declared on this
// dataset are kept; only if there are none does Open copy those of the source.
void TDataSet::Clone(const TDataSet& source) {
  source.RequireActive();
  if (&source == this) {
    return;
  }
  if (Active()) {
    Close();
  }
  sort_ = source.sort_;
  filter_ = source.filter_;
  filtered_ = source.filtered_;
  Open(source.recordset_->Clone(), &source);
}

void TDataSet::Open(std::unique_ptr<Recordset> recordset, const TDataSet* fieldSource) {
  if (recordset == nullptr || !recordset->IsOpen()) {
    Fail("Cannot open a dataset without an open recordset");
  }
  if (Active()) {
    Close();
  }
  // Fields the source had made up from its columns are not copied; the default branch below makes
  // them anew. Copied lookup fields point to the same lookup dataset as the originals.
  if (fields_.empty() && fieldSource != nullptr && !fieldSource->defaultFields_) {
    for (const auto& f : fieldSource->fields_) {
      auto copy = std::make_unique<TField>(*this, f->name_, f->kind_, f->type_, f->size_);
      copy->displayFormat_ = f->displayFormat_;
      copy->editMask_ = f->editMask_;
      copy->displayValues_ = f->displayValues_;
      copy->currency_ = f->currency_;
      copy->OnGetText = f->OnGetText;
      copy->keyFields_ = f->keyFields_;
      copy->lookupDataSet_ = f->lookupDataSet_;
      copy->lookupKeyFields_ = f->lookupKeyFields_;
      copy->lookupResultField_ = f->lookupResultField_;
      AddField(std::move(copy));
    }
    if (!OnCalcFields) {
      OnCalcFields = fieldSource->OnCalcFields;
    }
  }
  const RecordsetData& data = recordset->Data();
  // Columns are gathered aside first, so a missing one throws before any field is bound.
  std::vector<int> columns(fields_.size(), -1);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i]->kind_ == TFieldKind::fkData) {
      columns[i] = data.IndexOf(fields_[i]->name_);
      if (columns[i] < 0) {
        Fail("Field '" + fields_[i]->name_ + "' not found");
      }
    }
  }
  // Sort and filter are parsed before the recordset is taken over, so a text that makes parsing
  // throw leaves the dataset closed. Rebuild parses the sort again for its own use.
  std::vector<SortKey> keys = ParseSortText(sort_, data);
  std::unique_ptr<RecordFilter> filter;
  if (filtered_ && !filter_.empty()) {
    filter = std::make_unique<RecordFilter>(filter_, data);
  }

  // Must come before recordset_ is set, because AddField refuses an open dataset. Each field is
  // bound to the column of the same position, so columns grows 0, 1, 2 and so on.
  if (fields_.empty()) {
    defaultFields_ = true;
    for (const FieldDef& def : data.Fields()) {
      AddDataField(def.name, def.type, def.definedSize);
      columns.push_back(static_cast<int>(columns.size()));
    }
  }
  for (size_t i = 0; i < fields_.size(); ++i) {
    TField& f = *fields_[i];
    if (f.kind_ != TFieldKind::fkData) {
      continue;
    }
    f.column_ = columns[i];
    const FieldDef& def = data.Fields()[static_cast<size_t>(f.column_)];
    // Empty and size 0 mean "as in the column". What a declared field takes over here stays with
    // it for later openings.
    if (f.type_ == DataType::Empty) {
      f.type_ = def.type;
    }
    if (f.size_ == 0) {
      f.size_ = def.definedSize;
    }
  }
  compiledFilter_ = std::move(filter);
  recordset_ = std::move(recordset);
  // Rebuild enters the first record and so runs lookups and OnCalcFields, which may throw; closing
  // again avoids a half-open dataset.
  try {
    Rebuild();
  } catch (...) {
    Close();
    throw;
  }
}

// Sort, filter and declared fields survive for the next opening. Default fields are destroyed, so
// references to them must not be kept beyond this call.
void TDataSet::Close() {
  recordset_.reset();
  compiledFilter_.reset();
  rows_.clear();
  calcBuffer_.clear();
  lookupIndex_.clear();
  pos_ = 0;
  eof_ = bof_ = true;
  if (defaultFields_) {
    fields_.clear();
    byName_.clear();
    calcSlots_ = 0;
    defaultFields_ = false;
  }
}

void TDataSet::SetSort(std::string_view sort) {
  if (Active()) {
    // Parsed before sort_ is assigned, so if parsing throws, the old order stays in force.
    std::vector<SortKey> keys = ParseSortText(sort, recordset_->Data());
    sort_ = std::string(sort);
    Rebuild();
  } else {
    sort_ = std::string(sort);
  }
}

void TDataSet::SetFilter(std::string_view filter) {
  if (Active() && filtered_) {
    // Compiled before filter_ changes, for the same reason. While filtering is off the text is
    // merely stored and is first parsed when filtering is turned on or the dataset opened.
    compiledFilter_ =
        filter.empty() ? nullptr : std::make_unique<RecordFilter>(filter, recordset_->Data());
    filter_ = std::string(filter);
    Rebuild();
  } else {
    filter_ = std::string(filter);
  }
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered == filtered_) {
    return;
  }
  if (Active()) {
    compiledFilter_ = filtered && !filter_.empty()
                          ? std::make_unique<RecordFilter>(filter_, recordset_->Data())
                          : nullptr;
    filtered_ = filtered;
    Rebuild();
  } else {
    filtered_ = filtered;
  }
}

// Leaves the cursor on the first record, wherever it stood. If rows 0, 2 and 3 pass the filter and
// sort as 3, 0, 2, position 0 shows data row 3.
void TDataSet::Rebuild() {
  const RecordsetData& data = recordset_->Data();
  rows_.clear();
  rows_.reserve(static_cast<size_t>(data.RowCount()));
  for (int r = 0; r < data.RowCount(); ++r) {
    if (compiledFilter_ == nullptr || compiledFilter_->Matches(data, r)) {
      rows_.push_back(r);
    }
  }
  SortRows(rows_, data, ParseSortText(sort_, data));
  // The index holds the visible rows of the former filter and the first match of the former order,
  // so it has to go before First triggers new lookups.
  lookupIndex_.clear();
  First();
}

// Outside a calculation rows_ must not be empty; callers check that first.
int TDataSet::ActiveRow() const {
  return calcTarget_ != nullptr ? calcRow_ : rows_[pos_];
}

const Variant& TDataSet::CalcValue(int slot) const {
  const std::vector<Variant>& buffer = calcTarget_ != nullptr ? *calcTarget_ : calcBuffer_;
  return buffer[static_cast<size_t>(slot)];
}

// Points the fields at the given row and buffer for the duration of the call, so row need not be
// the cursor's row. Lookup fields come first, in field order, then OnCalcFields, which can
// therefore read their results. Anything not yet filled reads as Null, including a key that is a
// lookup field further down the list.
void TDataSet::Calculate(int row, std::vector<Variant>& buffer) {
  if (calcDepth_ >= kMaxCalcDepth) {
    Fail("Lookup fields refer to each other in a circle");
  }
  // Puts back the previous row and buffer even when something throws. Calls can nest, since a
  // lookup chain may lead back to this dataset in the middle of a calculation.
  struct Restore {
    TDataSet& ds;
    int row;
    std::vector<Variant>* target;
    ~Restore() {
      ds.calcRow_ = row;
      ds.calcTarget_ = target;
      --ds.calcDepth_;
    }
  } restore{*this, calcRow_, calcTarget_};
  ++calcDepth_;
  buffer.assign(static_cast<size_t>(calcSlots_), Variant::Null());
  calcRow_ = row;
  calcTarget_ = &buffer;
  for (const auto& f : fields_) {
    if (f->kind_ != TFieldKind::fkLookup) {
      continue;
    }
    std::vector<Variant> keys;
    for (std::string_view key : SplitNames(f->keyFields_)) {
      keys.push_back(FieldByName(key).Value());
    }
    f->SetValue(f->lookupDataSet_->Lookup(f->lookupKeyFields_, keys, f->lookupResultField_));
  }
  if (OnCalcFields) {
    OnCalcFields(*this);
  }
}

void TDataSet::EnterRecord() {
  // Without a record the slots still exist and hold Null, not values left over from an earlier
  // record.
  if (rows_.empty()) {
    calcBuffer_.assign(static_cast<size_t>(calcSlots_), Variant::Null());
    return;
  }
  if (calcSlots_ > 0 || OnCalcFields) {
    Calculate(rows_[pos_], calcBuffer_);
  }
}

void TDataSet::First() {
  RequireActive();
  pos_ = 0;
  bof_ = true;
  eof_ = rows_.empty();
  EnterRecord();
}

// Stepping past the last record sets only eof_ and keeps the position. With 3 rows the third Next
// after First reports the end while record 3 stays current, so a loop until Eof sees every record.
void TDataSet::Next() {
  RequireActive();
  if (eof_) {
    return;
  }
  if (pos_ + 1 < static_cast<int>(rows_.size())) {
    ++pos_;
    bof_ = false;
    EnterRecord();
  } else {
    eof_ = true;
  }
}

void TDataSet::Prior() {
  RequireActive();
  if (pos_ > 0) {
    --pos_;
    eof_ = false;
    EnterRecord();
  } else {
    bof_ = true;
  }
}

void TDataSet::Last() {
  RequireActive();
  pos_ = rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
  // Set at once, unlike in Next, which reaches the last record with eof_ still false. A backward
  // loop runs from here with Prior until Bof.
  eof_ = true;
  bof_ = rows_.empty();
  EnterRecord();
}

bool TDataSet::Eof() const {
  return !Active() || eof_;
}

bool TDataSet::Bof() const {
  return !Active() || bof_;
}

bool TDataSet::IsEmpty() const {
  return !Active() || rows_.empty();
}

int TDataSet::RecordCount() const {
  RequireActive();
  return static_cast<int>(rows_.size());
}

// Counts from 1 in the filtered and sorted order, 0 if empty. It follows the cursor, not the row
// being calculated, and the two differ when ResultAt calculates for a lookup.
int TDataSet::RecNo() const {
  RequireActive();
  return rows_.empty() ? 0 : pos_ + 1;
}

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) {
    Fail("List index out of bounds (" + std::to_string(index) + ")");
  }
  return *fields_[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
  auto it = byName_.find(AsciiLower(name));
  return it == byName_.end() ? nullptr : fields_[static_cast<size_t>(it->second)].get();
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (f == nullptr) {
    Fail("Field '" + std::string(name) + "' not found");
  }
  return *f;
}

// Returns the data row of the first match in the current order, or -1; rows hidden by the filter
// are not found. If one key value is Null, nothing matches. Keys must be columns of the recordset,
// not calculated fields. For 7 and "AB" the text sought is "n7" and "sab", each followed by the
// separator.
int TDataSet::FindRow(std::string_view keyFields, const std::vector<Variant>& keyValues) {
  const std::vector<std::string_view> names = SplitNames(keyFields);
  if (names.size() != keyValues.size() || names.empty()) {
    Fail("Lookup of " + std::to_string(keyValues.size()) + " values in the fields '" +
         std::string(keyFields) + "'");
  }
  std::string wanted;
  for (const Variant& v : keyValues) {
    if (!AppendKey(wanted, v)) {
      return -1;
    }
  }
  const RecordsetData& data = recordset_->Data();
  // One index per key list, built on its first use and kept until the next Rebuild or Close.
  auto [index, fresh] = lookupIndex_.try_emplace(AsciiLower(keyFields));
  if (fresh) {
    std::vector<int> columns;
    for (std::string_view n : names) {
      const int c = data.IndexOf(n);
      if (c < 0) {
        // An index left behind empty would make the next lookup with these names report no match
        // instead of the error.
        lookupIndex_.erase(index);
        Fail("Field '" + std::string(n) + "' not found");
      }
      columns.push_back(c);
    }
    std::string key;
    for (int row : rows_) {
      key.clear();
      bool complete = true;
      for (int c : columns) {
        complete = complete && AppendKey(key, data.Value(row, c));
      }
      if (complete) {
        // Keeps the row already stored, so among duplicates the first in sort order wins.
        index->second.try_emplace(key, row);
      }
    }
  }
  auto hit = index->second.find(wanted);
  return hit == index->second.end() ? -1 : hit->second;
}

Variant TDataSet::ResultAt(int row, std::string_view resultField) {
  const TField* f = FindField(resultField);
  if (f != nullptr && f->kind_ != TFieldKind::fkData) {
    // A buffer of its own leaves the calculated values of the current record untouched.
    std::vector<Variant> buffer;
    Calculate(row, buffer);
    return buffer[static_cast<size_t>(f->slot_)];
  }
  const RecordsetData& data = recordset_->Data();
  // A column for which no field was declared can still be a result; it is found by its name in the
  // recordset.
  const int column = f != nullptr ? f->column_ : data.IndexOf(resultField);
  if (column < 0) {
    Fail("Field '" + std::string(resultField) + "' not found");
  }
  return data.Value(row, column);
}

// Does not move the cursor. Null means either no match or a match whose result is Null.
Variant TDataSet::Lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                         std::string_view resultField) {
  RequireActive();
  const int row = FindRow(keyFields, keyValues);
  return row < 0 ? Variant::Null() : ResultAt(row, resultField);
}

}  // namespace qb
