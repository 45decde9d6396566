#include "sessions/selection_list.h"

#include <algorithm>

namespace qb {

size_t TSelectionList::FirstEndingAtOrAbove(uint16_t n) const {
  size_t i = 0;
  while (i < items_.size() && Hi(items_[i]) < n) {
    ++i;
  }
  return i;
}

void TSelectionList::AddRange(uint32_t range) {
  const uint16_t lo = Lo(range);
  const uint16_t hi = Hi(range);
  const size_t at = FirstEndingAtOrAbove(lo);
  if (at == items_.size()) {
    items_.push_back(range);
    return;
  }
  if (Lo(items_[at]) > hi) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), range);
    return;
  }
  const uint16_t first = std::min(Lo(items_[at]), lo);
  uint16_t last = std::max(Hi(items_[at]), hi);
  const size_t next = at + 1;
  while (next < items_.size() && Lo(items_[next]) <= last) {
    const uint16_t nextLast = Hi(items_[next]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(next));
    if (nextLast > last) {
      last = nextLast;
      break;
    }
  }
  items_[at] = MakeRange(first, last);
}

void TSelectionList::RemoveRange(uint32_t range) {
  const uint16_t lo = Lo(range);
  const uint16_t hi = Hi(range);
  size_t at = FirstEndingAtOrAbove(lo);
  if (at == items_.size()) {
    return;
  }
  if (Lo(items_[at]) < lo) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at),
                  MakeRange(Lo(items_[at]), static_cast<uint16_t>(lo - 1)));
    ++at;
  }
  while (at < items_.size() && Hi(items_[at]) <= hi) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  if (at < items_.size() && Lo(items_[at]) <= hi) {
    items_[at] = MakeRange(static_cast<uint16_t>(hi + 1), Hi(items_[at]));
  }
}

bool TSelectionList::Contains(uint16_t number) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (Hi(*it) < number) {
      return false;
    }
    if (Lo(*it) <= number) {
      return true;
    }
  }
  return false;
}

}  // namespace qb
