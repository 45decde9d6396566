#pragma once
// A flag that several threads read and write, each access under its lock.

#include <mutex>

namespace qb {

class TBooleanFlag {
 public:
  bool Value() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }
  void SetValue(bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = value;
  }

 private:
  mutable std::mutex mutex_;
  bool value_ = false;
};

}  // namespace qb
