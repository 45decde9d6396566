/*
 * Shows a prepared sample report in a real preview widget and checks page navigation, zoom sizes
 * and drawn pixels. The fixture prepares the report before handing its printer to the preview, so
 * the pages already exist when each test starts.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "platform/report/qr_preview.h"
#include "platform/report/quick_rep.h"
#include "report_fixture.h"

namespace qb::test {
namespace {

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    sample_ = MakeSampleReport(40, 2);
    sample_->rep->Prepare();
    preview_.resize(600, 500);
    preview_.show();
    preview_.SetQRPrinter(sample_->rep->QRPrinter());
  }
  // Declared before preview_ so that it is destroyed after it, and the printer outlives the widget
  // showing it.
  std::unique_ptr<SampleReport> sample_;
  TQRPreview preview_;
};

TEST_F(Preview, PagingIgnoresNumbersOutsideTheReport) {
  const int n = preview_.PageCount();
  ASSERT_GT(n, 2);
  EXPECT_EQ(preview_.PageNumber(), 1);
  QSignalSpy changed(&preview_, &TQRPreview::PageChanged);
  preview_.SetPageNumber(2);
  EXPECT_EQ(preview_.PageNumber(), 2);
  for (int bad : {0, -1, n + 1}) {
    preview_.SetPageNumber(bad);
    EXPECT_EQ(preview_.PageNumber(), 2) << bad;
  }
  preview_.SetPageNumber(n);
  EXPECT_EQ(preview_.PageNumber(), n);
  // Only the moves to 2 and to n are signalled; the rejected numbers emit nothing.
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(Preview, ZoomModesSizeThePage) {
  QWidget* page = preview_.widget();
  const int viewport = preview_.maximumViewportSize().width();
  preview_.ZoomToWidth();
  EXPECT_LE(page->width(), viewport);
  EXPECT_GT(page->width(), viewport - 40);
  EXPECT_GT(page->height(), preview_.maximumViewportSize().height());  // scrolls

  preview_.ZoomToFit();
  EXPECT_LE(page->width(), viewport);
  EXPECT_LE(page->height(), preview_.maximumViewportSize().height());

  preview_.SetZoom(100);
  const int at100 = page->width();
  preview_.SetZoom(200);
  // A fixed 16 pixels of the width do not scale with the page. A width of 816 at 100 percent
  // should become 1616 at 200, give or take 2 for rounding.
  EXPECT_NEAR(page->width() - 16, 2 * (at100 - 16), 2);
  EXPECT_DOUBLE_EQ(preview_.Zoom(), 200);
  preview_.resize(900, 700);  // a fixed percentage stays when the window grows
  EXPECT_DOUBLE_EQ(preview_.Zoom(), 200);
}

TEST_F(Preview, DrawsThePageInk) {
  preview_.SetZoom(100);
  const QImage image = preview_.widget()->grab().toImage();
  int dark = 0;
  // Testing every second pixel each way is enough, since only some dark ink has to be found.
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (qGray(image.pixel(x, y)) < 60)
        ++dark;
  EXPECT_GT(dark, 50);
}

}  // namespace
}  // namespace qb::test
