/*
 * Builds the sample report at two sizes, runs Prepare and checks the result from two sides: the
 * trace that the bands' BeforePrint handlers fill while printing, and the text items left on the
 * finished pages. The trace proves the order of the bands, the page texts prove what the
 * expressions computed. Prepare has to run first, since both are read after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report/quick_rep.h"
#include "report_fixture.h"

namespace qb::test {
namespace {

// Matches whole strings, so "100" is not counted inside "Total 100".
int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(ReportEngine, SampleReportBandOrderGroupsAndSums) {
  auto s = MakeSampleReport(2, 2);
  s->rep->Prepare();
  ASSERT_NE(s->rep->QRPrinter(), nullptr);
  const TQRPageList& pages = s->rep->QRPrinter()->Pages();
  ASSERT_EQ(pages.PageCount(), 1);
  const std::vector<std::string> expected = {"PageHeader",       "Title",
                                             "GroupHeader",      "Detail:Family1",
                                             "Child:Family1-C1", "Child:Family1-C2",
                                             "Detail:Family2",   "Child:Family2-C1",
                                             "Child:Family2-C2", "GroupFooter",
                                             "GroupHeader",      "Detail:Family3",
                                             "Child:Family3-C1", "Child:Family3-C2",
                                             "Detail:Family4",   "Child:Family4-C1",
                                             "Child:Family4-C2", "GroupFooter",
                                             "Summary",          "PageFooter"};
  EXPECT_EQ(s->trace, expected);
  const std::vector<std::string> texts = PageTexts(pages.GetPage(1));
  // Running sums in the detail, group sums reset after each footer, grand total.
  const std::vector<std::string> wanted = {
      "FAMILY LIST", "Sample Families", "Site 1", "Family1", "10", "Family1-C1", "Family2",
      "30",          "Families: 2",     "Site 2", "Family3", "60", "Family4",    "100",
      "Total 100",   "Page 1 of 1"};
  // A lower bound is enough here, since "30" is printed twice; exact counts follow below.
  for (const std::string& w : wanted)
    EXPECT_GE(Count(texts, w), 1) << w;
  // Group 1 sums 10+20, group 2 sums 30+40.
  EXPECT_EQ(Count(texts, "30"), 2);  // running sum of Family2 and footer sum of group 1
  EXPECT_EQ(Count(texts, "70"), 1);  // footer sum of group 2
}

TEST(ReportEngine, PagesBreakWithHeadersFootersAndPageCount) {
  // Eighty families with balances of ten times their number: 10 * 80 * 81 / 2 = 32400, the total
  // expected on the last page.
  auto s = MakeSampleReport(40, 3);
  s->rep->Prepare();
  const TQRPageList& pages = s->rep->QRPrinter()->Pages();
  ASSERT_GT(pages.PageCount(), 3);
  const int n = pages.PageCount();
  EXPECT_EQ(Count(s->trace, "PageHeader"), n);
  EXPECT_EQ(Count(s->trace, "PageFooter"), n);
  EXPECT_EQ(Count(s->trace, "Title"), 1);
  EXPECT_EQ(Count(s->trace, "Summary"), 1);
  for (int p = 1; p <= n; ++p) {
    const std::string text = PageText(pages.GetPage(p));
    EXPECT_NE(text.find("FAMILY LIST"), std::string::npos) << p;
    EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(n)),
              std::string::npos)
        << p;
    // Every text item lies inside the paper.
    for (const TQRPageItem& item : pages.GetPage(p).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item)) {
        EXPECT_LE(t->Rect.bottom(), pages.GetPage(p).Height) << t->Text;
      }
    }
  }
  EXPECT_NE(PageText(pages.GetPage(n)).find("Total 32400"), std::string::npos);
  // The summary prints once, after the last group, so its text must not reach page 1.
  EXPECT_EQ(PageText(pages.GetPage(1)).find("Total"), std::string::npos);
}

}  // namespace
}  // namespace qb::test
