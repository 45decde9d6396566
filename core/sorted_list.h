#pragma once
// A list of plain values (integers, or pointers to records) kept in the order
// of a compare method, with a duplicates policy and the same events as the
// object list. Pointer items are freed on deletion when OwnsItems is set.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/sorted_object_list.h"
#include "platform/rtl/convert.h"

namespace qb {

enum TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

[[noreturn]] void RaiseListDuplicate(uint64_t value);
[[noreturn]] void RaiseRemoveDuplicatesWithAccept(int duplicates);

template <class T>
class TSortedList {
 public:
  using TCompare = std::function<int(T item1, T item2)>;
  using TDuplicateEvent = std::function<void(TSortedList& sender, T duplicate, T existing)>;
  using TItemEvent = std::function<void(TSortedList& sender, T item)>;

  TSortedList() = default;
  TSortedList(const TSortedList&) = delete;
  TSortedList& operator=(const TSortedList&) = delete;
  virtual ~TSortedList() { Clear(); }

  TDuplicateEvent OnDuplicate;
  TItemEvent OnAdded;
  TItemEvent OnDeleted;

  int Count() const { return static_cast<int>(items_.size()); }
  T Items(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
  }
  T operator[](int index) const { return Items(index); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool OwnsItems() const { return ownsItems_; }
  void SetOwnsItems(bool value) { ownsItems_ = value; }
  TDuplicates Duplicates() const { return duplicates_; }
  bool Sorted() const { return static_cast<bool>(compare_); }

  bool FindValue(T item, int& index) const {
    if (!compare_) {
      RaiseNoCompareFunction();
    }
    int lo = 0;
    int hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const int c = compare_(items_[static_cast<size_t>(mid)], item);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          if (duplicates_ != dupAccept) {
            lo = mid;
          }
        }
      }
    }
    index = lo;
    return found;
  }

  int IndexOfValue(T item) const {
    int index = 0;
    return FindValue(item, index) ? index : -1;
  }

  int Add(T item) {
    if (!compare_) {
      items_.push_back(item);
      Notify(item, false);
      return Count() - 1;
    }
    int index = 0;
    if (FindValue(item, index)) {
      if (duplicates_ == dupError) {
        RaiseListDuplicate(ValueOf(item));
      }
      if (duplicates_ == dupIgnore) {
        if (OnDuplicate) {
          OnDuplicate(*this, item, items_[static_cast<size_t>(index)]);
        }
        if (ownsItems_) {
          Notify(item, true);
        }
        return index;
      }
    }
    items_.insert(items_.begin() + index, item);
    Notify(item, false);
    return index;
  }

  void Insert(int index, T item) {
    if (index < 0 || index > Count()) {
      RaiseListIndexError(index);
    }
    items_.insert(items_.begin() + index, item);
    Notify(item, false);
  }

  void Delete(int index) {
    CheckIndex(index);
    T item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    Notify(item, true);
  }

  // Takes the item out without releasing it.
  T Extract(int index) {
    CheckIndex(index);
    T item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
  }

  void Clear() {
    while (!items_.empty()) {
      T item = items_.back();
      items_.pop_back();
      Notify(item, true);
    }
  }

  int IndexOf(T item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }

  void SetDuplicates(TDuplicates value) {
    duplicates_ = value;
    if (compare_ && value != dupAccept) {
      RemoveDuplicates();
    }
  }

  void SetCompare(TCompare value) {
    compare_ = std::move(value);
    if (compare_ && Count() >= 2) {
      std::stable_sort(items_.begin(), items_.end(),
                       [this](T a, T b) { return compare_(a, b) < 0; });
      if (duplicates_ != dupAccept) {
        RemoveDuplicates();
      }
    }
  }

  // Of equal neighbours the first stays; under dupError the first duplicate
  // raises instead of being deleted.
  void RemoveDuplicates() {
    if (duplicates_ == dupAccept) {
      RaiseRemoveDuplicatesWithAccept(duplicates_);
    }
    if (Count() < 2) {
      return;
    }
    T keep = items_[0];
    int i = 1;
    while (i < Count()) {
      T item = items_[static_cast<size_t>(i)];
      if (compare_(keep, item) != 0) {
        keep = item;
        ++i;
        continue;
      }
      if (duplicates_ == dupError) {
        RaiseListDuplicate(ValueOf(item));
      }
      if (OnDuplicate) {
        OnDuplicate(*this, item, keep);
      }
      Delete(i);
    }
  }

 protected:
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
      RaiseListIndexError(index);
    }
  }

 private:
  void Notify(T item, bool deleted) {
    if (!deleted) {
      if (OnAdded) {
        OnAdded(*this, item);
      }
      return;
    }
    if (OnDeleted) {
      OnDeleted(*this, item);
    }
    if constexpr (std::is_pointer_v<T>) {
      if (ownsItems_) {
        delete item;
      }
    }
  }

  static uint64_t ValueOf(T item) {
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<uintptr_t>(item);
    } else {
      return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(item));
    }
  }

  std::vector<T> items_;
  bool ownsItems_ = false;
  TDuplicates duplicates_ = dupIgnore;
  TCompare compare_;
};

}  // namespace qb
