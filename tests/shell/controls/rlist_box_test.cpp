/*
 * Checks two habits of TRListBox: where it draws its texts, and that removing an item which
 * carries data sounds a beep. Drawing is judged from the pixels of a grabbed image, and beeps are
 * counted through a replacement sink. The sink is global, so the test that sets it also has to
 * clear it.
 */
#include <gtest/gtest.h>
#include <QImage>

#include "platform/ui/beep.h"
#include "shell/controls/rlist_box.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

// The leftmost and rightmost columns holding dark (text) pixels in the first row's band.
std::pair<int, int> TextColumns(TRListBox& list) {
  const QRect band = list.visualItemRect(list.item(0));
  const QImage image = list.viewport()->grab().toImage();
  // These start values are outside the image. If no dark pixel is found, right stays at -1, which
  // the caller checks before using either number.
  int left = image.width();
  int right = -1;
  for (int y = band.top(); y <= band.bottom(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return {left, right};
}

TEST(RListBoxTest, ItemsAreDrawnAgainstTheRightEdge) {
  TRListBox list;
  list.resize(300, 120);
  list.addItem(QStringLiteral("1/07/2026"));
  ShowActive(&list);
  const auto [left, right] = TextColumns(list);
  ASSERT_GE(right, 0) << "no text drawn";
  EXPECT_GT(left, list.viewport()->width() / 2);
  EXPECT_GT(right, list.viewport()->width() - 20);
}

TEST(RListBoxTest, RemovingAnItemWithDataBeepsAndNothingElse) {
  int beeps = 0;
  SetBeepSink([&beeps](unsigned) { ++beeps; });
  {
    TRListBox list;
    for (int data : {0, 7, 9}) {
      auto* item = new QListWidgetItem(QString::number(data), &list);
      // The first item gets no data at all, to compare with the items that carry 7 and 9.
      if (data != 0) {
        item->setData(Qt::UserRole, data);
      }
    }
    list.addItem(QStringLiteral("plain"));
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list.takeItem(0);  // no data
    EXPECT_EQ(beeps, 0);
    delete list.takeItem(0);  // data 7
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(list.count(), 2);
    // Two items go but one of them has data, so the count rises by one, to 2.
    list.clear();  // data 9 and a plain item
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(list.count(), 0);
    list.addItem(QStringLiteral("kept"));
    list.item(0)->setData(Qt::UserRole, 3);
  }
  EXPECT_EQ(beeps, 2);  // freeing the list is no removal
  // The sink refers to the local counter and must be removed before that goes out of scope.
  SetBeepSink({});
}

}  // namespace
}  // namespace qb
