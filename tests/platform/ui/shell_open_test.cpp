#include "platform/ui/shell_open.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <iterator>

#include "support/scoped_env.h"

namespace qb {
namespace {

// "xdg-open" alone on PATH: it records its argument and exits with
// FAKE_EXIT, as the desktop's opener does when it finds a program (0) or
// none (3).
class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = bin_.path().toStdString();
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$*\" > '" << bin << "/call'\npwd > '"
                                     << bin << "/cwd'\nexit ${FAKE_EXIT:-0}\n";
    QFile::setPermissions(bin_.filePath("xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    file_ = files_.filePath("Quillaby Release Notes.htm").toStdString();
    std::ofstream(file_) << "<html></html>";
  }
  std::string Call() const { return Read("call"); }
  std::string Read(const char* name) const {
    std::ifstream in(bin_.filePath(name).toStdString());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  QTemporaryDir bin_;
  QTemporaryDir files_;
  std::string file_;
  test::ScopedEnv path_{"PATH", bin_.path().toUtf8() + ":/bin:/usr/bin"};
  test::ScopedEnv exitCode_{"FAKE_EXIT", "0"};
};

// Closes the next message box and records its caption and text.
struct BoxWatcher {
  BoxWatcher() {
    QTimer::singleShot(0, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
      }
    });
  }
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

TEST_F(ShellOpenTest, OpensAnExistingFileWithItsProgram) {
  EXPECT_TRUE(ShellOpenFile(nullptr, file_));
  EXPECT_EQ(Call(), file_ + "\n");
}

TEST_F(ShellOpenTest, EveryFailureNamesTheFileInAnErrorBox) {
  const std::string missing = files_.filePath("absent.pdf").toStdString();
  const struct {
    const char* exitCode;
    std::string file;
    std::string text;
  } cases[] = {
      {"3", file_, "No program could open \"" + file_ + "\"."},
      {"4", file_, "No program could open \"" + file_ + "\"."},
      {"0", missing, "No program could open \"" + missing + "\": the file does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode);
    qputenv("FAKE_EXIT", c.exitCode);
    BoxWatcher box;
    EXPECT_FALSE(ShellOpenFile(nullptr, c.file));
    EXPECT_EQ(box.caption, QStringLiteral("EOSError"));
    EXPECT_EQ(box.text.toStdString(), c.text);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
  }
}

TEST_F(ShellOpenTest, TheFailureTextComesBackInPlaceOfABox) {
  const std::string folder = files_.path().toStdString();
  EXPECT_EQ(ShellOpenFileError(file_, folder), "");
  EXPECT_EQ(Read("cwd"), folder + "\n");
  qputenv("FAKE_EXIT", "3");
  EXPECT_EQ(ShellOpenFileError(file_, folder), "No program could open \"" + file_ + "\".");
}

}  // namespace
}  // namespace qb
