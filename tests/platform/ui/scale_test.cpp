#include "platform/ui/scale.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace qb {
namespace {

TEST(ScreenScale, WorkAreasGiveTheirNumeratorAndWindowSize) {
  struct Case {
    int w, h;
    double scale;
    int num, width, height;
  };
  const Case cases[] = {
      {1024, 738, 1.0, 10, 1024, 618},
      {1024, 618, 0.99892, 10, 1022, 618},
      {1280, 984, 1.25, 12, 1280, 773},
      {1300, 984, 1.26953, 12, 1300, 785},  // 12.695 + 0.3 truncates to 12
      {1330, 984, 1.29883, 13, 1330, 803},  // the large-font templates
      {1366, 728, 1.17672, 12, 1204, 728},  // the height is the smaller ratio
      {1920, 1040, 1.68103, 17, 1721, 1040},
      {800, 600, 0.78125, 8, 800, 483},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const TScreenScale s = ScreenScaleFor(c.w, c.h);
    EXPECT_NEAR(s.Scale, c.scale, 0.00001);
    EXPECT_EQ(s.ScaleNum, c.num);
    EXPECT_EQ(s.Width, c.width);
    EXPECT_EQ(s.Height, c.height);
  }
}

TEST(ScaleWidget, ScalesFontsFreeGeometryAndLayoutSpacing) {
  QWidget root;
  root.resize(200, 100);
  QFont f = root.font();
  f.setPointSize(10);
  root.setFont(f);

  auto* free = new QLabel("free", &root);
  free->setGeometry(10, 20, 30, 40);
  free->setMinimumSize(30, 12);

  auto* boxed = new QWidget(&root);
  boxed->setGeometry(50, 0, 100, 100);
  auto* layout = new QVBoxLayout(boxed);
  layout->setContentsMargins(4, 6, 8, 10);
  layout->setSpacing(5);
  auto* button = new QPushButton("in layout", boxed);
  layout->addWidget(button);
  QFont bold = button->font();
  bold.setPointSize(8);
  bold.setBold(true);
  button->setFont(bold);

  ScaleWidget(&root, 15);

  EXPECT_EQ(root.size(), QSize(300, 150));
  EXPECT_DOUBLE_EQ(root.font().pointSizeF(), 15.0);
  EXPECT_DOUBLE_EQ(free->font().pointSizeF(), 15.0) << "inherits the root's font";
  EXPECT_EQ(free->geometry(), QRect(15, 30, 45, 60));
  EXPECT_EQ(free->minimumSize(), QSize(45, 18));
  EXPECT_EQ(boxed->geometry(), QRect(75, 0, 150, 150));
  EXPECT_EQ(layout->contentsMargins(), QMargins(6, 9, 12, 15));
  EXPECT_EQ(layout->spacing(), 8);  // 7.5 rounds up
  EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 12.0) << "its own font, scaled once";
  EXPECT_TRUE(button->font().bold());
  EXPECT_EQ(button->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

  // The designed size is left alone.
  ScaleWidget(&root, 10);
  EXPECT_EQ(root.size(), QSize(300, 150));
}

TEST(ScaleWidget, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(25, 13, 10), 33);  // 32.5
  EXPECT_EQ(MulDiv(-25, 13, 10), -33);
  EXPECT_EQ(MulDiv(25, 12, 10), 30);
  EXPECT_EQ(MulDiv(7, 1, 0), -1);
}

}  // namespace
}  // namespace qb
