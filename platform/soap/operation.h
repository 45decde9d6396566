#pragma once
// One operation of a service contract, declared once with its C++ signature
// and parameter names, and used by both halves: the client builds requests
// and reads replies, the server reads requests and writes replies.
//
// A parameter of type Var<T> travels both ways (a Delphi-style var).

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/soap/codec.h"
#include "platform/soap/envelope_reader.h"
#include "platform/soap/envelope_writer.h"
#include "platform/soap/soap_header.h"
#include "platform/soap/soap_schema.h"
#include "platform/soap/transport.h"

namespace qb::soap {

template <class T>
struct Var;

template <class T>
struct ParamTraits {
  using Type = T;
  using CallArg = const T&;
  static constexpr ParamMode kMode = ParamMode::In;
};

template <class T>
struct ParamTraits<Var<T>> {
  using Type = T;
  using CallArg = T&;
  static constexpr ParamMode kMode = ParamMode::Var;
};

template <class Signature>
class Op;

template <class R, class... P>
class Op<R(P...)> {
 public:
  // What a procedure "returns" on the server side.
  using Result = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
  using Args = std::tuple<typename ParamTraits<P>::Type...>;

  template <class... Names>
  Op(InterfaceInfo& owner, const char* name, HeaderUse header, Names... names) {
    static_assert(sizeof...(Names) == sizeof...(P), "one name per parameter");
    info_.owner = &owner;
    info_.name = name;
    info_.header = header;
    const std::array<const char*, sizeof...(P)> n{names...};
    size_t i = 0;
    (info_.params.push_back(
         ParamInfo{n[i++], &Codec<typename ParamTraits<P>::Type>::Type(), ParamTraits<P>::kMode}),
     ...);
    (void)n;
    (void)i;
    if constexpr (!std::is_void_v<R>) {
      info_.result = &Codec<R>::Type();
    }
    owner.operations.push_back(&info_);
  }
  Op(const Op&) = delete;
  Op& operator=(const Op&) = delete;

  const OperationInfo& Info() const { return info_; }
  const std::string& Name() const { return info_.name; }

  // Client half.

  std::string WriteRequest(const Header& header, typename ParamTraits<P>::CallArg... args) const {
    return soap::WriteRequest(info_, header, {Codec<typename ParamTraits<P>::Type>::To(args)...});
  }

  // Decodes a reply, stores the var parameters into their arguments and
  // returns the result.
  R ReadReply(std::string_view reply, typename ParamTraits<P>::CallArg... args) const {
    Reply r = soap::ReadReply(reply, info_);
    size_t k = 0;
    (StoreVar<P>(args, r.vars, k), ...);
    (void)k;
    if constexpr (!std::is_void_v<R>) {
      return Codec<R>::From(r.result);
    }
  }

  // Sends the request with the header this operation carries and reads the
  // reply. Faults and unreadable replies raise (ESOAPFault, ESOAPError).
  R Call(Transport& transport, const HeaderValues& header,
         typename ParamTraits<P>::CallArg... args) const {
    HttpCall call;
    call.target = info_.owner;
    call.operation = info_.name;
    call.soapAction = info_.Action();
    call.body = WriteRequest(HeaderFor(info_, header), args...);
    const std::string reply = transport.Send(call);
    return ReadReply(reply, args...);
  }

  // Server half.

  Args ReadArguments(const Request& request) const {
    const std::vector<Value> values = request.Arguments(info_);
    return ToArgs(values, std::index_sequence_for<P...>());
  }

  // The reply with the result and the var parameters' values from args.
  std::string WriteReply(const Result& result, const Args& args = {}) const {
    std::vector<Value> vars;
    std::apply([&](const auto&... a) { (CollectVar<P>(a, vars), ...); }, args);
    if constexpr (std::is_void_v<R>) {
      return soap::WriteReply(info_, nullptr, vars);
    } else {
      const Value v = Codec<R>::To(result);
      return soap::WriteReply(info_, &v, vars);
    }
  }

 private:
  template <class Param, class A>
  static void StoreVar(A& arg, const std::vector<Value>& vars, size_t& k) {
    if constexpr (ParamTraits<Param>::kMode == ParamMode::Var) {
      arg = Codec<typename ParamTraits<Param>::Type>::From(vars.at(k++));
    }
  }

  template <class Param, class A>
  static void CollectVar(const A& arg, std::vector<Value>& vars) {
    if constexpr (ParamTraits<Param>::kMode == ParamMode::Var) {
      vars.push_back(Codec<typename ParamTraits<Param>::Type>::To(arg));
    }
  }

  template <size_t... I>
  static Args ToArgs(const std::vector<Value>& values, std::index_sequence<I...>) {
    return Args{Codec<typename ParamTraits<P>::Type>::From(values[I])...};
  }

  OperationInfo info_;
};

}  // namespace qb::soap

// Inside an interface struct whose first member is `soap::InterfaceInfo info`:
// QB_SOAP_OP(Name, Result(ParamTypes...), "Param1", ...) declares the
// operation Name; QB_SOAP_OP_HEADER adds how its header departs from the
// interface's (a soap::HeaderUse enumerator).
#define QB_SOAP_OP(Name, Signature, ...)                                     \
  ::qb::soap::Op<Signature> Name {                                           \
    info, #Name, ::qb::soap::HeaderUse::Interface __VA_OPT__(, ) __VA_ARGS__ \
  }
#define QB_SOAP_OP_HEADER(Name, Use, Signature, ...)                   \
  ::qb::soap::Op<Signature> Name {                                     \
    info, #Name, ::qb::soap::HeaderUse::Use __VA_OPT__(, ) __VA_ARGS__ \
  }
