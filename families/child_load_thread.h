#pragma once
// A load of one child's data for the children tab: Execute reads it in a
// worker thread; once it has returned, the main thread reads the outcome
// (the result, or the failure's text) together with the ChildID it served.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace qb {

class TVyDataModule;

template <class TResult>
class TChildLoadThread {
 public:
  TChildLoadThread(TVyDataModule& gateway, int32_t childID) : ChildID(childID), gateway_(gateway) {}
  virtual ~TChildLoadThread() = default;
  TChildLoadThread(const TChildLoadThread&) = delete;
  TChildLoadThread& operator=(const TChildLoadThread&) = delete;

  const int32_t ChildID;

  void Execute() {
    try {
      result_ = Read(gateway_);
    } catch (const std::exception& e) {
      result_.reset();
      failed_ = true;
      errorText_ = e.what();
    }
  }

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }
  std::unique_ptr<TResult> TakeResult() { return std::move(result_); }

 protected:
  virtual std::unique_ptr<TResult> Read(TVyDataModule& gateway) = 0;

 private:
  TVyDataModule& gateway_;
  std::unique_ptr<TResult> result_;
  bool failed_ = false;
  std::string errorText_;
};

}  // namespace qb
