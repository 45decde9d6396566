#include "platform/ui/shell_execute.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <memory>

#include "support/scoped_env.h"

namespace qb {
namespace {

// "xdg-open" alone on PATH, exiting with FAKE_EXIT after recording its
// working folder and arguments.
class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = bin_.path().toStdString();
    std::ofstream(bin + "/xdg-open")
        << "#!/bin/sh\necho \"$(pwd)|$*\" > '" << bin << "/call'\nexit ${FAKE_EXIT:-0}\n";
    QFile::setPermissions(bin_.filePath("xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path_ = std::make_unique<test::ScopedEnv>("PATH",
                                              QByteArray::fromStdString(bin + ":/bin:/usr/bin"));
    file_ = files_.filePath("package.msi").toStdString();
    std::ofstream(file_) << "package";
  }
  void TearDown() override { path_.reset(); }
  std::string Call() const {
    std::ifstream in(bin_.filePath("call").toStdString());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  QTemporaryDir bin_;
  QTemporaryDir files_;
  std::string file_;
  std::unique_ptr<test::ScopedEnv> path_;
  test::ScopedEnv exitCode_{"FAKE_EXIT", "0"};
};

TEST_F(ShellExecuteTest, HandsTheFileOverAndMapsTheOutcome) {
  EXPECT_EQ(ShellExecute("open", file_, files_.path().toStdString()), SE_STARTED);
  EXPECT_EQ(Call(), files_.path().toStdString() + "|" + file_ + "\n");

  for (auto [exitCode, result] :
       {std::pair{"2", SE_ERR_FNF}, std::pair{"3", SE_ERR_NOASSOC},
        std::pair{"4", SE_ERR_ACCESSDENIED}, std::pair{"1", SE_ERR_NOASSOC}}) {
    qputenv("FAKE_EXIT", exitCode);
    EXPECT_EQ(ShellExecute("runas", file_, files_.path().toStdString()), result) << exitCode;
  }
}

TEST_F(ShellExecuteTest, FailsBeforeStartingWhatCannotBeOpened) {
  EXPECT_EQ(ShellExecute("open", files_.filePath("absent.msi").toStdString(), ""), SE_ERR_FNF);
  QFile::setPermissions(QString::fromStdString(file_), QFile::WriteOwner);
  if (!QFile(QString::fromStdString(file_)).open(QIODevice::ReadOnly)) {
    EXPECT_EQ(ShellExecute("open", file_, ""), SE_ERR_ACCESSDENIED);
  }
  QFile::setPermissions(QString::fromStdString(file_), QFile::ReadOwner | QFile::WriteOwner);
  QFile::remove(bin_.filePath("xdg-open"));
  EXPECT_EQ(ShellExecute("open", file_, ""), SE_ERR_NOASSOC);
  EXPECT_TRUE(Call().empty());
}

}  // namespace
}  // namespace qb
