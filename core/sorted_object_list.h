#pragma once
// An object list kept in the order of a compare method, with binary search,
// an optional uniqueness rule and events for duplicates, additions and
// deletions. The base of most lists of the program.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/exception.h"

namespace qb {

[[noreturn]] void RaiseListIndexError(int index);
[[noreturn]] void RaiseNoCompareFunction();
[[noreturn]] void RaiseExtractFromNonOwningList();

template <class T>
class TSortedObjectList {
 public:
  // Below 0 puts Item1 first; 0 means equal. No method: the list is unsorted.
  using TCompare = std::function<int(const T* item1, const T* item2)>;
  using TDuplicateEvent = std::function<void(TSortedObjectList& sender, T* duplicate, T* existing)>;
  using TItemEvent = std::function<void(TSortedObjectList& sender, T* item)>;
  using TPlainCompare = int (*)(const T* item1, const T* item2);

  explicit TSortedObjectList(bool ownsObjects = true) : ownsObjects_(ownsObjects) {}
  TSortedObjectList(const TSortedObjectList&) = delete;
  TSortedObjectList& operator=(const TSortedObjectList&) = delete;
  virtual ~TSortedObjectList() { Clear(); }

  TDuplicateEvent OnDuplicate;
  TItemEvent OnAdded;
  TItemEvent OnDeleted;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* Items(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
  }
  T* operator[](int index) const { return Items(index); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool value) { ownsObjects_ = value; }
  bool Unique() const { return unique_; }
  bool Sorted() const { return static_cast<bool>(compare_); }
  const TCompare& Compare() const { return compare_; }

  // Binary search. Index is the position of the first equal item, else the
  // insertion point.
  bool FindValue(const T* item, int& index) const {
    if (!compare_) {
      RaiseNoCompareFunction();
    }
    return plainCompare_ != nullptr ? Search(plainCompare_, item, index)
                                    : Search(compare_, item, index);
  }

  int IndexOfValue(const T* item) const {
    int index = 0;
    return FindValue(item, index) ? index : -1;
  }

  // Adds in order (appends when unsorted). An item refused as a duplicate is
  // freed when the list owns its objects; the result is then the index of
  // the item kept in its place.
  int Add(T* item) {
    if (!compare_) {
      items_.push_back(item);
      Notify(item, Action::Added);
      return Count() - 1;
    }
    // Items often arrive in order: one compare with the last item settles it.
    if (!items_.empty() && compare_(items_.back(), item) < 0) {
      items_.push_back(item);
      Notify(item, Action::Added);
      return Count() - 1;
    }
    int index = 0;
    if (FindValue(item, index) && unique_) {
      if (OnDuplicate) {
        OnDuplicate(*this, item, items_[static_cast<size_t>(index)]);
      }
      if (ownsObjects_) {
        Notify(item, Action::Deleted);
      }
      return index;
    }
    items_.insert(items_.begin() + index, item);
    Notify(item, Action::Added);
    return index;
  }
  int Add(std::unique_ptr<T> item) { return Add(item.release()); }

  // Inserts without regard to the order.
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) {
      RaiseListIndexError(index);
    }
    items_.insert(items_.begin() + index, item);
    Notify(item, Action::Added);
  }

  // Replaces the item at index without regard to the order; the old item is
  // deleted (and freed when owned).
  void SetItem(int index, T* item) {
    CheckIndex(index);
    T* old = items_[static_cast<size_t>(index)];
    if (old == item) {
      return;
    }
    items_[static_cast<size_t>(index)] = item;
    Notify(old, Action::Deleted);
    Notify(item, Action::Added);
  }

  void Delete(int index) {
    CheckIndex(index);
    T* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    Notify(item, Action::Deleted);
  }

  // Deletes the item by identity; the result is its former index or -1.
  int Remove(const T* item) {
    const int index = IndexOf(item);
    if (index >= 0) {
      Delete(index);
    }
    return index;
  }

  // Takes the item out of an owning list without freeing it; the caller owns
  // it from now on. (A list that does not own its objects uses Delete.)
  std::unique_ptr<T> Extract(int index) {
    CheckIndex(index);
    if (!ownsObjects_) {
      RaiseExtractFromNonOwningList();
    }
    T* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    return std::unique_ptr<T>(item);
  }
  std::unique_ptr<T> Extract(const T* item) {
    const int index = IndexOf(item);
    return index >= 0 ? Extract(index) : nullptr;
  }

  void Clear() {
    while (!items_.empty()) {
      T* item = items_.back();
      items_.pop_back();
      Notify(item, Action::Deleted);
    }
  }

  int IndexOf(const T* item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }

  void Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
  }

  void Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) {
      return;
    }
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    T* item = items_[static_cast<size_t>(curIndex)];
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, item);
  }

  void SetUnique(bool value) {
    const bool wasUnique = unique_;
    unique_ = value;
    if (compare_ && value && !wasUnique) {
      RemoveDuplicates();
    }
  }

  // Installs a sort order: the list is sorted once, and duplicates removed
  // when the list is unique. No method leaves the items where they are. A
  // plain function (or a lambda that captures nothing) is then called
  // without the wrapper.
  void SetCompare(TPlainCompare value) { Install(value ? TCompare(value) : TCompare(), value); }
  template <class TCompareWith>
  requires(!std::is_convertible_v<TCompareWith, TPlainCompare>) void SetCompare(
      TCompareWith value) {
    TPlainCompare plain = nullptr;
    if constexpr (std::is_same_v<TCompareWith, TCompare>) {
      if (const auto* held = value.template target<TPlainCompare>()) {
        plain = *held;
      }
    }
    Install(TCompare(std::move(value)), plain);
  }

 protected:
  enum class Action { Added, Deleted };

  // Deleted items go to OnDeleted and are then freed when owned.
  virtual void Notify(T* item, Action action) {
    if (action == Action::Deleted) {
      if (OnDeleted) {
        OnDeleted(*this, item);
      }
      if (ownsObjects_) {
        delete item;
      }
    } else if (OnAdded) {
      OnAdded(*this, item);
    }
  }

  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
      RaiseListIndexError(index);
    }
  }

 private:
  void Install(TCompare compare, TPlainCompare plain) {
    compare_ = std::move(compare);
    plainCompare_ = plain;
    if (compare_ && Count() >= 2) {
      std::stable_sort(items_.begin(), items_.end(),
                       [this](const T* a, const T* b) { return compare_(a, b) < 0; });
      if (unique_) {
        RemoveDuplicates();
      }
    }
  }

  // The first item not before the probe, then one compare for equality.
  // In a large list every step waits on memory for the item and for its
  // slot; while a compare runs, the items the next step may compare (one
  // in each half) and the slots of the step after are fetched ahead.
  template <class TCompareWith>
  bool Search(const TCompareWith& compare, const T* item, int& index) const {
    T* const* const data = items_.data();
    T* const* first = data;
    size_t count = items_.size();
    while (count > 0) {
      const size_t half = count / 2;
      const size_t rest = count - half - 1;
      T* const* const upper = first + half + 1;
      if (half > 0) {
        __builtin_prefetch(first[half / 2]);
        __builtin_prefetch(first + half / 4);
        __builtin_prefetch(first + half / 2 + half / 4);
      }
      if (rest > 0) {
        __builtin_prefetch(upper[rest / 2]);
        __builtin_prefetch(upper + rest / 4);
        __builtin_prefetch(upper + rest / 2 + rest / 4);
      }
      if (compare(first[half], item) < 0) {
        first = upper;
        count = rest;
      } else {
        count = half;
      }
    }
    index = static_cast<int>(first - data);
    return first != data + items_.size() && compare(*first, item) == 0;
  }

  // Of equal neighbours the first in sorted order stays.
  void RemoveDuplicates() {
    if (Count() < 2) {
      return;
    }
    T* keep = items_[0];
    int i = 1;
    while (i < Count()) {
      T* item = items_[static_cast<size_t>(i)];
      if (compare_(keep, item) != 0) {
        keep = item;
        ++i;
      } else {
        if (OnDuplicate) {
          OnDuplicate(*this, item, keep);
        }
        Delete(i);
      }
    }
  }

  std::vector<T*> items_;
  bool ownsObjects_;
  bool unique_ = false;
  TCompare compare_;
  // The sort order when it is a plain function, called without the wrapper.
  TPlainCompare plainCompare_ = nullptr;
};

}  // namespace qb
