#pragma once
// The server's operations, registered per contract operation with a typed
// handler: the request's arguments are read as the contract declares them,
// the handler runs, and its result (and var parameters) become the reply.

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>

#include "platform/soap/operation.h"

namespace qb {

class CallContext;

class OperationTable {
 public:
  using Handler = std::function<std::string(CallContext&, const soap::Request&)>;

  // f(CallContext&, Args&...) returning the operation's result type (or
  // nothing for a procedure); var parameters are changed in place.
  template <class R, class... P, class F>
  void Add(const soap::Op<R(P...)>& op, F f) {
    handlers_[&op.Info()] = [&op, f](CallContext& context, const soap::Request& request) {
      auto args = op.ReadArguments(request);
      if constexpr (std::is_void_v<R>) {
        std::apply([&](auto&... a) { f(context, a...); }, args);
        return op.WriteReply({}, args);
      } else {
        R result = std::apply([&](auto&... a) { return f(context, a...); }, args);
        return op.WriteReply(result, args);
      }
    };
  }

  const Handler* Find(const soap::OperationInfo* op) const {
    auto found = handlers_.find(op);
    return found == handlers_.end() ? nullptr : &found->second;
  }

 private:
  std::map<const soap::OperationInfo*, Handler> handlers_;
};

}  // namespace qb
