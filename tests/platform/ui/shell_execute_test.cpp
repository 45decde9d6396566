#include "platform/ui/shell_execute.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qb {
namespace {

// "xdg-open" alone on PATH, exiting with FAKE_EXIT after recording its
// working folder and arguments.
class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string bin = bin_.path().toStdString();
    std::ofstream(bin + "/xdg-open")
        << "#!/bin/sh\necho \"$(pwd)|$*\" > '" << bin << "/call'\nexit ${FAKE_EXIT:-0}\n";
    QFile::setPermissions(bin_.filePath("xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("PATH", (bin + ":/bin:/usr/bin").c_str(), 1);
    file_ = files_.filePath("package.msi").toStdString();
    std::ofstream(file_) << "package";
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("FAKE_EXIT");
  }
  std::string Call() const {
    std::ifstream in(bin_.filePath("call").toStdString());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  QTemporaryDir bin_;
  QTemporaryDir files_;
  std::string file_;
  std::string oldPath_;
};

TEST_F(ShellExecuteTest, HandsTheFileOverAndMapsTheOutcome) {
  EXPECT_EQ(ShellExecute("open", file_, files_.path().toStdString()), SE_STARTED);
  EXPECT_EQ(Call(), files_.path().toStdString() + "|" + file_ + "\n");

  for (auto [exitCode, result] :
       {std::pair{"2", SE_ERR_FNF}, std::pair{"3", SE_ERR_NOASSOC},
        std::pair{"4", SE_ERR_ACCESSDENIED}, std::pair{"1", SE_ERR_NOASSOC}}) {
    setenv("FAKE_EXIT", exitCode, 1);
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
