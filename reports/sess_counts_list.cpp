/*
 * Gives the sorted base list its ordering by session type, which both insertion and lookup rely
 * on.
 */
#include "reports/sess_counts_list.h"

#include <memory>

namespace qb {

TSessCountsList::TSessCountsList() {
  SetCompare([](const TSessCount* a, const TSessCount* b) {
    return a->SessTypeID < b->SessTypeID ? -1 : (a->SessTypeID > b->SessTypeID ? 1 : 0);
  });
}

void TSessCountsList::AddCount(int32_t sessTypeID, int32_t count) {
  Add(std::make_unique<TSessCount>(TSessCount{sessTypeID, count}));
}

int32_t TSessCountsList::CountOf(int32_t sessTypeID) const {
  // The comparison reads SessTypeID alone, so the probe's count of 0 plays no part.
  const TSessCount probe{sessTypeID, 0};
  const int index = IndexOfValue(&probe);
  return index < 0 ? 0 : Items(index)->Count;
}

}  // namespace qb
