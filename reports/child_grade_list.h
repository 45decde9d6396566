#pragma once
// Children's classes at school (grades) by ChildID: records kept by value
// in blocks of 64, reached through an index of slot numbers that a compare
// function keeps in order, searched by binary search.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/integer_list.h"

namespace qb {

struct TChildGrade {
  int32_t ChildID = 0;
  // At most 10 characters.
  std::string Grade;
};

class TChildGradeList {
 public:
  static constexpr int kBlockSize = 64;
  // Negative, 0 or positive as A comes before, with or after B.
  using TCompare = int (*)(const TChildGrade& a, const TChildGrade& b);

  TChildGradeList();
  TChildGradeList(const TChildGradeList&) = delete;
  TChildGradeList& operator=(const TChildGradeList&) = delete;

  // The record's position in the list.
  int Add(const TChildGrade& record);
  int Count() const { return index_.Count(); }
  int Capacity() const { return static_cast<int>(blocks_.size()) * kBlockSize; }
  // Raises EListError for an index outside the list.
  void Get(int index, TChildGrade& record) const;
  // The first position whose record compares equal to the key, -1 when
  // none does. Raises EListError when no compare is set.
  int Find(const TChildGrade& key) const;
  // Orders the list by the function at once; null leaves it unordered.
  void SetCompare(TCompare compare);

  static int CompareByChildID(const TChildGrade& a, const TChildGrade& b);

 private:
  using TBlock = std::array<TChildGrade, kBlockSize>;
  TChildGrade& Slot(int slot) const;

  std::vector<std::unique_ptr<TBlock>> blocks_;
  TIntegerList index_;
  // Slots to reuse; nothing removes records, so it stays empty.
  TIntegerList freeSlots_;
  TCompare compare_ = nullptr;
};

}  // namespace qb
