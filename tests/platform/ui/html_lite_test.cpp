#include "platform/ui/html_lite.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QtTest/QTest>

namespace qb {
namespace {

// The blocks as text: L(runs) for a line, T<width>{rows} for a table, rows
// apart by " | ", cells by " ; ", a spanning cell marked [2]; a run is its
// text, then /b when bold, its colour when not black and @face when it has one.
std::string Dump(const std::vector<THtmlBlock>& blocks) {
  const auto runs = [](const std::vector<THtmlRun>& list) {
    std::string out;
    for (const THtmlRun& run : list) {
      out += (out.empty() ? "" : "+") + run.Text.toStdString();
      out += run.Bold ? "/b" : "";
      out += run.Colour == QColor(Qt::black) ? "" : "/" + run.Colour.name().toStdString();
      out += run.Face.isEmpty() ? "" : "@" + run.Face.toStdString();
    }
    return out;
  };
  std::string out;
  for (const THtmlBlock& block : blocks) {
    if (!block.IsTable) {
      out += "L(" + runs(block.Line) + ")";
      continue;
    }
    out += "T" + std::to_string(block.TableWidth) + "{";
    for (size_t r = 0; r < block.Rows.size(); ++r) {
      out += r > 0 ? " | " : "";
      for (size_t c = 0; c < block.Rows[r].size(); ++c) {
        const THtmlCell& cell = block.Rows[r][c];
        out += (c > 0 ? " ; " : "") + std::string(cell.SpansColumns ? "[2]" : "") + runs(cell.Runs);
      }
    }
    out += "}";
  }
  return out;
}

TEST(ParseHtmlLite, ReadsThePageSubset) {
  struct Case {
    const char* html;
    const char* blocks;
  };
  const Case cases[] = {
      {"", ""},
      {"  \r\n ", ""},
      {"<HTML><HEAD><TITLE>Contact Detail</TITLE></HEAD><BODY>one<br>two\r\n</BODY></HTML>",
       "L(one)L(two)"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &#65;&#233; &bogus; & x",
       "L(a & b <c> \"d\" A\xC3\xA9 &bogus; & x)"},
      {"<p>x<blink>y</blink>  <img src=\"a.png\">z</P>", "L(xy z)"},
      {"<font color=\"red\">r<font size=\"2\">s</font></font>t<b> u</b>", "L(rs/#ff0000+t+ u/b)"},
      {"<font face=\"Arial\">a<font color=\"red\">b<font face=\"Tahoma\">c</font></font></font>d",
       "L(a@Arial+b/#ff0000@Arial+c/#ff0000@Tahoma+d)"},
      {"<br><table border=\"0\" width=\"300\" id=\"AutoNumber1\"><tr><td colspan=\"2\"><font "
       "size=\"2\" face=\"Arial\" color=\"#007F00\"><b>Bob &amp; Co</b></font></td></tr>\r\n<tr "
       "valign=\"top\"><td><b><font size=\"2\">Home  Phone</font></b></td><td><font "
       "size=\"2\"> 02\r\n5550 </font></td></tr>\r\n</TABLE><br>",
       "L()T300{[2]Bob & Co/b/#007f00@Arial | Home Phone/b ; 02 5550}L()"},
      {"<TABLE><TR><TD>a</td>stray<TD>b</TD></TR></table>after", "T0{a ; b}L(after)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(Dump(ParseHtmlLite(c.html)), c.blocks);
  }
}

TEST(BrokenWord, PiecesAsLongAsFitAndOneCharacterAtLeast) {
  const QFontMetrics metrics(QApplication::font());
  const int threeM = metrics.horizontalAdvance(QStringLiteral("MMM"));
  struct Case {
    const char* word;
    int width;
    std::vector<const char*> pieces;
  };
  const Case cases[] = {
      {"Mon", threeM, {"Mon"}},
      {"MMMMMMMMMM", threeM, {"MMM", "MMM", "MMM", "M"}},
      {"MMMMMM", threeM, {"MMM", "MMM"}},
      {"abc", 1, {"a", "b", "c"}},
      {"M", 1, {"M"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::vector<QString> expected;
    for (const char* piece : c.pieces) {
      expected.push_back(QString::fromUtf8(piece));
    }
    EXPECT_EQ(BrokenWord(metrics, QString::fromUtf8(c.word), c.width), expected);
  }
}

std::string ContactsPage(int rows, const std::string& detail) {
  std::string html =
      "<br><table width=\"1000\"><tr><td colspan=\"2\"><font color=\"#007F00\"><b>Heading</b>"
      "</font></td></tr>";
  for (int i = 0; i < rows; ++i) {
    html += "<tr valign=\"top\"><td><b>Line " + std::to_string(i) + "</b></td><td>" + detail +
            "</td></tr>";
  }
  return html + "</TABLE><br>";
}

int GreenPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      count += pixel.green() > 60 && pixel.red() < pixel.green() - 40 &&
               pixel.blue() < pixel.green() - 40;
    }
  }
  return count;
}

TEST(HtmlLite, ATallPageScrollsAndResizingRewrapsTheText) {
  THtmlLite view;
  view.resize(300, 120);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.LoadFromString(ContactsPage(20, "short"));
  EXPECT_EQ(view.LoadCount(), 1);
  QScrollBar* bar = view.verticalScrollBar();
  ASSERT_GT(view.ContentHeight(), view.viewport()->height());
  EXPECT_EQ(bar->maximum(), view.ContentHeight() - view.viewport()->height());

  // The green heading is painted at the top and scrolls out of sight.
  const QImage top = view.viewport()->grab().toImage();
  EXPECT_GT(GreenPixels(top), 0);
  bar->setValue(bar->maximum());
  const QImage bottom = view.viewport()->grab().toImage();
  EXPECT_EQ(GreenPixels(bottom), 0);
  EXPECT_NE(top, bottom);

  // A long detail takes more lines in a narrower view, and as many again
  // when the width comes back.
  view.LoadFromString(ContactsPage(1, "Mon Wed and Fri after three, collected by her aunt"));
  const int wide = view.ContentHeight();
  EXPECT_EQ(bar->maximum(), 0);
  view.resize(120, 120);
  const int narrow = view.ContentHeight();
  EXPECT_GT(narrow, wide);
  view.resize(300, 120);
  EXPECT_EQ(view.ContentHeight(), wide);
  EXPECT_EQ(view.PlainText().toStdString(),
            "\nHeading\nLine 0\nMon Wed and Fri after three, collected by her aunt\n\n");

  view.Clear();
  EXPECT_EQ(view.PlainText(), QString());
  EXPECT_EQ(view.LoadCount(), 3);
  EXPECT_EQ(bar->maximum(), 0);
}

// The widest run of columns without ink between the first and the last
// column that has some, below the top rows.
int WidestEmptyGap(const QImage& image, int fromY) {
  int gap = 0;
  int lastInked = -1;
  for (int x = 0; x < image.width(); ++x) {
    bool inked = false;
    for (int y = fromY; y < image.height() && !inked; ++y) {
      inked = image.pixelColor(x, y).lightness() < 128;
    }
    if (inked) {
      if (lastInked >= 0) {
        gap = std::max(gap, x - lastInked - 1);
      }
      lastInked = x;
    }
  }
  return gap;
}

TEST(HtmlLite, ShortTextsShareTheTableWidthAndLongOnesWrapInTheSecondColumn) {
  THtmlLite view;
  view.resize(400, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.LoadFromString(ContactsPage(1, "short"));
  const int lineHeight = (view.ContentHeight() - 8) / 3;
  // Both texts are short: the detail starts near the middle of the table.
  EXPECT_GT(WidestEmptyGap(view.viewport()->grab().toImage(), 2 * lineHeight + 4), 100);
  // A detail wider than the table leaves the first column as wide as its
  // text, so the detail wraps in the rest.
  std::string longDetail;
  for (int word = 0; word < 8; ++word) {
    longDetail += std::string(12, 'W') + " ";
  }
  view.LoadFromString(ContactsPage(1, longDetail));
  EXPECT_GT(view.ContentHeight(), 3 * lineHeight + 8);
  EXPECT_LT(WidestEmptyGap(view.viewport()->grab().toImage(), 2 * lineHeight + 4), 30);
}

}  // namespace
}  // namespace qb
