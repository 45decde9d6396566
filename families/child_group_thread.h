#pragma once
// A load of the customer page's child group (the children list, the
// external children and the six loads of the current child): the id it
// serves, its outcome and its result. Execute runs in a worker thread; the
// page reads the outcome in the main thread once Execute has returned.

#include <cstdint>
#include <memory>
#include <string>

namespace qb {

class TVyDataModule;

class TChildGroupThread {
 public:
  TChildGroupThread(TVyDataModule& gateway, int32_t id) : ID(id), gateway_(gateway) {}
  TChildGroupThread(const TChildGroupThread&) = delete;
  TChildGroupThread& operator=(const TChildGroupThread&) = delete;
  virtual ~TChildGroupThread() = default;

  // The ParentID or ChildID the load serves.
  const int32_t ID;

  // A failure frees what was built and keeps the exception's message.
  void Execute();
  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }

 protected:
  virtual void Load() = 0;
  virtual void DropResult() = 0;
  TVyDataModule& Gateway() const { return gateway_; }

 private:
  TVyDataModule& gateway_;
  bool failed_ = false;
  std::string errorText_;
};

// A child-group load whose result is a Result.
template <class Result>
class TChildGroupLoad : public TChildGroupThread {
 public:
  using TChildGroupThread::TChildGroupThread;

  std::unique_ptr<Result> TakeResult() { return std::move(result_); }

 protected:
  void DropResult() override { result_.reset(); }
  std::unique_ptr<Result> result_;
};

}  // namespace qb
