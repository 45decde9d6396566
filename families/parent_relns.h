#pragma once
// The relationship texts families have used (table ParentRelns), offered by
// the Customer tab's relationship box as the user types. Execute runs in a
// worker thread; the page reads the outcome in the main thread afterwards.

#include <memory>
#include <string>

#include "core/short_string_list.h"

namespace qb {

class TVyDataModule;

class TParentRelnsThread {
 public:
  explicit TParentRelnsThread(TVyDataModule& gateway) : gateway_(gateway) {}

  // Each text cut to 23 characters; a failure keeps the message instead.
  void Execute();
  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }
  std::unique_ptr<TShortStringList> TakeResult() { return std::move(result_); }

 private:
  TVyDataModule& gateway_;
  std::unique_ptr<TShortStringList> result_;
  bool failed_ = false;
  std::string errorText_;
};

}  // namespace qb
