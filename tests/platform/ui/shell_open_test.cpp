#include "platform/ui/shell_open.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <fstream>

namespace qb {
namespace {

// Stands in for the desktop's handler of file URLs.
class FileOpener : public QObject {
  Q_OBJECT
 public:
  FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QList<QUrl> opened;
 public Q_SLOTS:
  void Open(const QUrl& url) { opened << url; }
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

TEST(ShellOpen, OpensAnExistingFileWithItsHandler) {
  QTemporaryDir dir;
  const std::string file = dir.path().toStdString() + "/Receipt Signature Instructions.pdf";
  std::ofstream(file) << "%PDF-1.4";
  FileOpener opener;
  EXPECT_TRUE(ShellOpenFile(nullptr, file));
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened.first().toLocalFile().toStdString(), file);
}

TEST(ShellOpen, AMissingFileIsReportedInAnErrorBox) {
  FileOpener opener;
  BoxWatcher box;
  EXPECT_FALSE(ShellOpenFile(nullptr, "/nonexistent/folder/log.htm"));
  EXPECT_TRUE(opener.opened.isEmpty());
  EXPECT_EQ(box.caption, QStringLiteral("EOSError"));
  EXPECT_EQ(box.text, QStringLiteral("The system cannot find the file specified."));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
}

}  // namespace
}  // namespace qb

#include "shell_open_test.moc"
