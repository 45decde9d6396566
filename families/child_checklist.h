#pragma once
// The children tab's checklist: the service's yes/no items, each shown for
// the current child ticked (yes), unticked (no) or grey (not recorded); the
// load of one child's values and the save of one changed entry.

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "families/child_load_thread.h"
#include "server/domain_lists.h"

namespace qb {

class TIntegerList;
class TVyDataModule;

extern const char* const kSqlChecklistItems;

constexpr int kChecklistNameMax = 30;

struct TChecklistItem {
  int32_t OptionID = 0;
  std::string Name;  // "<blank>" when Null
  bool DefaultToFalse = false;
};

// Every item, in the server's order.
std::vector<TChecklistItem> LoadChecklistItems(TVyDataModule& gateway);

// The state an entry shows for a stored value (0 none, 1 yes, 2 no): a
// missing value shows unticked for an item that defaults to false, else grey.
Qt::CheckState ChecklistState(int storedValue, bool defaultFalse);
// The value an entry's state stores: 1 ticked, 2 unticked, 0 grey.
int ChecklistValue(Qt::CheckState state);

struct TChecklistEntry {
  int32_t OptionID = 0;
  Qt::CheckState State = Qt::PartiallyChecked;
};

// The first entry (from the top) whose state differs from what the stored
// values give it, -1 when none does; no values count as none recorded.
int FirstChangedEntry(const std::vector<TChecklistEntry>& entries,
                      const TChildBooleanOptionsList* values, int32_t childID,
                      const TIntegerList& defaultFalseOptions);

// One child's values.
class TChildOptionsThread : public TChildLoadThread<TChildBooleanOptionsList> {
 public:
  using TChildLoadThread::TChildLoadThread;

 protected:
  std::unique_ptr<TChildBooleanOptionsList> Read(TVyDataModule& gateway) override;
};

// Stores one value of one child (0 removes it), in a worker thread.
class TSetChildOptionThread {
 public:
  TSetChildOptionThread(TVyDataModule& gateway, int32_t childID, int32_t optionID, int32_t newValue)
      : ChildID(childID), OptionID(optionID), NewValue(newValue), gateway_(gateway) {}

  const int32_t ChildID;
  const int32_t OptionID;
  const int32_t NewValue;

  void Execute();
  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }

 private:
  TVyDataModule& gateway_;
  bool failed_ = false;
  std::string errorText_;
};

}  // namespace qb
