#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "server/service_records.h"
#include "shell/upgrade/download_thread.h"
#include "shell/upgrade/upgrade_test_support.h"
#include "shell/upgrade/version_threads.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

constexpr char kVersion[] = "9.0.0.0";

class UpgradeThreadsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    package_ = test::PatternBytes(5000);
    Publish(package_);
  }

  void Publish(const std::string& bytes, const std::string& version = kVersion) {
    const std::string source = dir_.filePath("source").toStdString();
    test::WriteBytes(source, bytes);
    Server().Packages().Publish(source, version);
  }

  std::unique_ptr<TDownloadThread> Download(int64_t size, bool resume) {
    auto thread = std::make_unique<TDownloadThread>(Gateway());
    thread->FileName = target_;
    thread->Version = kVersion;
    thread->Size = size;
    thread->Resume = resume;
    thread->Start();
    return thread;
  }

  static void Finish(TUpgradeThread& thread) {
    ASSERT_TRUE(thread.wait(QDeadlineTimer(20000)));
    EXPECT_FALSE(thread.Failed) << thread.ErrorText;
  }

  QTemporaryDir dir_;
  std::string target_ = dir_.filePath("quillaby.msi").toStdString();
  std::string package_;
};

TEST_F(UpgradeThreadsTest, DownloadsThePackageChunkByChunk) {
  auto thread = Download(static_cast<int64_t>(package_.size()), false);
  Finish(*thread);
  EXPECT_EQ(thread->BytesDone, 5000);
  EXPECT_TRUE(thread->RanToEnd);
  EXPECT_EQ(test::ReadBytes(target_), package_);
}

TEST_F(UpgradeThreadsTest, StopsWithinASecondInTheBackoffAndResumesLater) {
  // The server has fewer chunks than the size asks for: the thread waits
  // for the missing one with its ordinary long back-off.
  auto stuck = Download(static_cast<int64_t>(package_.size()) + 1024, false);
  ASSERT_TRUE(RunLoopUntil(
      [&] { return QFileInfo(QString::fromStdString(target_)).size() == 5000; }, 10000));
  RunLoopFor(100);
  QElapsedTimer clock;
  clock.start();
  stuck->Terminate();
  ASSERT_TRUE(stuck->wait(QDeadlineTimer(1000)));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_FALSE(stuck->Failed);
  EXPECT_FALSE(stuck->RanToEnd);

  // A later run finds a short last chunk (an interrupted write) and fetches
  // it whole.
  test::WriteBytes(target_, package_.substr(0, 3000));
  auto resumed = Download(static_cast<int64_t>(package_.size()), true);
  Finish(*resumed);
  EXPECT_EQ(resumed->BytesDone, 5000);
  EXPECT_EQ(test::ReadBytes(target_), package_);
}

TEST_F(UpgradeThreadsTest, AsksAgainForAChunkAfterTheBackoff) {
  const std::string longer = package_ + test::PatternBytes(1500, 3);
  // Only the first four chunks are there yet.
  Publish(longer.substr(0, 4096));
  auto thread = std::make_unique<TDownloadThread>(Gateway());
  thread->FileName = target_;
  thread->Version = kVersion;
  thread->Size = static_cast<int64_t>(longer.size());
  std::atomic<int> waits{0};
  thread->BackoffSeconds = [&waits] {
    ++waits;
    return 1;
  };
  thread->Start();
  ASSERT_TRUE(RunLoopUntil([&] { return waits.load() > 0; }, 10000));
  Publish(longer);
  Finish(*thread);
  EXPECT_GE(waits.load(), 1);
  EXPECT_TRUE(thread->RanToEnd);
  EXPECT_EQ(thread->BytesDone, static_cast<int64_t>(longer.size()));
  EXPECT_EQ(test::ReadBytes(target_), longer);
}

TEST_F(UpgradeThreadsTest, ReportsAFailureWithItsText) {
  auto thread = std::make_unique<TDownloadThread>(Gateway());
  thread->FileName = target_;
  thread->Version = "8.0.0.0";  // not offered
  thread->Size = 5000;
  thread->Start();
  ASSERT_TRUE(thread->wait(QDeadlineTimer(10000)));
  EXPECT_TRUE(thread->Failed);
  EXPECT_NE(thread->ErrorText.find("8.0.0.0"), std::string::npos) << thread->ErrorText;

  auto missing = std::make_unique<TDownloadThread>(Gateway());
  missing->FileName = dir_.filePath("no/such/folder/quillaby.msi").toStdString();
  missing->Version = kVersion;
  missing->Size = 5000;
  missing->Resume = true;
  missing->Start();
  ASSERT_TRUE(missing->wait(QDeadlineTimer(10000)));
  EXPECT_TRUE(missing->Failed);
  EXPECT_FALSE(missing->ErrorText.empty());
}

TEST_F(UpgradeThreadsTest, VersionThreadsReadTheServerAndCutLongVersions) {
  Server().Packages().SetDownloadedServerVersion("12.34.56.78");
  auto server = std::make_unique<TGetServerVersionThread>(Gateway());
  bool handled = false;
  server->OnTerminate = [&] { handled = true; };
  server->Start();
  ASSERT_TRUE(RunLoopUntil([&] { return handled; }));
  EXPECT_FALSE(server->Failed) << server->ErrorText;
  EXPECT_EQ(server->ServerVersion, kDataServerVersion);
  EXPECT_EQ(server->DownloadedServerVersion, "12.34.56");

  Publish(package_, "10.20.30.40");
  auto available = std::make_unique<TGetAvailableVersThread>(Gateway());
  available->Start();
  Finish(*available);
  EXPECT_EQ(available->Details.Version, "10.20.30");
  EXPECT_EQ(available->Details.Size, 5000);

  Server().Stop();
  auto noServer = std::make_unique<TGetServerVersionThread>(Gateway());
  auto noDownloader = std::make_unique<TGetAvailableVersThread>(Gateway());
  noServer->Start();
  noDownloader->Start();
  for (TUpgradeThread* thread : {static_cast<TUpgradeThread*>(noServer.get()),
                                 static_cast<TUpgradeThread*>(noDownloader.get())}) {
    ASSERT_TRUE(thread->wait(QDeadlineTimer(20000)));
    EXPECT_TRUE(thread->Failed);
    EXPECT_FALSE(thread->ErrorText.empty());
  }
}

TEST_F(UpgradeThreadsTest, FreesItselfAfterItsHandlerWhenAsked) {
  auto* thread = new TGetServerVersionThread(Gateway());
  QPointer<QThread> alive(thread);
  bool handled = false;
  thread->FreeOnTerminate = true;
  thread->OnTerminate = [&] { handled = true; };
  thread->Start();
  ASSERT_TRUE(RunLoopUntil([&] { return handled && alive.isNull(); }));
}

}  // namespace
}  // namespace qb
