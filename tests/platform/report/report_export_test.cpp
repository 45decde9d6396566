#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/report/report_errors.h"
#include "platform/report/report_export.h"
#include "report_fixture.h"

namespace qb::test {
namespace {

std::string RunTool(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe)
    return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0)
    out.append(buf, n);
  return out;
}

class ReportExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    sample_ = MakeSampleReport(40, 2);
    sample_->rep->Prepare();
  }
  const TQRPageList& Pages() { return sample_->rep->QRPrinter()->Pages(); }
  std::string File(const std::string& name) {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }

  QTemporaryDir dir_;
  std::unique_ptr<SampleReport> sample_;
};

TEST_F(ReportExport, PdfTextReadsBackWithEmbeddedFonts) {
  const std::string pdf = File("report.pdf");
  ExportToPdf(Pages(), pdf, "Sample Families");
  const int n = Pages().PageCount();
  const std::string info = RunTool("pdfinfo '" + pdf + "'");
  QRegularExpressionMatch pagesLine =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromStdString(info));
  ASSERT_TRUE(pagesLine.hasMatch()) << info;
  EXPECT_EQ(pagesLine.captured(1).toInt(), n);
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("FAMILY LIST"), std::string::npos);
  EXPECT_NE(text.find("Family17"), std::string::npos);
  EXPECT_NE(text.find("Page 2 of " + std::to_string(n)), std::string::npos);
  EXPECT_NE(text.find("Total 32400"), std::string::npos);
  const std::string fonts = RunTool("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  // Every font is embedded: the "emb" column, fifth from the end of a row.
  QStringList rows = QString::fromStdString(fonts).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_GT(rows.size(), 2);
  for (int i = 2; i < rows.size(); ++i) {
    QStringList cols = rows[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(cols.size(), 5);
    EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << rows[i].toStdString();
  }
}

TEST_F(ReportExport, UnwritableTargetRaises) {
  EXPECT_THROW(ExportToPdf(Pages(), "/nonexistent-dir/x.pdf"), EQRExportError);
}

}  // namespace
}  // namespace qb::test
