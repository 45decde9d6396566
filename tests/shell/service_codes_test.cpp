#include "shell/service_codes.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(ServiceCodes, CodesAndNumbersBothWays) {
  struct Case {
    const char* code;
    int32_t number;
  };
  const Case cases[] = {
      {"AAAAA", 0}, {"AAAAB", 1}, {"AAABA", 26}, {"BAAAA", 456976}, {"ZZZZZ", 11881375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ServiceCodeToNumber(c.code), c.number);
    EXPECT_EQ(ServiceNumberToCode(c.number), c.code);
  }
  EXPECT_EQ(ServiceCodeToNumber(""), 0);
  EXPECT_EQ(ServiceCodeToNumber("B"), 1) << "a short code is just fewer digits";
  EXPECT_EQ(ServiceNumberToCode(11881376), "AAAAA") << "the sixth digit is dropped";
}

}  // namespace
}  // namespace qb
