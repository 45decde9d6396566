#pragma once
// Page files with known text, a private temporary folder and PDF text read
// back with pdftotext.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/report/page.h"
#include "support/scoped_env.h"

namespace qb::test {

// Pages whose only text is Prefix followed by the page number.
inline void WritePageFile(const std::string& fileName, int pages,
                          const std::string& prefix = "Page ") {
  TQRPageList list;
  for (int i = 1; i <= pages; ++i) {
    TQRPage page;
    page.Width = Mm(210);
    page.Height = Mm(297);
    TQRTextItem text;
    text.Rect = QRectF(Mm(20), Mm(20), 400, 30);
    text.Text = prefix + std::to_string(i);
    page.Items.push_back(text);
    list.AddPage(page);
  }
  list.SaveToFile(fileName);
}

// The text of each page of a PDF.
inline std::vector<std::string> PdfPageTexts(const std::string& fileName) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QString::fromStdString(fileName), QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
    pages.removeLast();
  std::vector<std::string> result;
  for (const QString& page : pages)
    result.push_back(page.simplified().toStdString());
  return result;
}

// Points the temporary folder (TMPDIR) at a folder of the test's own.
class PrivateTempFolder {
 public:
  std::string Path() const { return dir_.path().toStdString(); }
  QStringList PageFiles() const {
    return QDir(dir_.path()).entryList({QStringLiteral("QRP*.tmp")}, QDir::Files);
  }

 private:
  QTemporaryDir dir_;
  ScopedEnv tmpDir_{"TMPDIR", dir_.path().toUtf8()};
};

}  // namespace qb::test
