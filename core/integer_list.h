#pragma once
// Lists of 32-bit integers: identifiers and day numbers, read from and
// written to the server as comma text and range text ("1..3, 5").

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/sorted_list.h"

namespace qb {

// 512 values of a TIntegerList; HighIndex is the highest slot in use.
class TIntegerBlock {
 public:
  static constexpr int kSize = 512;

  int HighIndex() const { return highIndex_; }
  bool Full() const { return highIndex_ == kSize - 1; }
  int32_t Get(int slot) const;
  void Set(int slot, int32_t value);
  // Inserts at slot; a full block drops its last value.
  void Insert(int slot, int32_t value);
  void Remove(int slot);
  void Clear() { highIndex_ = -1; }
  // Sets count slots from slot on to first, first + 1, ...
  void Fill(int slot, int count, int32_t first);
  const int32_t* Values() const { return values_.data(); }

 private:
  std::array<int32_t, kSize> values_{};
  int highIndex_ = -1;
};

class TIntegerList {
 public:
  using TCompare = std::function<int(int32_t a, int32_t b)>;

  TIntegerList();
  TIntegerList(const TIntegerList&) = delete;
  TIntegerList& operator=(const TIntegerList&) = delete;

  int Count() const { return count_; }
  int Capacity() const { return static_cast<int>(blocks_.size()) * TIntegerBlock::kSize; }
  bool Sorted() const { return static_cast<bool>(compare_); }
  bool Unique() const { return unique_; }

  int Add(int32_t value);
  void Insert(int index, int32_t value);
  void Delete(int index);
  void Clear();
  int32_t GetItem(int index) const;
  void SetItem(int index, int32_t value);
  int32_t operator[](int index) const { return GetItem(index); }
  int IndexOf(int32_t value) const;
  bool FindValue(int32_t value, int& index) const;

  void SetSorted(bool value);
  void SetUnique(bool value);
  void SetCompare(TCompare value);

  // "3, 17, 250"; '' when empty.
  std::string GetCommaText() const;
  // Runs of consecutive values as first..last: "1..3, 5, 7..8". Needs a
  // sorted, unique list.
  std::string RangeText() const;
  void AddCommaText(std::string_view text);
  void AddRangeText(std::string_view text);
  bool IsSubsetOf(const TIntegerList& other) const;

  std::vector<int32_t> ToVector() const;

 private:
  void CheckIndex(int index) const;
  void Grow();
  int Append(int32_t value);
  // Appends from, from + 1, ..., to.
  void AppendRun(int32_t from, int32_t to);
  int Compare(int32_t a, int32_t b) const {
    return signedOrder_ ? (a < b ? -1 : (a > b ? 1 : 0)) : compare_(a, b);
  }
  void RemoveDuplicates();
  // The value at an index known to be in range.
  int32_t At(int index) const {
    return blocks_[static_cast<size_t>(index / TIntegerBlock::kSize)]
        ->Values()[static_cast<size_t>(index % TIntegerBlock::kSize)];
  }

  std::vector<std::unique_ptr<TIntegerBlock>> blocks_;
  int count_ = 0;
  TCompare compare_;
  bool signedOrder_ = false;  // compare_ is the plain signed order
  bool unique_ = false;
};

// A light integer list on TSortedList; a value already in a sorted list is
// not added again.
class TSimpleIntegerList : public TSortedList<int32_t> {
 public:
  TSimpleIntegerList() = default;

  int32_t GetItem(int index) const { return Items(index); }
  int IndexOf(int32_t value) const;
  void SetSorted(bool value);
  bool GetSorted() const { return Sorted(); }
  std::string GetCommaText() const;

  static int CompareValues(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
};

}  // namespace qb
