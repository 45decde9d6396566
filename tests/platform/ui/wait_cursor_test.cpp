#include "platform/ui/wait_cursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <stdexcept>

namespace qb {
namespace {

bool WaitShown() {
  return QGuiApplication::overrideCursor() &&
         QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST(WaitCursor, ShownForTheScopeAndGoneAfterAnException) {
  ASSERT_FALSE(WaitShown());
  {
    TWaitCursor outer;
    EXPECT_TRUE(WaitShown());
    {
      TWaitCursor inner;
      EXPECT_TRUE(WaitShown());
    }
    EXPECT_TRUE(WaitShown()) << "the outer scope still waits";
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  try {
    TWaitCursor busy;
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, RestoreDefaultClearsEveryLevelAndScopesEndQuietly) {
  auto a = std::make_unique<TWaitCursor>();
  auto b = std::make_unique<TWaitCursor>();
  RestoreDefaultCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  b.reset();
  a.reset();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qb
