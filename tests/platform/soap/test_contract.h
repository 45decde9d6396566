/*
 * Declares structs and operations through the SOAP macros, so that the reader and writer tests
 * share one contract, reached through ITest::Get.
 */
#pragma once
// A small contract of the tests' own, covering every value kind.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/operation.h"

namespace qb::soap::testing {

struct Pair {
  int32_t A = 0;
  std::string B;
  QB_SOAP_STRUCT(Pair, "urn:T", A, B);
};

struct Outer {
  bool Flag = false;
  Pair Inner;
  std::vector<Pair> Pairs;
  Decimal Amount;
  int16_t Small = 0;
  uint8_t Tiny = 0;
  std::vector<std::string> Names;
  // Fields are written in the order listed here, which the expected messages rely on.
  QB_SOAP_STRUCT(Outer, "urn:T", Flag, Inner, Pairs, Amount, Small, Tiny, Names);
};

struct Holder {
  std::vector<Pair> Pairs;
  QB_SOAP_STRUCT(Holder, "urn:T", Pairs);
};

struct ITest {
  // Requestor is the header kind of operations declared with plain QB_SOAP_OP; Hello and List name
  // their own.
  InterfaceInfo info{"ITest", "urn:T-ITest", "urn:T", HeaderKind::Requestor};

  QB_SOAP_OP(Ping, void());
  QB_SOAP_OP(Echo, Outer(Outer, std::vector<int32_t>), "Value", "Ids");
  // Var marks a parameter that also travels back in the reply.
  QB_SOAP_OP(Adjust, int32_t(int32_t, Var<Pair>), "Delta", "Target");
  QB_SOAP_OP_HEADER(Hello, None, std::string(std::string), "Name");
  QB_SOAP_OP(Nest, std::vector<Holder>());
  QB_SOAP_OP_HEADER(List, SessionOnly, std::vector<std::string>());

  static const ITest& Get() {
    static const ITest contract;
    return contract;
  }
};

inline Outer SampleOuter() {
  Outer o;
  o.Flag = true;
  o.Inner = {7, "seven"};
  // The ampersand and angle brackets have to be escaped in XML, so a round trip tests that as
  // well.
  o.Pairs = {{1, "one"}, {-2, "two & <three>"}};
  o.Amount = Decimal{"-12.5"};
  o.Small = -300;
  o.Tiny = 255;
  o.Names = {"a", "", "c"};
  return o;
}

}  // namespace qb::soap::testing
