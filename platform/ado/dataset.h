#pragma once
// The report forms' data set: a view over a recordset with its own cursor,
// Sort and Filter texts, persistent fields (data, calculated and lookup
// fields, also looked up through other data sets in a chain) and the
// display properties the reports print with.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ado/data_type.h"
#include "platform/ado/record_filter.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace qb {

class EDatabaseError : public Exception {
  using Exception::Exception;
};

enum class TFieldKind { fkData, fkCalculated, fkLookup };

class TDataSet;

class TField {
 public:
  TField(TDataSet& owner, std::string name, TFieldKind kind, DataType type, int size);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return name_; }
  TFieldKind FieldKind() const { return kind_; }
  DataType Type() const { return type_; }
  // Characters of a text field; calculated and lookup texts are cut to it.
  int Size() const { return size_; }
  TDataSet& DataSet() const { return *owner_; }

  // Numbers and date-times: a FormatFloat/FormatCurr or FormatDateTime mask.
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
  // Texts: an edit mask the text is shown through.
  const std::string& EditMask() const { return editMask_; }
  void SetEditMask(std::string mask) { editMask_ = std::move(mask); }
  // Booleans: "Yes;No" (the true text, then the false one).
  const std::string& DisplayValues() const { return displayValues_; }
  void SetDisplayValues(std::string values) { displayValues_ = std::move(values); }
  // Numbers without a display format shown as money ("$1,234.50").
  bool Currency() const { return currency_; }
  void SetCurrency(bool value) { currency_ = value; }
  // Replaces the text the field shows (displayText) or gives as AsString.
  std::function<void(const TField& sender, std::string& text, bool displayText)> OnGetText;

  // Lookup fields: the value of resultField in the lookup data set's first
  // row whose lookupKeyFields equal this row's keyFields (names separated
  // by ";"); Null when there is none.
  const std::string& KeyFields() const { return keyFields_; }
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  const std::string& LookupResultField() const { return lookupResultField_; }

  // The current record's value (Null on an empty data set).
  Variant Value() const;
  // Calculated and lookup fields, while OnCalcFields runs.
  void SetValue(const Variant& value);
  bool IsNull() const { return VarIsClear(Value()); }
  // As the platform's fields read: Null gives 0, "" or False.
  int32_t AsInteger() const;
  double AsFloat() const;
  qb::Currency AsCurrency() const;
  bool AsBoolean() const;
  double AsDateTime() const;
  std::string AsString() const;
  // The text a report prints: display format, edit mask, Boolean texts.
  std::string DisplayText() const;

 private:
  friend class TDataSet;
  std::string Text(bool display) const;

  TDataSet* owner_;
  std::string name_;
  TFieldKind kind_;
  DataType type_;
  int size_;
  std::string displayFormat_;
  std::string editMask_;
  std::string displayValues_;
  bool currency_ = false;
  std::string keyFields_;
  TDataSet* lookupDataSet_ = nullptr;
  std::string lookupKeyFields_;
  std::string lookupResultField_;
  int column_ = -1;  // data fields: the recordset column
  int slot_ = -1;    // calculated and lookup fields: the place in the calc buffer
};

class TDataSet {
 public:
  explicit TDataSet(std::string name = std::string());
  ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const std::string& Name() const { return name_; }

  // Persistent fields, defined while the data set is closed. Without any,
  // opening makes one data field per recordset column. A data field's type
  // and size come from its column when left Empty / 0.
  TField& AddDataField(std::string name, DataType type = DataType::Empty, int size = 0);
  TField& AddCalcField(std::string name, DataType type, int size = 0);
  TField& AddLookupField(std::string name, DataType type, int size, std::string keyFields,
                         TDataSet* lookupDataSet, std::string lookupKeyFields,
                         std::string lookupResultField);

  // Takes the recordset and opens on its first row. Raises EDatabaseError
  // when a persistent data field has no column (the data set stays closed).
  void SetRecordset(std::unique_ptr<Recordset> recordset);
  Recordset* GetRecordset() const { return recordset_.get(); }
  // A second cursor over the source's rows with the source's sort and
  // filter; its own persistent fields, else copies of the source's.
  void Clone(const TDataSet& source);
  void Close();
  bool Active() const { return recordset_ != nullptr; }

  // Runs for each record the cursor reaches (and for rows that lookups of
  // other data sets read), after the lookup fields are filled.
  std::function<void(TDataSet& dataSet)> OnCalcFields;

  // "LastName, ChildID", "NoteDate DESC"; "" keeps the recordset's order.
  void SetSort(std::string_view sort);
  const std::string& Sort() const { return sort_; }
  // "ChildID = 17", "LocationID = 1 AND CareType = 4"; applies while Filtered.
  void SetFilter(std::string_view filter);
  const std::string& Filter() const { return filter_; }
  void SetFiltered(bool filtered);
  bool Filtered() const { return filtered_; }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const;
  int RecordCount() const;
  // 1-based position of the current record, 0 when empty.
  int RecNo() const;

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const;
  TField& FieldByName(std::string_view name) const;
  TField* FindField(std::string_view name) const;

  // The value of resultField in the first visible row whose keyFields
  // (";"-separated recordset columns) equal keyValues; Null when none.
  Variant Lookup(std::string_view keyFields, const std::vector<Variant>& keyValues,
                 std::string_view resultField);

 private:
  friend class TField;
  TField& AddField(std::unique_ptr<TField> field);
  [[noreturn]] void Fail(const std::string& message) const;
  void RequireActive() const;
  void Open(std::unique_ptr<Recordset> recordset, const TDataSet* fieldSource);
  void Rebuild();
  void EnterRecord();
  void Calculate(int row, std::vector<Variant>& buffer);
  int ActiveRow() const;
  const Variant& CalcValue(int slot) const;
  Variant ResultAt(int row, std::string_view resultField);
  int FindRow(std::string_view keyFields, const std::vector<Variant>& keyValues);

  std::string name_;
  std::vector<std::unique_ptr<TField>> fields_;
  std::unordered_map<std::string, int> byName_;
  bool defaultFields_ = false;
  int calcSlots_ = 0;

  std::unique_ptr<Recordset> recordset_;
  std::string sort_;
  std::string filter_;
  bool filtered_ = false;
  std::unique_ptr<RecordFilter> compiledFilter_;

  std::vector<int> rows_;
  int pos_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  std::vector<Variant> calcBuffer_;

  // Calculating another row (for a lookup) or inside OnCalcFields.
  int calcRow_ = -1;
  std::vector<Variant>* calcTarget_ = nullptr;
  int calcDepth_ = 0;

  // Per key-field list: key text → first visible row holding it.
  std::unordered_map<std::string, std::unordered_map<std::string, int>> lookupIndex_;
};

}  // namespace qb
