/*
 * Builds page lists in memory, saves them to QRP files in a temporary directory, and checks
 * loading, merging and extracting. Numbered gives each page a distinct mark, and Marks reads those
 * marks back as one string, so a single comparison shows which pages survived and in what order.
 * HeaderCount reads the page count straight from the file's bytes, which checks the header without
 * relying on the loader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/report/page.h"
#include "platform/report/page_file_tools.h"
#include "platform/report/report_errors.h"

namespace qb {
namespace {

// A page list whose page i carries the text "P<i>" (marking where it came
// from) and one item of every kind.
TQRPageList Numbered(int count, const std::string& prefix = "P") {
  TQRPageList list;
  list.Orientation = TQROrientation::poLandscape;
  // Every page gets the same solid 4 by 3 image, so any pixel can be compared after loading.
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(QColor(10, 200, 30));
  for (int i = 1; i <= count; ++i) {
    TQRPage page{Mm(297), Mm(210), {}};
    TQRFont font;
    font.Name = "Courier New";
    font.Size = 9.5;
    font.Bold = true;
    font.Color = 0xFFFF0000u;
    page.Items.emplace_back(TQRTextItem{QRectF(10, 20, 100, 15), prefix + std::to_string(i), font,
                                        TQRAlignment::taRightJustify});
    page.Items.emplace_back(TQRLineItem{QPointF(1, 2), QPointF(300, 2), 2, kQRBlack});
    page.Items.emplace_back(
        TQRBoxItem{QRectF(5, 5, 50, 40), 1, kQRBlack, true, 0xFFC0C0C0u, false});
    page.Items.emplace_back(TQRImageItem{QRectF(60, 60, 40, 30), image});
    list.AddPage(std::move(page));
  }
  return list;
}

// Joins the page marks with commas, giving an empty string for a list without pages. It relies on
// the text item being first on each page, as Numbered adds it; std::get throws on any other kind.
std::string Marks(const TQRPageList& list) {
  std::string out;
  for (int i = 1; i <= list.PageCount(); ++i) {
    const auto& text = std::get<TQRTextItem>(list.GetPage(i).Items.at(0));
    out += (out.empty() ? "" : ",") + text.Text;
  }
  return out;
}

uint32_t HeaderCount(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[kQRPHeaderSize] = {};
  in.read(reinterpret_cast<char*>(header), kQRPHeaderSize);
  // The count is stored low byte first in bytes 8 to 11. The top byte is cast before shifting
  // because a value of 128 or more would overflow a signed int. A file that cannot be read leaves
  // the buffer zeroed and gives 0.
  return header[8] | header[9] << 8 | header[10] << 16 | static_cast<uint32_t>(header[11]) << 24;
}

class PageFiles : public ::testing::Test {
 protected:
  std::string File(const std::string& name) {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  // Saves the list and returns the full path, so the result can go straight into a load, merge or
  // extract call.
  std::string Saved(const TQRPageList& list, const std::string& name) {
    list.SaveToFile(File(name));
    return File(name);
  }
  QTemporaryDir dir_;
};

TEST_F(PageFiles, SaveAndLoadKeepEveryItem) {
  const TQRPageList original = Numbered(2);
  const std::string file = Saved(original, "a.qrp");
  EXPECT_EQ(HeaderCount(file), 2u);
  TQRPageList loaded;
  loaded.LoadFromFile(file);
  ASSERT_EQ(loaded.PageCount(), 2);
  EXPECT_EQ(loaded.Orientation, TQROrientation::poLandscape);
  // Page numbers start at 1, so this is the last page. Reading it back correctly also shows that
  // the first page was consumed to its exact end.
  const TQRPage& page = loaded.GetPage(2);
  EXPECT_DOUBLE_EQ(page.Width, Mm(297));
  ASSERT_EQ(page.Items.size(), 4u);
  const auto& text = std::get<TQRTextItem>(page.Items[0]);
  EXPECT_EQ(text.Text, "P2");
  EXPECT_EQ(text.Font, std::get<TQRTextItem>(original.GetPage(2).Items[0]).Font);
  EXPECT_EQ(text.Alignment, TQRAlignment::taRightJustify);
  EXPECT_EQ(text.Rect, QRectF(10, 20, 100, 15));
  EXPECT_EQ(std::get<TQRLineItem>(page.Items[1]).To, QPointF(300, 2));
  const auto& box = std::get<TQRBoxItem>(page.Items[2]);
  EXPECT_TRUE(box.Filled);
  EXPECT_EQ(box.FillColor, 0xFFC0C0C0u);
  const auto& image = std::get<TQRImageItem>(page.Items[3]);
  ASSERT_EQ(image.Image.size(), QSize(4, 3));
  EXPECT_EQ(image.Image.pixelColor(2, 1), QColor(10, 200, 30));
}

TEST_F(PageFiles, DamagedFilesRaise) {
  const std::string good = Saved(Numbered(3), "good.qrp");
  std::ifstream in(good, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = buffer.str();
  TQRPageList list;
  // Truncated, a page count past the end, a foreign file.
  EXPECT_THROW(list.LoadFromBytes(bytes.substr(0, bytes.size() - 10)), EQRPageFileError);
  std::string inflated = bytes;
  // Raises the count from 3 to 4 while the file still holds three pages, so the loader runs out of
  // data on the fourth.
  inflated[kQRPPageCountOffset] = 4;
  EXPECT_THROW(list.LoadFromBytes(inflated), EQRPageFileError);
  EXPECT_THROW(list.LoadFromBytes(std::string(200, 'x')), EQRPageFileError);
  EXPECT_THROW(list.LoadFromFile(File("missing.qrp")), EQRPageFileError);
  // A smaller header count is what merge tools rely on: the count holds.
  std::string fewer = bytes;
  fewer[kQRPPageCountOffset] = 1;
  // The same list has just failed four loads, so this also shows that a failed load leaves it
  // usable.
  list.LoadFromBytes(fewer);
  EXPECT_EQ(list.PageCount(), 1);
}

TEST_F(PageFiles, MergeJoinsFilesInOrderAndRewritesTheCount) {
  const std::string two = Saved(Numbered(2, "A"), "two.qrp");
  const std::string one = Saved(Numbered(1, "B"), "one.qrp");
  // Naming one file several times is allowed: three times two pages makes the 6 expected in the
  // header.
  const std::vector<std::string> list = {two, two, two};
  EXPECT_EQ(MergeQRPFiles(File("six.qrp"), &list), 0);
  EXPECT_EQ(HeaderCount(File("six.qrp")), 6u);
  const std::vector<std::string> mixed = {one, two};
  EXPECT_EQ(MergeQRPFiles(File("mixed.qrp"), &mixed), 0);
  TQRPageList merged;
  merged.LoadFromFile(File("mixed.qrp"));
  EXPECT_EQ(Marks(merged), "B1,A1,A2");
}

TEST_F(PageFiles, MergeResultCodes) {
  const std::vector<std::string> empty;
  const std::vector<std::string> some = {Saved(Numbered(1), "x.qrp")};
  EXPECT_EQ(MergeQRPFiles("", &some), -1);
  EXPECT_EQ(MergeQRPFiles(File("d.qrp"), nullptr), -2);
  // When several arguments are bad, the list decides the code: a null list gives -2 and an empty
  // one -3, even if the output name is empty too.
  EXPECT_EQ(MergeQRPFiles("", nullptr), -2);
  EXPECT_EQ(MergeQRPFiles(File("d.qrp"), &empty), -3);
  EXPECT_EQ(MergeQRPFiles("", &empty), -3);
  // The refused calls must not leave an output file behind.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(File("d.qrp"))));
}

TEST_F(PageFiles, ExtractCopiesRanges) {
  const std::string five = Saved(Numbered(5), "five.qrp");
  // A start of 0 copies the whole file whatever the end is, and an end past the last page is cut
  // to it, so 4 to 9 gives P4 and P5. A start after the end still succeeds and writes a loadable
  // file with no pages.
  const struct {
    int from, to;
    const char* marks;
  } cases[] = {
      {0, 0, "P1,P2,P3,P4,P5"},
      {0, 2, "P1,P2,P3,P4,P5"},
      {2, 4, "P2,P3,P4"},
      {3, 3, "P3"},
      {4, 2, ""},
      {4, 9, "P4,P5"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ExtractQRPPages(five, File("out.qrp"), c.from, c.to));
    TQRPageList out;
    out.LoadFromFile(File("out.qrp"));
    EXPECT_EQ(Marks(out), c.marks) << c.from << ".." << c.to;
    EXPECT_EQ(HeaderCount(File("out.qrp")), static_cast<uint32_t>(out.PageCount()));
  }
}

TEST_F(PageFiles, TwoCopiesOfARangeRepeatThePages) {
  const std::string whole = Saved(Numbered(5), "whole.qrp");
  ExtractQRPPages(whole, File("range.qrp"), 2, 4);
  // Both entries name the same extracted file, so pages 2 to 4 appear twice in a row and not as
  // pairs of equal pages.
  const std::vector<std::string> copies(2, File("range.qrp"));
  ASSERT_EQ(MergeQRPFiles(File("merged.qrp"), &copies), 0);
  TQRPageList merged;
  merged.LoadFromFile(File("merged.qrp"));
  EXPECT_EQ(Marks(merged), "P2,P3,P4,P2,P3,P4");
}

TEST_F(PageFiles, TemporaryPageFilesAreNewEmptyAndPrivate) {
  const std::string a = NewQRPTempFile();
  const std::string b = NewQRPTempFile();
  EXPECT_NE(a, b);
  for (const std::string& name : {a, b}) {
    QFileInfo info(QString::fromStdString(name));
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("QRP")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".tmp")));
    // Masking with the two read flags must leave nothing, so neither the group nor other users can
    // read the file.
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The call creates the file on disk, and removing it is left to the caller.
    std::remove(name.c_str());
  }
}

}  // namespace
}  // namespace qb
