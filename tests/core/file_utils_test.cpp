/*
 * Exercises PDF detection, path spelling, the temporary folder and file searches on real files
 * rather than mocks. Each fixture test gets its own temporary directory, which Qt removes when the
 * fixture is destroyed, so tests can reuse names such as a.pdf. FindAll runs the first, next and
 * close calls in the order a search needs and gathers the names in a set, because a directory has
 * no fixed listing order.
 */
#include "core/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <set>

#include "platform/rtl/exception.h"

namespace qb {
namespace {

class FileUtilsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the code under test opens it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  QTemporaryDir dir_;
};

TEST_F(FileUtilsTest, IsPDFFileLooksAtTheFirst512Bytes) {
  Write("real.pdf", "%PDF-1.4\n" + std::string(600, 'x'));
  // 508 spaces plus the four marker bytes end exactly at byte 512. One more space, as in
  // tooLate.pdf, pushes the F to byte 513 and the marker is missed.
  Write("late.pdf", std::string(508, ' ') + "%PDF" + std::string(100, 'x'));
  Write("tooLate.pdf", std::string(509, ' ') + "%PDF" + std::string(100, 'x'));
  Write("renamed.pdf", std::string(512, 'M'));
  EXPECT_TRUE(IsPDFFile(Path("real.pdf")));
  EXPECT_TRUE(IsPDFFile(Path("late.pdf")));
  EXPECT_FALSE(IsPDFFile(Path("tooLate.pdf")));
  EXPECT_FALSE(IsPDFFile(Path("renamed.pdf")));
}

TEST_F(FileUtilsTest, IsPDFFileRaisesInputOutputErrors) {
  // 9 + 391 = 400 bytes. The marker is present, yet the call raises instead of returning true,
  // because a full 512-byte block cannot be read.
  Write("short.pdf", "%PDF-1.4\n" + std::string(391, 'x'));
  try {
    IsPDFFile(Path("short.pdf"));
    FAIL() << "a 400-byte file must fail";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 38);
  }
  try {
    IsPDFFile(Path("missing.pdf"));
    FAIL() << "a missing file must fail";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
  }
}

TEST_F(FileUtilsTest, LongPathNameUsesTheStoredSpelling) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("Invoices/March"));
  Write("Invoices/March/Smith.pdf", "x");
  // The expected paths start from the function's own spelling of the directory, so the checks
  // below depend on just the parts after it.
  const std::string base = LongPathName(dir_.path().toStdString());
  EXPECT_EQ(LongPathName(base + "/invoices/MARCH/smith.PDF"), base + "/Invoices/March/Smith.pdf");
  // April does not exist, so the text from there on comes back as given; smith.pdf is not matched
  // to the file in March.
  EXPECT_EQ(LongPathName(base + "/Invoices/April/smith.pdf"), base + "/Invoices/April/smith.pdf");
  EXPECT_EQ(LongPathName(base + "/invoices/"), base + "/Invoices/");
  EXPECT_EQ(LongPathName("no-separator.TXT"), "no-separator.TXT");
}

TEST(FileUtils, TempFolderEndsWithASeparator) {
  const std::string temp = GetTempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
  EXPECT_TRUE(QDir(QString::fromStdString(temp)).exists());
}

// Passes the first call's result out through first, so a caller can tell why a search came back
// empty.
std::set<std::string> FindAll(const std::string& path, uint8_t attr, uint8_t mask, int* first) {
  std::set<std::string> names;
  TFindFileInfo info;
  *first = FindFirstFileInfo(path, info, attr, mask);
  int rc = *first;
  while (rc == 0) {
    names.insert(info.Name);
    rc = FindNextFileInfo(info);
    if (rc != 0) {
      EXPECT_EQ(rc, kErrorNoMoreFiles);
    }
  }
  FindCloseFileInfo(info);
  // The second close, and a close after a failed first call, must do no harm and leave the handle
  // empty.
  FindCloseFileInfo(info);
  EXPECT_FALSE(info.Handle);
  return names;
}

TEST_F(FileUtilsTest, FindFileInfoFiltersByPatternAndAttributes) {
  Write("a.pdf", std::string(1234, 'a'));
  Write("B.PDF", "b");
  Write(".hidden.pdf", "h");
  Write("note.txt", "n");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.pdf"));
  const std::string pattern = Path("*.pdf");
  const uint8_t hiddenSysDir = fsHidden | fsSysFile | fsDirectory;
  int rc = -1;

  // The results fit the test (attributes & mask) == attr: attr 0 with this mask drops hidden
  // entries and folders, while mask 0 with attr 0 lets everything through.
  EXPECT_EQ(FindAll(pattern, 0, hiddenSysDir, &rc), (std::set<std::string>{"a.pdf", "B.PDF"}));
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(FindAll(pattern, 0, fsHiddenSysDir, &rc), (std::set<std::string>{"a.pdf", "B.PDF"}));
  EXPECT_EQ(FindAll(pattern, fsDirectory, hiddenSysDir, &rc),
            (std::set<std::string>{"folder.pdf"}));
  EXPECT_EQ(FindAll(pattern, 0, 0, &rc),
            (std::set<std::string>{"a.pdf", "B.PDF", ".hidden.pdf", "folder.pdf"}));
  EXPECT_EQ(FindAll(Path("*.*"), 0, hiddenSysDir, &rc),
            (std::set<std::string>{"a.pdf", "B.PDF", "note.txt"}));

  EXPECT_TRUE(FindAll(Path("*.doc"), 0, 0, &rc).empty());
  EXPECT_EQ(rc, kErrorFileNotFound);
  // note.txt matches by name but fails the attribute test, since nothing masked with 0 can equal
  // fsDirectory. That gives a different code from a pattern no name matches, and from a missing
  // folder.
  EXPECT_TRUE(FindAll(Path("note.txt"), fsDirectory, 0, &rc).empty());
  EXPECT_EQ(rc, kErrorNoMoreFiles);
  EXPECT_TRUE(FindAll(Path("nowhere/*.pdf"), 0, 0, &rc).empty());
  EXPECT_EQ(rc, kErrorPathNotFound);
}

TEST_F(FileUtilsTest, FindFileInfoFillsSizeTimesAndAttributes) {
  Write("a.pdf", std::string(1234, 'a'));
  ASSERT_EQ(::chmod(Path("a.pdf").c_str(), 0444), 0);
  TFindFileInfo info;
  ASSERT_EQ(FindFirstFileInfo(Path("A.pdf"), info, 0, 0), 0);
  EXPECT_EQ(info.Name, "a.pdf");
  EXPECT_EQ(info.Size, 1234);
  EXPECT_EQ(info.Attributes, faReadOnly | faArchive);
  const QDateTime now = QDateTime::currentDateTime();
  // Times are days since 30 December 1899 with the time of day as a fraction, so noon adds
  // 43200000 / 86400000 = 0.5. The tolerance is one minute.
  const double today = static_cast<double>(QDate(1899, 12, 30).daysTo(now.date()));
  EXPECT_NEAR(info.LastWriteTime, today + now.time().msecsSinceStartOfDay() / 86400000.0,
              60.0 / 86400);
  EXPECT_LE(info.CreationTime, info.LastWriteTime + 1e-6);
  EXPECT_GT(info.CreationTime, today - 1);
  EXPECT_EQ(FindNextFileInfo(info), kErrorNoMoreFiles);
}

}  // namespace
}  // namespace qb
