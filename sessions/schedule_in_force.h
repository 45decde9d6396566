#pragma once
// The look-up shared by the lists of dated schedules kept in order of
// session type, then effective date.

namespace qb {

// The item of key's session type and effective date, else the latest item
// of that type effective before it; null when none is.
template <class List, class Item>
Item* ScheduleInForce(const List& list, const Item& key) {
  int index = 0;
  if (list.FindValue(&key, index)) {
    return list.Items(index);
  }
  if (index > 0 && list.Items(index - 1)->SessTypeID == key.SessTypeID) {
    return list.Items(index - 1);
  }
  return nullptr;
}

}  // namespace qb
