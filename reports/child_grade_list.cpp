/*
 * Stores grade records in fixed blocks and sorts slot numbers instead of the records themselves.
 * Add must write a record to its slot before it enters the slot in the index, whose compare reads
 * the record back through Slot. Find needs the order set by SetCompare.
 */
#include "reports/child_grade_list.h"

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace qb {

TChildGradeList::TChildGradeList() {
  blocks_.push_back(std::make_unique<TBlock>());
  freeSlots_.SetSorted(true);
  freeSlots_.SetUnique(true);
}

TChildGrade& TChildGradeList::Slot(int slot) const {
  return (*blocks_[static_cast<size_t>(slot / kBlockSize)])[static_cast<size_t>(slot % kBlockSize)];
}

int TChildGradeList::Add(const TChildGrade& record) {
  int slot = 0;
  if (freeSlots_.Count() > 0) {
    slot = freeSlots_[0];
    freeSlots_.Delete(0);
  } else {
    slot = Count();
    // With no free slots the used ones run from 0 to Count() - 1, so the 65th record gets slot 64,
    // which equals the capacity of one block and calls for a second.
    if (slot == Capacity()) {
      blocks_.push_back(std::make_unique<TBlock>());
    }
  }
  Slot(slot) = record;
  return index_.Add(slot);
}

void TChildGradeList::Get(int index, TChildGrade& record) const {
  if (index < 0 || index >= Count()) {
    throw EListError(Format("List index out of bounds (%d)", index));
  }
  record = Slot(index_[index]);
}

int TChildGradeList::Find(const TChildGrade& key) const {
  if (!compare_) {
    throw EListError("CompareFunction not set (TChildGradeList)");
  }
  int low = 0;
  int high = Count() - 1;
  int found = -1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = compare_(Slot(index_[middle]), key);
    if (order < 0) {
      low = middle + 1;
    } else {
      if (order == 0) {
        found = middle;
      }
      // An equal record does not end the search: going on to the left finds the first of several.
      // With matches at 2 to 4 of seven records, 3 is found first, then 2.
      high = middle - 1;
    }
  }
  return found;
}

void TChildGradeList::SetCompare(TCompare compare) {
  compare_ = compare;
  if (!compare) {
    index_.SetCompare({});
    return;
  }
  index_.SetCompare([this](int32_t a, int32_t b) { return compare_(Slot(a), Slot(b)); });
}

int TChildGradeList::CompareByChildID(const TChildGrade& a, const TChildGrade& b) {
  return a.ChildID > b.ChildID ? 1 : (a.ChildID < b.ChildID ? -1 : 0);
}

}  // namespace qb
