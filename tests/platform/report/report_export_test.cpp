/*
 * Exports one prepared sample report to PDF, XLS, HTML, RTF and TIFF and reads the files back with
 * independent readers, so a format is judged by what other software finds in it. SetUp prepares
 * the report and Pages() hands its page list to the exporters. PDF is read with command line
 * tools, TIFF with libtiff, and the other formats with small Python scripts written to the
 * temporary directory, whose printed lines are then searched.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <tiffio.h>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/report/report_errors.h"
#include "platform/report/report_export.h"
#include "report_fixture.h"

namespace qb::test {
namespace {

// Collects standard output only; callers that want error text add 2>&1 to the command. The exit
// status is dropped when pclose runs, so a tool that is missing or fails shows up as absent text,
// and a failed popen gives an empty string.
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

// Each test gets its own directory and its own report of 80 families with two children each, so
// the grand total is 10 * (1 + ... + 80) = 32400.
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
  // Rows 0 and 1 are the column titles and the dashes under them. Columns are counted from the end
  // because a font type may contain spaces, such as "CID TrueType", while the tail is fixed: emb,
  // sub, uni and the two numbers of the object ID.
  for (int i = 2; i < rows.size(); ++i) {
    QStringList cols = rows[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_GE(cols.size(), 5);
    EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << rows[i].toStdString();
  }
}

TEST_F(ReportExport, UnwritableTargetRaisesForEveryFormat) {
  for (TQRExportFormat format : {TQRExportFormat::PDF, TQRExportFormat::XLS, TQRExportFormat::HTM,
                                 TQRExportFormat::TIF, TQRExportFormat::RTF}) {
    // The directory does not exist, so opening the file must fail whatever the format; the number
    // printed on failure tells which one it was.
    EXPECT_THROW(ExportPages(format, Pages(), "/nonexistent-dir/x.out"), EQRExportError)
        << static_cast<int>(format);
  }
}

TEST_F(ReportExport, TiffHasOnePagePerReportPage) {
  const std::string tif = File("report.tif");
  ExportToTiff(Pages(), tif, 100);
  TIFF* t = TIFFOpen(tif.c_str(), "r");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(TIFFNumberOfDirectories(t), static_cast<tdir_t>(Pages().PageCount()));
  uint32_t width = 0, height = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
  // 210 / 25.4 * 100 = 826.8 and 297 / 25.4 * 100 = 1169.3, rounded to whole pixels.
  EXPECT_EQ(width, 827u);  // A4 at 100 dpi
  EXPECT_EQ(height, 1169u);
  // The page carries ink: some pixel of the first rows of text is dark.
  std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
  ASSERT_EQ(TIFFReadRGBAImageOriented(t, width, height, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
  int dark = 0;
  for (uint32_t px : raster)
    if (TIFFGetR(px) < 100)
      ++dark;
  // Several hundred are required, so a few stray pixels on an otherwise blank page do not pass.
  EXPECT_GT(dark, 500);
  TIFFClose(t);
}

TEST_F(ReportExport, XlsCellsReadBackWithXlrd) {
  const std::string xls = File("report.xls");
  // A colon is not allowed in an Excel sheet name, so the title is expected back with an
  // underscore in its place.
  ExportToXls(Pages(), xls, "Sample: Families");
  // In xlrd cell type 1 is text and 2 is a number; repr prints the number as a float, which is why
  // the checks look for 30.0.
  const std::string script =
      "import xlrd,sys\n"
      "b=xlrd.open_workbook(sys.argv[1])\n"
      "s=b.sheet_by_index(0)\n"
      "print('SHEET', s.name)\n"
      "for r in range(s.nrows):\n"
      "  for c in range(s.ncols):\n"
      "    cell=s.cell(r,c)\n"
      "    if cell.ctype==1: print('T', r, c, cell.value)\n"
      "    elif cell.ctype==2: print('N', r, c, repr(cell.value))\n";
  const std::string py = File("read.py");
  FILE* f = std::fopen(py.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string out = RunTool("/usr/bin/python3 '" + py + "' '" + xls + "' 2>&1");
  EXPECT_NE(out.find("SHEET Sample_ Families"), std::string::npos) << out.substr(0, 400);
  EXPECT_NE(out.find(" FAMILY LIST\n"), std::string::npos) << out.substr(0, 400);
  EXPECT_NE(out.find(" Family17\n"), std::string::npos);
  EXPECT_NE(out.find(" Total 32400\n"), std::string::npos);
  // Sums are numbers, right-aligned under one another in one column.
  QRegularExpression number(QStringLiteral("N (\\d+) (\\d+) 30.0\n"));
  QRegularExpressionMatch m = number.match(QString::fromStdString(out));
  // 30 is the running sum after Family2 (10 + 20) and 60 the one after Family3; the column
  // captured for the first must also hold the second.
  ASSERT_TRUE(m.hasMatch()) << out.substr(0, 600);
  const QString column = m.captured(2);
  EXPECT_TRUE(QString::fromStdString(out).contains(QStringLiteral(" %1 60.0\n").arg(column)));
  // Family names sit in rows of their own, all in one column.
  QRegularExpression names(QStringLiteral("T \\d+ (\\d+) Family\\d+\n"));
  QSet<QString> nameColumns;
  for (auto it = names.globalMatch(QString::fromStdString(out)); it.hasNext();)
    nameColumns.insert(it.next().captured(1));
  EXPECT_EQ(nameColumns.size(), 1);
}

TEST_F(ReportExport, HtmlPagesAndTextsParseBack) {
  const std::string htm = File("report.htm");
  // The angle brackets must be escaped in the file; the parser turns them back, so the title is
  // expected unchanged.
  ExportToHtml(Pages(), htm, "Sample <Families>");
  // Text counts only directly inside a div of class t: any other start tag, and any end tag,
  // switches the flag off.
  const std::string script =
      "import sys\n"
      "from html.parser import HTMLParser\n"
      "class P(HTMLParser):\n"
      "  def __init__(s):\n"
      "    super().__init__(); s.pages=0; s.texts=[]; s.intext=False; s.title=''; s.intitle=False\n"
      "  def handle_starttag(s,t,a):\n"
      "    d=dict(a)\n"
      "    if t=='div' and d.get('class')=='page': s.pages+=1\n"
      "    s.intext = t=='div' and d.get('class')=='t'\n"
      "    s.intitle = t=='title'\n"
      "  def handle_endtag(s,t): s.intext=False; s.intitle=False\n"
      "  def handle_data(s,d):\n"
      "    if s.intext: s.texts.append(d)\n"
      "    if s.intitle: s.title+=d\n"
      "p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read())\n"
      "print('PAGES', p.pages); print('TITLE', p.title)\n"
      "for t in p.texts: print('T', t)\n";
  const std::string py = File("read_html.py");
  FILE* f = std::fopen(py.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string out = RunTool("/usr/bin/python3 '" + py + "' '" + htm + "' 2>&1");
  EXPECT_NE(out.find("PAGES " + std::to_string(Pages().PageCount()) + "\n"), std::string::npos)
      << out.substr(0, 300);
  EXPECT_NE(out.find("TITLE Sample <Families>\n"), std::string::npos);
  EXPECT_NE(out.find("T Family17\n"), std::string::npos);
  EXPECT_NE(out.find("T Page 2 of " + std::to_string(Pages().PageCount()) + "\n"),
            std::string::npos);
}

TEST_F(ReportExport, RtfSectionsAndTextsParseBack) {
  const std::string rtf = File("report.rtf");
  ExportToRtf(Pages(), rtf);
  // A failed assert on the header or the brace balance ends the script before SECTS is printed.
  // The loop takes the text between \plain and \par, turns \'hh bytes into cp1252 characters and
  // removes the backslash before literal braces and backslashes.
  const std::string script =
      "import re,sys\n"
      "s=open(sys.argv[1],'rb').read().decode('latin-1')\n"
      "assert s.startswith('{\\\\rtf1') and s.count('{')==s.count('}')\n"
      "print('SECTS', len(re.findall(r'\\\\sect\\b', s)))\n"
      "for m in re.finditer(r'\\\\plain[^ ]* (.*?)\\\\par\\}', s):\n"
      "  t=re.sub(r\"\\\\'([0-9a-f]{2})\", lambda h: bytes([int(h.group(1),16)]).decode('cp1252'), "
      "m.group(1))\n"
      "  t=re.sub(r'\\\\([{}\\\\])', r'\\1', t)\n"
      "  print('T', t)\n";
  const std::string py = File("read_rtf.py");
  FILE* f = std::fopen(py.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const std::string out = RunTool("/usr/bin/python3 '" + py + "' '" + rtf + "' 2>&1");
  // \sect divides sections, so n pages need n - 1 of them; the \b in the pattern keeps \sectd from
  // being counted.
  EXPECT_NE(out.find("SECTS " + std::to_string(Pages().PageCount() - 1) + "\n"), std::string::npos)
      << out.substr(0, 300);
  EXPECT_NE(out.find("T Family17\n"), std::string::npos);
  EXPECT_NE(out.find("T Total 32400\n"), std::string::npos);
}

}  // namespace
}  // namespace qb::test
