// The A4 check: the default printer's paper as a paper code, and the
// warning when it is not A4.

#include "shell/preview/paper_check.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPageSize>
#include <stdexcept>

#include "shell/modal_script.h"

namespace qb {
namespace {

using test::ModalScript;

class PaperCheckTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDefaultPageSizeSource({}); }
};

TEST_F(PaperCheckTest, PaperCodesOfTheDefaultPrinter) {
  struct Case {
    const char* what;
    std::function<QPageSize()> source;
    int code;
  } cases[] = {
      {"A4", [] { return QPageSize(QPageSize::A4); }, 9},
      {"Letter", [] { return QPageSize(QPageSize::Letter); }, 1},
      {"custom 210 x 297 mm",
       [] { return QPageSize(QSizeF(210.4, 297.6), QPageSize::Millimeter, "Custom"); }, 9},
      {"custom, landscape way round",
       [] { return QPageSize(QSizeF(297, 210), QPageSize::Millimeter, "Custom"); }, 9},
      {"custom 200 x 300 mm",
       [] { return QPageSize(QSizeF(200, 300), QPageSize::Millimeter, "Custom"); },
       QPageSize(QSizeF(200, 300), QPageSize::Millimeter).windowsId()},
      {"A5", [] { return QPageSize(QPageSize::A5); }, 11},
      {"no default printer", [] { return QPageSize(); }, 9},
      {"a printer that cannot be read",
       []() -> QPageSize { throw std::runtime_error("printer gone"); }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDefaultPageSizeSource(c.source);
    EXPECT_EQ(GetDefaultPaperSize(), c.code);
  }
}

TEST_F(PaperCheckTest, WarnsWhenThePaperIsNotA4) {
  ModalScript script;
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  SetDefaultPageSizeSource([] { return QPageSize(QPageSize::A4); });
  EXPECT_TRUE(CheckA4Paper(nullptr));
  SetDefaultPageSizeSource([] { return QPageSize(QPageSize::Letter); });
  EXPECT_FALSE(CheckA4Paper(nullptr));
  SetDefaultPageSizeSource([] { return QPageSize(QPageSize::Legal); });
  EXPECT_FALSE(CheckA4Paper(nullptr));
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "Incorrect Paper Size");
  EXPECT_NE(script.Seen()[0].text.find("Letter (U.S.) 8.5in X 11in."), std::string::npos);
  EXPECT_NE(script.Seen()[1].text.find("set for a different size."), std::string::npos);
}

}  // namespace
}  // namespace qb
