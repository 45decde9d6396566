#include "shell/upgrade/upgrade_package.h"

#include <gtest/gtest.h>

#include "shell/upgrade/download_thread.h"
#include "shell/upgrade/upgrade_test_support.h"

namespace qb {
namespace {

TEST(UpgradeChunks, CountsAndResumePoints) {
  EXPECT_EQ(ChunkCount(0), 0);
  EXPECT_EQ(ChunkCount(1), 1);
  EXPECT_EQ(ChunkCount(2048), 2);  // chunks 0 and 1
  EXPECT_EQ(ChunkCount(2049), 3);  // chunks 0 to 2, the last one byte
  EXPECT_EQ(ChunkCount(kMaxUpgradeChunks * 1024), kMaxUpgradeChunks);
  EXPECT_THROW(ChunkCount(kMaxUpgradeChunks * 1024 + 1), EDownloadError);

  struct Case {
    int64_t file, package, keep, first;
  };
  for (const Case& c : {
           Case{0, 5000, 0, 0},
           Case{3072, 5000, 3072, 3},
           // A short last chunk is cut back and fetched whole.
           Case{3000, 5000, 2048, 2},
           Case{1, 5000, 0, 0},
           // A complete file with a short last chunk stays as it is.
           Case{2049, 2049, 2049, 3},
           // Larger than the package: nothing left to fetch.
           Case{3000, 2048, 3000, 3},
       }) {
    const TResumePoint point = ResumePointOf(c.file, c.package);
    EXPECT_EQ(point.KeepBytes, c.keep) << c.file << " of " << c.package;
    EXPECT_EQ(point.FirstChunk, c.first) << c.file << " of " << c.package;
  }
}

TEST(UpgradePackageFormat, SplitsInstallerAndSignature) {
  const std::string package = test::Publisher::Package("INSTALLER", "SIG");
  TPackageParts parts;
  ASSERT_TRUE(SplitUpgradePackage(package, parts));
  EXPECT_EQ(parts.Installer, "INSTALLER");
  EXPECT_EQ(parts.Signature, "SIG");

  std::string tooLong = package;
  tooLong[tooLong.size() - 8] = 13;  // longer than what precedes the trailer
  std::string badMagic = package;
  badMagic.back() = 'X';
  for (const std::string& bad :
       {std::string(), std::string("QBSG"), badMagic, tooLong,
        test::Publisher::Package("INSTALLER", ""), std::string("INSTALLER")}) {
    EXPECT_FALSE(SplitUpgradePackage(bad, parts)) << bad;
  }
  // The whole file may be signature: an empty installer.
  ASSERT_TRUE(SplitUpgradePackage(test::Publisher::Package("", "SIG"), parts));
  EXPECT_TRUE(parts.Installer.empty());
}

class VerifiedInstallerTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string file = dir_.filePath("quillaby.msi").toStdString();
    test::WriteBytes(file, bytes);
    return file;
  }

  QTemporaryDir dir_;
  test::Publisher publisher_{"publisher"};
};

TEST_F(VerifiedInstallerTest, StartsOnlyAPrivateCopyOfAVerifiedInstaller) {
  const std::string installer = test::PatternBytes(3000);
  const std::string package = Write(publisher_.SignedPackage(installer));
  TVerifiedInstaller verified;
  ASSERT_EQ(verified.Prepare(package, publisher_.Certificate()),
            TVerifiedInstaller::TResult::Verified)
      << verified.ErrorText();
  EXPECT_NE(verified.FileName(), package);
  EXPECT_EQ(test::ReadBytes(verified.FileName()), installer);
  const QFileInfo folder(QFileInfo(QString::fromStdString(verified.FileName())).absolutePath());
  EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther | QFile::WriteGroup | QFile::WriteOther),
            QFileDevice::Permissions());

  const std::string copy = verified.FileName();
  {
    TVerifiedInstaller dropped;
    ASSERT_EQ(dropped.Prepare(package, publisher_.Certificate()),
              TVerifiedInstaller::TResult::Verified);
    const std::string droppedCopy = dropped.FileName();
    dropped = TVerifiedInstaller();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(droppedCopy)));
  }
  verified.Keep();
  verified = TVerifiedInstaller();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(copy)));
  QDir(QFileInfo(QString::fromStdString(copy)).absolutePath()).removeRecursively();
}

TEST_F(VerifiedInstallerTest, RefusesUnsignedForeignAndChangedPackages) {
  const std::string installer = test::PatternBytes(3000);
  const test::Publisher stranger("stranger");
  std::string changed = publisher_.SignedPackage(installer);
  changed[10] ^= 1;
  for (const std::string& bad : {installer, stranger.SignedPackage(installer), changed,
                                 test::Publisher::Package(installer, "not a signature")}) {
    TVerifiedInstaller verified;
    EXPECT_EQ(verified.Prepare(Write(bad), publisher_.Certificate()),
              TVerifiedInstaller::TResult::Refused);
    EXPECT_FALSE(verified.ErrorText().empty());
    EXPECT_TRUE(verified.FileName().empty());
  }
  TVerifiedInstaller missing;
  EXPECT_EQ(missing.Prepare(dir_.filePath("absent.msi").toStdString(), publisher_.Certificate()),
            TVerifiedInstaller::TResult::Refused);

  TVerifiedInstaller unknown;
  EXPECT_EQ(unknown.Prepare(Write(publisher_.SignedPackage(installer)),
                            dir_.filePath("absent.pem").toStdString()),
            TVerifiedInstaller::TResult::PublisherUnknown);
}

}  // namespace
}  // namespace qb
