#pragma once
// Holds chosen calls of a live data server until the test releases them, or
// fails them: the server's beforeCall hook blocks the serving thread of each
// matching call, or raises the fault; its afterCall hook loses the replies
// of calls whose effect is stored.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/soap/envelope_reader.h"
#include "server/contracts/vy_data_server.h"

namespace qb::test {

class CallGate {
 public:
  using Match = std::function<bool(const soap::Request&)>;

  // Calls matching from now on wait; another Hold replaces the match.
  void Hold(Match match) {
    std::lock_guard<std::mutex> lock(mutex_);
    match_ = std::move(match);
    open_ = false;
  }
  // Calls matching from now on fail with the text as the server's fault;
  // null lets them through again.
  void Fail(Match match, std::string text = "refused by the test") {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_ = std::move(match);
    failText_ = std::move(text);
  }
  // Calls matching from now on run and store their effect, but their reply
  // is lost on the way back: the client gets a fault. Null keeps replies.
  void DropReplies(Match match) {
    std::lock_guard<std::mutex> lock(mutex_);
    drop_ = std::move(match);
  }
  // Lets the waiting calls and every later one through.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    match_ = nullptr;
    changed_.notify_all();
  }
  // True once count calls are waiting (false after ten seconds).
  bool WaitHeld(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_ >= count; });
  }
  int Held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
  }

  // The hook.
  void Enter(const soap::Request& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (fail_ && fail_(request)) {
      throw std::runtime_error(failText_);
    }
    if (open_ || !match_ || !match_(request)) {
      return;
    }
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
    --held_;
  }
  // The hook after each call.
  void Leave(const soap::Request& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (drop_ && drop_(request)) {
      throw std::runtime_error("the reply was lost");
    }
  }
  std::function<void(const soap::Request&)> Hook() {
    return [this](const soap::Request& request) { Enter(request); };
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Match match_;
  Match fail_;
  Match drop_;
  std::string failText_;
  bool open_ = true;
  int held_ = 0;
};

// Matches the calls of one operation, of any interface.
inline CallGate::Match OperationNamed(std::string name) {
  return [name = std::move(name)](const soap::Request& request) {
    return request.Operation() == name;
  };
}

// Matches GetRecordset calls whose SQL contains the text.
inline CallGate::Match RecordsetContaining(std::string text) {
  return [text = std::move(text)](const soap::Request& request) {
    const auto& op = contracts::IVyDataServer::Get().GetRecordset;
    if (request.Operation() != op.Info().name) {
      return false;
    }
    const auto [sql] = op.ReadArguments(request);
    return sql.find(text) != std::string::npos;
  };
}

}  // namespace qb::test
