#pragma once
// Saves one checklist value of a child in a worker thread, beside the
// page's loads: 1 yes, 2 no, 0 none.

#include <cstdint>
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

}  // namespace qb
