/*
 * Converts between stored checklist values and tick states, and finds a clicked entry by comparing
 * the state it shows with the state its value would give.
 */
#include "families/child_checklist.h"

#include "core/integer_list.h"
#include "server/vy_data_module.h"

namespace qb {

Qt::CheckState ChecklistState(int storedValue, bool defaultFalse) {
  switch (storedValue) {
    case 1:
      return Qt::Checked;
    case 2:
      return Qt::Unchecked;
    // Any number other than 1 or 2 is handled as not recorded.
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
                      const TChildBooleanOptionsList* values, const TChecklistSaveQueue& queued,
                      int32_t childID, const TIntegerList& defaultFalseOptions) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const TChecklistEntry& entry = entries[i];
    // A queued save wins over the loaded value; otherwise an entry whose save is still waiting
    // would be reported again.
    const int stored = queued.Queued(childID, entry.OptionID)
                           .value_or(values ? values->GetOption(childID, entry.OptionID) : 0);
    const bool defaultFalse = defaultFalseOptions.IndexOf(entry.OptionID) >= 0;
    // States are compared, not values: an untouched default-false item with stored 0 shows
    // unticked, which ChecklistValue would turn into 2, a false change.
    if (entry.State != ChecklistState(stored, defaultFalse)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void TChildOptionsThread::Load() {
  result_ = Gateway().GetChildrenBooleanOptions(0, ID, std::string());
}

}  // namespace qb
