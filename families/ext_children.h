#pragma once
// How many of a family's children are in care at other services, as a
// history of counts each valid from a start date (ExternalChildren).

#include <cstdint>
#include <memory>

#include "core/sorted_object_list.h"
#include "families/child_group_thread.h"

namespace qb {

extern const char* const kSqlExtChildren;

struct TExtChildren {
  int32_t StartDate = 0;
  int16_t NumExternal = 0;
};

// Oldest start date first.
class TExtChildrenList : public TSortedObjectList<TExtChildren> {
 public:
  TExtChildrenList();
  static int CompareStartDates(const TExtChildren* a, const TExtChildren* b);
};

class TExtChildrenThread : public TChildGroupLoad<TExtChildrenList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

// The earliest start date a new count may have on the given server date:
// the start of the financial-year week calendar of four weeks earlier.
int32_t ExtChildrenMinDate(int32_t serverDate);

}  // namespace qb
