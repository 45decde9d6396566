/*
 * Checks that version text is read as four numbers, compared from the left, and that of the two
 * paths asked about only the running program's gives a version.
 */
#include "core/version_text.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace qb {
namespace {

TEST(VersionTextTest, ParsesPartsAsNumbers) {
  // Missing, empty and non-numeric parts count as 0, and a fifth part is dropped.
  EXPECT_EQ(ParseVersionText("6.6"), (std::array<int, 4>{6, 6, 0, 0}));
  EXPECT_EQ(ParseVersionText("1..3"), (std::array<int, 4>{1, 0, 3, 0}));
  EXPECT_EQ(ParseVersionText("1.a.3"), (std::array<int, 4>{1, 0, 3, 0}));
  EXPECT_EQ(ParseVersionText("1.2.3.4.5"), (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_EQ(ParseVersionText(""), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(VersionTextTest, ComparesFromTheLeft) {
  struct Case {
    const char* a;
    const char* b;
    bool later;
  };
  // 6.10 against 6.9 tells numbers from text, where "1" sorts before "9".
  const Case cases[] = {{"6.6.0.0", "6.5.9.9", true},  {"6.6.0.0", "6.6.0.0", false},
                        {"6.6", "6.6.0.0", false},     {"6.10.0.0", "6.9.0.0", true},
                        {"5.2.1.0", "5.2.1.1", false}, {"5.3.0.0", "", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsLaterVersion(c.a, c.b), c.later) << c.a << " vs " << c.b;
  }
}

TEST(VersionTextTest, OnlyTheProgramItselfHasAVersion) {
  // applicationFilePath needs a QCoreApplication to exist before this runs.
  EXPECT_EQ(GetFileVersionText(QCoreApplication::applicationFilePath().toStdString()),
            kProgramVersion);
  EXPECT_EQ(GetFileVersionText("/etc/hostname"), "");
}

}  // namespace
}  // namespace qb
