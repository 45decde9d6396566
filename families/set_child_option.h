#pragma once
// Saves one checklist value of a child in a worker thread, beside the
// page's loads: 1 yes, 2 no, 0 none.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace qb {

class TVyDataModule;

class TSetChildOptionThread {
 public:
  TSetChildOptionThread(TVyDataModule& gateway, int32_t childID, int32_t optionID, int32_t newValue)
      : ChildID(childID), OptionID(optionID), NewValue(newValue), gateway_(gateway) {}

  const int32_t ChildID;
  const int32_t OptionID;
  const int32_t NewValue;

  void Execute();
  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }

 private:
  TVyDataModule& gateway_;
  bool failed_ = false;
  std::string errorText_;
};

// The checklist saves not yet finished, in click order. Only the first one
// runs, so the server stores a quick run of clicks in the order they were
// made, and a click compares an entry with the value its queued saves will
// leave rather than with one they are about to replace.
class TChecklistSaveQueue {
 public:
  // True when the save is the only one, so it starts now.
  bool Push(std::shared_ptr<TSetChildOptionThread> save);
  // Drops the finished first save and gives the next one to start (null
  // when none is left).
  std::shared_ptr<TSetChildOptionThread> Pop();
  // The value of the last queued save of the child's entry.
  std::optional<int> Queued(int32_t childID, int32_t optionID) const;

 private:
  std::deque<std::shared_ptr<TSetChildOptionThread>> saves_;
};

}  // namespace qb
