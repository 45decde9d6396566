#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/controls/animate_image.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/ellipsis_label.h"
#include "shell/controls/image_list.h"
#include "shell/controls/saved_strings.h"
#include "shell/controls/sys_image_list.h"
#include "widget_test_helpers.h"

namespace qb {
namespace {

std::unique_ptr<TCustomImageList> Frames(int count) {
  auto list = std::make_unique<TCustomImageList>(QSize(8, 8));
  for (int i = 0; i < count; ++i) {
    QPixmap frame(8, 8);
    frame.fill(QColor(i * 40, 0, 0));
    list->Add(frame);
  }
  return list;
}

TEST(SavedStringsTest, ItemsAreCopiedAndReadByName) {
  TSavedStrings saved;
  QStringList source{QStringLiteral("edtFamilyName=FamilyName"),
                     QStringLiteral("edtPhone=HomePhone")};
  saved.SetItems(source);
  source.clear();
  EXPECT_EQ(saved.Items().size(), 2);
  EXPECT_EQ(saved.Value(QStringLiteral("edtphone")), QStringLiteral("HomePhone"));
  EXPECT_EQ(saved.Value(QStringLiteral("edtMissing")), QString());
}

TEST(AnimateImageTest, OneLoopShowsEveryFrameAndStopsOnTheLast) {
  auto frames = Frames(4);
  TAnimateImage anim;
  anim.SetImages(frames.get());
  EXPECT_EQ(anim.StopFrame(), 3);
  anim.NumLoops = 1;
  std::vector<int> shown;
  int wraps = 0;
  anim.OnFrame = [&](TAnimateImage* a) { shown.push_back(a->FrameIndex()); };
  anim.OnWrap = [&](TAnimateImage*) { ++wraps; };
  anim.SetActive(true);
  EXPECT_TRUE(anim.TimerRunning());
  EXPECT_EQ(anim.FrameIndex(), 0);
  for (int i = 0; i < 6 && anim.Active(); ++i) {
    anim.Tick();
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(wraps, 1);
  EXPECT_FALSE(anim.Active());
  EXPECT_FALSE(anim.TimerRunning());
  EXPECT_EQ(anim.FrameIndex(), 3);
}

TEST(AnimateImageTest, FrameLimitsAndReverseRuns) {
  auto frames = Frames(4);
  TAnimateImage anim;
  anim.SetImages(frames.get());
  anim.SetStopFrame(7);  // beyond the images: ignored
  EXPECT_EQ(anim.StopFrame(), 3);
  anim.SetFrameIndex(2);
  anim.SetStartFrame(3);
  EXPECT_EQ(anim.FrameIndex(), 3);
  anim.SetFrameIndex(1);  // outside the range: ignored
  EXPECT_EQ(anim.FrameIndex(), 3);
  anim.SetFrameIndex(-5);
  EXPECT_EQ(anim.FrameIndex(), -1);
  anim.SetStartFrame(1);
  anim.SetStopFrame(2);
  anim.Reverse = true;
  anim.SetActive(true);
  EXPECT_EQ(anim.FrameIndex(), 2);
  anim.Tick();
  anim.Tick();
  EXPECT_EQ(anim.FrameIndex(), 2);  // 1, then wrapped back to the stop frame
  EXPECT_EQ(anim.LoopCount(), 1);
  frames.reset();
  EXPECT_EQ(anim.Images(), nullptr);
  EXPECT_FALSE(anim.TimerRunning());
}

TEST(ArrowButtonTest, ArrowSitsInTheCentredSquare) {
  const TArrowGeometry right = ArrowGeometry(QRect(0, 0, 30, 20), TOrientation::orRight, false);
  EXPECT_EQ(right.Triangle, (QPolygon{QPoint(10, 15), QPoint(20, 10), QPoint(10, 5)}));
  EXPECT_EQ(right.EndStop, QRect(QPoint(18, 5), QPoint(20, 15)));
  const TArrowGeometry down = ArrowGeometry(QRect(0, 0, 30, 20), TOrientation::orDown, true);
  EXPECT_EQ(down.Triangle, (QPolygon{QPoint(11, 6), QPoint(16, 16), QPoint(21, 6)}));
  const TArrowGeometry up = ArrowGeometry(QRect(0, 0, 20, 40), TOrientation::orUp, false);
  EXPECT_EQ(up.Triangle, (QPolygon{QPoint(5, 25), QPoint(15, 25), QPoint(10, 15)}));

  TArrowButton button;
  button.resize(30, 20);
  button.SetOrientation(TOrientation::orLeft);
  button.SetEndStop(true);
  button.SetArrowColor(Qt::blue);
  const QImage image = button.grab().toImage();
  EXPECT_EQ(image.pixelColor(14, 10), QColor(Qt::blue));  // inside the triangle
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(SysImageListTest, FileTypesAndSpecialFolders) {
  TSysImageList list;
  EXPECT_EQ(list.Width(), 16);
  QTemporaryDir dir;
  const QString existing = dir.filePath(QStringLiteral("letter.pdf"));
  QFile(existing).open(QIODevice::WriteOnly);
  const int missingPdf = list.GetFileIconIndex(dir.filePath(QStringLiteral("absent.pdf")));
  EXPECT_GT(missingPdf, 0);
  EXPECT_EQ(list.GetFileIconIndex(existing), missingPdf);
  EXPECT_NE(list.GetFileIconIndex(QStringLiteral("/nowhere/notes.txt")), missingPdf);
  EXPECT_EQ(list.GetFileIconIndex(QStringLiteral("/nowhere/noextension")), 0);
  EXPECT_EQ(list.GetFileIconIndex(QStringLiteral("/nowhere/odd.qbzz")),
            list.GetFileIconIndex(QStringLiteral("/elsewhere/other.QBZZ")));
  EXPECT_FALSE(QFile::exists(QDir(QDir::tempPath()).filePath(QStringLiteral("sil.qbzz"))));

  const QString home = QDir::homePath();
  EXPECT_EQ(TSysImageList::SpecialFolderId(home + QLatin1Char('/')), 40);
  const int homeIcon = list.GetFileIconIndex(home + QLatin1Char('/'));
  EXPECT_EQ(list.GetFileIconIndex(home), homeIcon);
  EXPECT_NE(list.GetFileIconIndex(dir.path()), homeIcon);  // a plain folder
  list.SetIconSize(TIconSize::isLargeIcons);
  EXPECT_EQ(list.Width(), 32);
  EXPECT_EQ(list.Count(), 1);
  list.SetIconSet(TIconSet::isToolbar);
  EXPECT_GT(list.Count(), 20);
}

TEST(EllipsisLabelTest, ShortensWhatIsDrawnNotTheCaption) {
  TEllipsisLabel label;
  const QString path = QStringLiteral("/home/staff/Documents/Children/Enrolment forms/smith.pdf");
  label.setText(path);
  label.resize(
      QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("/home/st.../smith.pdf")) + 4,
      20);
  EXPECT_EQ(label.DisplayedText(), path);  // elNone
  label.SetEllipsis(TEllipsisFlags::elPath);
  EXPECT_TRUE(label.DisplayedText().endsWith(QStringLiteral("/smith.pdf")));
  EXPECT_TRUE(label.DisplayedText().contains(QChar(0x2026)) ||
              label.DisplayedText().contains(QStringLiteral("...")));
  label.SetEllipsis(TEllipsisFlags::elRight);
  EXPECT_TRUE(label.DisplayedText().startsWith(QStringLiteral("/home")));
  EXPECT_LT(label.DisplayedText().size(), path.size());
  EXPECT_EQ(label.text(), path);
  label.SetBorder(true);
  const QImage image = label.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), label.palette().color(label.foregroundRole()));
}

}  // namespace
}  // namespace qb
