#include "families/child_checklist.h"

#include "core/integer_list.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlChecklistItems =
    "SELECT OptionID, OptionName, DefaultToFalse\r\nFROM ChildBooleanOptionNames;";

std::vector<TChecklistItem> LoadChecklistItems(TVyDataModule& gateway) {
  std::vector<TChecklistItem> items;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kSqlChecklistItems);
  if (rs->RecordCount() == 0) {
    return items;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    TChecklistItem item;
    item.OptionID = f["OptionID"].AsInteger();
    item.Name = f["OptionName"].IsNull() ? "<blank>" : f["OptionName"].AsString();
    item.DefaultToFalse = !f["DefaultToFalse"].IsNull() && f["DefaultToFalse"].AsBoolean();
    items.push_back(std::move(item));
  }
  return items;
}

Qt::CheckState ChecklistState(int storedValue, bool defaultFalse) {
  switch (storedValue) {
    case 1:
      return Qt::Checked;
    case 2:
      return Qt::Unchecked;
    default:
      return defaultFalse ? Qt::Unchecked : Qt::PartiallyChecked;
  }
}

int ChecklistValue(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return 1;
    case Qt::Unchecked:
      return 2;
    default:
      return 0;
  }
}

int FirstChangedEntry(const std::vector<TChecklistEntry>& entries,
                      const TChildBooleanOptionsList* values, int32_t childID,
                      const TIntegerList& defaultFalseOptions) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const TChecklistEntry& entry = entries[i];
    const int stored = values ? values->GetOption(childID, entry.OptionID) : 0;
    const bool defaultFalse = defaultFalseOptions.IndexOf(entry.OptionID) >= 0;
    if (entry.State != ChecklistState(stored, defaultFalse)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::unique_ptr<TChildBooleanOptionsList> TChildOptionsThread::Read(TVyDataModule& gateway) {
  return gateway.GetChildrenBooleanOptions(0, ChildID, std::string());
}

void TSetChildOptionThread::Execute() {
  try {
    gateway_.SetChildBooleanOption(ChildID, OptionID, NewValue);
  } catch (const std::exception& e) {
    failed_ = true;
    errorText_ = e.what();
  }
}

}  // namespace qb
