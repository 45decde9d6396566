#pragma once
// A logged-on gateway against the scripted responder, with one canned reply
// per operation; checks that each call is made under the lock expected.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/integer_list.h"
#include "gateway_fixture.h"
#include "platform/rtl/currency.h"

namespace qb::test {

class ServiceOpsFixture {
 public:
  using Reply = std::function<std::string(const soap::Request&)>;

  ServiceOpsFixture()
      : f_([this](const SoapCall& c, const soap::Request& r) {
          if (expectedLock_ && expectedLock_->try_lock()) {
            expectedLock_->unlock();
            ++lockFaults_;
          }
          const auto it = replies_.find(c.operation);
          if (it == replies_.end()) {
            throw std::runtime_error("Unexpected " + c.operation);
          }
          return it->second(r);
        }) {
    f_.LogOn();
  }

  void On(const std::string& op, Reply reply) { replies_[op] = std::move(reply); }
  // The lock each call must hold while the server answers; nullptr for none.
  void ExpectLock(std::mutex* lock) { expectedLock_ = lock; }
  TVyDataModuleIndy& Gateway() { return f_.Gateway(); }
  std::vector<SoapCall> Calls() const { return f_.Calls(); }
  void ClearCalls() { f_.ClearCalls(); }
  // The last request of that operation, parsed; fails the test when none.
  soap::Request LastRequest(const std::string& op) const {
    const std::vector<SoapCall> calls = f_.Calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->operation == op) {
        return soap::ReadRequest(it->body);
      }
    }
    throw std::runtime_error("No call of " + op);
  }
  int LockFaults() const { return lockFaults_; }

 private:
  std::map<std::string, Reply> replies_;
  std::mutex* expectedLock_ = nullptr;
  std::atomic<int> lockFaults_{0};
  GatewayFixture f_;
};

inline Currency Money(double amount) {
  return Currency::FromDouble(amount);
}

// A list of the values, sorted and without repeats unless told otherwise.
inline std::unique_ptr<TIntegerList> ListOf(std::initializer_list<int32_t> values,
                                            bool sorted = true) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t v : values) {
    list->Add(v);
  }
  if (sorted) {
    list->SetSorted(true);
    list->SetUnique(true);
  }
  return list;
}

}  // namespace qb::test
