#pragma once
// The children tab's checklist: the service's yes/no items, each shown for
// the current child ticked (yes), unticked (no) or grey (not recorded); the
// load of one child's values and the choice of the entry a click saves.

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "families/child_group_thread.h"
#include "families/set_child_option.h"
#include "server/domain_lists.h"

namespace qb {

class TIntegerList;
class TVyDataModule;

constexpr int kChecklistNameMax = 30;

// The state an entry shows for a stored value (0 none, 1 yes, 2 no): a
// missing value shows unticked for an item that defaults to false, else grey.
Qt::CheckState ChecklistState(int storedValue, bool defaultFalse);
// The value an entry's state stores: 1 ticked, 2 unticked, 0 grey.
int ChecklistValue(Qt::CheckState state);

struct TChecklistEntry {
  int32_t OptionID = 0;
  Qt::CheckState State = Qt::PartiallyChecked;
};

// The first entry (from the top) whose state differs from what its value
// gives it, -1 when none does. An entry's value is that of its last queued
// save, else the stored one; no values count as none recorded.
int FirstChangedEntry(const std::vector<TChecklistEntry>& entries,
                      const TChildBooleanOptionsList* values, const TChecklistSaveQueue& queued,
                      int32_t childID, const TIntegerList& defaultFalseOptions);

// One child's values.
class TChildOptionsThread : public TChildGroupLoad<TChildBooleanOptionsList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

}  // namespace qb
