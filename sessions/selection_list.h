#pragma once
// The calendar's committed selection: ordered, non-overlapping closed ranges
// of box numbers. Each item is one word, the first number in the low 16 bits
// and the last in the high 16 bits. Ranges that only touch stay apart.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qb {

class TSelectionList {
 public:
  static uint32_t MakeRange(uint16_t lo, uint16_t hi) { return lo | (uint32_t{hi} << 16); }
  static uint16_t Lo(uint32_t range) { return static_cast<uint16_t>(range & 0xFFFF); }
  static uint16_t Hi(uint32_t range) { return static_cast<uint16_t>(range >> 16); }

  // Merges the range with every range it overlaps.
  void AddRange(uint32_t range);
  // Cuts or splits the ranges that hold any of its numbers.
  void RemoveRange(uint32_t range);
  bool Contains(uint16_t number) const;

  int Count() const { return static_cast<int>(items_.size()); }
  uint32_t Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  void SetItem(int index, uint32_t range) { items_.at(static_cast<size_t>(index)) = range; }
  void Clear() { items_.clear(); }

 private:
  // The first range whose last number is at or above n; Count() when none.
  size_t FirstEndingAtOrAbove(uint16_t n) const;

  std::vector<uint32_t> items_;
};

}  // namespace qb
