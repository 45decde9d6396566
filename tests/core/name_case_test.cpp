/*
 * Runs typed names through ProperCaseName and compares the results.
 */
#include "core/name_case.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// The letter after "Mc" is raised however it was typed, but after "Mac" a capital is only kept,
// not added: "MacKay" stays, while "mackay" becomes "Mackay".
TEST(NameCase, ProperCaseName) {
  const struct {
    const char* typed;
    const char* result;
  } cases[] = {
      {"", ""},
      {"smith", "Smith"},
      {"SMITH", "Smith"},
      {"mcdonald", "McDonald"},
      {"MCDONALD", "McDonald"},
      {"o'brien-smith", "O'Brien-Smith"},
      {"MacKay", "MacKay"},
      {"mackay", "Mackay"},
      {"mary ann (polly) jones/brown", "Mary Ann (Polly) Jones/Brown"},
      {"smith, jo", "Smith, Jo"},
      {"\"bub\" lee", "\"Bub\" Lee"},
      {"a--b", "A--B"},
      {"mcd", "Mcd"},    // the letter after "Mc" is the last one
      {"macy", "Macy"},  // likewise after "Mac"
      {"mc", "Mc"},
      {"zoë o'neil", "Zoë O'Neil"},
      {"de la mcnab", "De La McNab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProperCaseName(c.typed), c.result) << c.typed;
  }
}

}  // namespace
}  // namespace qb
