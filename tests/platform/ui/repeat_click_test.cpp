#include "platform/ui/repeat_click.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <vector>

namespace qb {
namespace {

// A button whose handler acts only on clicks that are not repeats, driven by
// a clock the test sets.
class GuardedButton {
 public:
  GuardedButton() {
    QObject::connect(&button, &QPushButton::clicked, [this] {
      if (IsRepeatClick(&button, tick)) {
        return;
      }
      ++actions;
    });
    button.show();
  }
  // Clicks at each tick; the number of times the command acted.
  int ClickAt(std::initializer_list<uint32_t> ticks) {
    actions = 0;
    for (uint32_t t : ticks) {
      tick = t;
      QTest::mouseClick(&button, Qt::LeftButton);
    }
    return actions;
  }

  QPushButton button{QStringLiteral("Send")};
  uint32_t tick = 0;
  int actions = 0;
};

TEST(RepeatClick, ClicksWithinHalfASecondActOnce) {
  GuardedButton b;
  b.ClickAt({10000});
  EXPECT_EQ(b.button.property("Tag").toInt(), 10000);
  EXPECT_EQ(b.ClickAt({10100}), 0);
  EXPECT_EQ(b.button.property("Tag").toInt(), 0);
  EXPECT_EQ(b.ClickAt({10200}), 1);  // a third click acts again

  EXPECT_EQ(b.ClickAt({20000, 20500, 21001, 21600}), 3);  // exactly 500 ms is a repeat
  EXPECT_EQ(b.ClickAt({30000, 30501}), 2);
}

TEST(RepeatClick, SixteenBitTicksAndTheirWrap) {
  const struct {
    std::vector<uint32_t> ticks;
    std::vector<bool> repeats;
  } cases[] = {
      // Only the low 16 bits of the tick count are compared.
      {{0x12345000u, 0x12345100u}, {false, true}},
      {{0x0001FFFFu - 600, 0x0001FFFFu - 300}, {false, true}},
      // Near the top the stored tick is capped at 65035, so late clicks still repeat.
      {{65500, 65535}, {false, true}},
      {{65030, 65535}, {false, false}},
      // Across the wrap the later tick is smaller: not taken as a repeat.
      {{65530, 0x10000u + 30, 0x10000u + 130}, {false, false, true}},
      // A click recorded at tick 0 leaves nothing to compare with.
      {{0x10000u, 0x10000u + 100}, {false, false}},
  };
  for (const auto& c : cases) {
    QPushButton button;
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      EXPECT_EQ(IsRepeatClick(&button, c.ticks[i]), c.repeats[i])
          << "click " << i << " at " << c.ticks[i];
    }
  }
}

TEST(RepeatClick, TagKeepsOnlyItsLow16Bits) {
  QPushButton button;
  button.setProperty("Tag", 0x70000 + 1000);
  EXPECT_TRUE(IsRepeatClick(&button, 1200));
}

TEST(RepeatClick, RealClockCatchesAnImmediateSecondClick) {
  QPushButton button;
  EXPECT_FALSE(IsRepeatClick(&button));
  EXPECT_TRUE(IsRepeatClick(&button));
}

}  // namespace
}  // namespace qb
