/*
 * Loads a child's named items into a name-value list and prepares what is shown and offered from
 * them. The item named by kChildGroupName is kept apart: ChildGroupOf fetches its value, while the
 * listing and the names offered for adding leave it out. Suggested values are queried by item
 * name, and typed text is brought to its stored form by OtherItemText.
 */
#include "families/child_other_items.h"

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"

namespace qb {

// The child's row is joined on both ValueID and OptionID, so a value is matched only together with
// the item it belongs to.
const char* const kSqlChildOtherItems =
    "SELECT ChildStringOptionNames.OptionName, ChildStringOptionValues.OptionValue\r\nFROM "
    "(ChildStringOptionNames INNER JOIN ChildStringOptionValues ON "
    "ChildStringOptionNames.OptionID = ChildStringOptionValues.OptionID) INNER JOIN "
    "ChildStringOptions ON (ChildStringOptionValues.ValueID = ChildStringOptions.ValueID) AND "
    "(ChildStringOptionValues.OptionID = ChildStringOptions.OptionID)\r\nWHERE "
    "(((ChildStringOptions.ChildID)=%d));";
// The %s has no quotes around it because the caller passes a name already put through QuotedStr.
const char* const kSqlOtherItemValues =
    "SELECT ChildStringOptionValues.OptionValue\r\nFROM ChildStringOptionValues\r\nWHERE "
    "((ChildStringOptionValues.OptionID)=(SELECT ChildStringOptionNames.OptionID FROM "
    "ChildStringOptionNames WHERE ((ChildStringOptionNames.OptionName)=%s)));";

namespace {

std::string TextOf(Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// The texts of one column of every row.
std::vector<std::string> ColumnTexts(Recordset& rs, int column) {
  std::vector<std::string> texts;
  if (rs.RecordCount() == 0) {
    return texts;
  }
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    texts.push_back(TextOf(rs.Fields()[column]));
  }
  return texts;
}

}  // namespace

void TChildOtherThread::Load() {
  result_ = std::make_unique<TShortStringList>(true);
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlChildOtherItems, ID));
  if (rs->RecordCount() == 0) {
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // A Null name or value enters the list as empty text.
    result_->AddNameValue(TextOf(f[0]), TextOf(f[1]));
  }
}

std::string ChildGroupOf(const TShortStringList& items) {
  return items.GetValue(kChildGroupName);
}

std::vector<TOtherItemRow> ListedOtherItems(const TShortStringList& items) {
  std::vector<TOtherItemRow> rows;
  for (int i = 0; i < items.Count(); ++i) {
    std::string name = items.Names(i);
    // The cut serves the comparison only; the row keeps the whole name. Letter case counts, so
    // "childgroup" would be listed.
    if (CutToChars(name, kOtherItemTextMax) != kChildGroupName) {
      rows.push_back({std::move(name), items.ValueFromIndex(i)});
    }
  }
  return rows;
}

std::vector<std::string> LoadOtherItemValues(TVyDataModule& gateway, const std::string& name) {
  // The temporary recordset lives until the end of this statement, long enough for ColumnTexts to
  // copy the texts out.
  return ColumnTexts(*gateway.GetRecordset(Format(kSqlOtherItemValues, QuotedStr(name))), 0);
}

std::vector<std::string> OtherItemNamesToAdd(TVyDataModule& gateway) {
  std::unique_ptr<TShortStringList> names = gateway.GetChildOtherFieldNames();
  std::vector<std::string> offered;
  for (int i = 0; i < names->Count(); ++i) {
    std::string name = names->GetString(i);
    if (name != kChildGroupName) {
      offered.push_back(std::move(name));
    }
  }
  return offered;
}

std::string OtherItemText(const std::string& text) {
  // Trimming first keeps leading blanks from using up the limit: three spaces before 50 letters
  // still leave all 50 letters.
  return CutToChars(Trim(text), kOtherItemTextMax);
}

}  // namespace qb
