#include "shell/mail/rewrap_lines.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

std::vector<size_t> Lengths(const std::vector<std::string>& lines) {
  std::vector<size_t> n;
  for (const std::string& l : lines) {
    n.push_back(l.size());
  }
  return n;
}

TEST(RewrapLinesTest, CutsByTheFirstRuleThatApplies) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::string> expected;
  };
  const std::string x69(69, 'x');
  const std::string tag = "<a href=\"q\">";  // opens at 70, closes at 81
  const Case cases[] = {
      {"short line kept", "short", {"short"}},
      {"exactly 76 kept", std::string(76, 'a'), {std::string(76, 'a')}},
      {"unclosed tag moves whole", x69 + tag, {x69, tag}},
      {"unclosed entity moves whole",
       std::string(72, 'y') + "&nbsp;z",
       {std::string(72, 'y'), "&nbsp;z"}},
      {"closed tag: cut after its >",
       std::string(60, 'b') + "<b>" + std::string(20, 'c'),
       {std::string(60, 'b') + "<b>", std::string(20, 'c')}},
      {"blank ends the emitted line",
       std::string(70, 'd') + " " + std::string(10, 'e'),
       {std::string(70, 'd') + " ", std::string(10, 'e')}},
      {"tag starting the piece is split",
       std::string(1, '<').append(80, 'f'),
       {std::string(1, '<').append(75, 'f'), std::string(5, 'f')}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RewrapLines({c.line}), c.expected) << c.name;
  }
}

TEST(RewrapLinesTest, LongUnbrokenLinesGoInPiecesOf76) {
  EXPECT_EQ(Lengths(RewrapLines({std::string(200, 'z')})), (std::vector<size_t>{76, 76, 48}));
  // Characters, not bytes: a line of 80 accented letters is cut at 76 letters.
  std::string accented;
  for (int i = 0; i < 80; ++i) {
    accented += "\xC3\xA9";
  }
  const auto lines = RewrapLines({accented});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 152u);
  EXPECT_EQ(lines[1].size(), 8u);
}

TEST(RewrapLinesTest, SplitsTextOnEveryKindOfLineEnd) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitTextLines(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace qb
