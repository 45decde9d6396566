/*
 * Checks where the report engine puts things: page breaks, headers and footers, groups, child
 * bands, sub-details and linked bands, and what expressions print. Roll feeds rows through
 * OnNeedData and Grouped through a data set; the remaining tests build their own reports. Band
 * heights are round numbers, so page breaks can be worked out against the 1046.9 units an A4 page
 * leaves between its margins. Several tests change an option and call Prepare again on the same
 * report, which has to start afresh each time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report/memory_data_source.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_errors.h"
#include "report_fixture.h"

namespace qb::test {
namespace {

// Compares whole texts, so "Page 1" does not match "Page 10".
int CountText(const TQRPage& page, const std::string& text) {
  auto texts = PageTexts(page);
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

bool Has(const TQRPage& page, const std::string& text) {
  return CountText(page, text) > 0;
}

// A roll-like need-data report: TotalRows rows of 20 units, the first page
// learns how many rows fitted, the page header's totals print on page 1 only.
struct Roll {
  TQuickRep rep;
  int rowIndex = 0;
  int totalRows = 0;
  // Rows that fitted on page 1, set when that page ends; stays 0 for a report without rows.
  int learned = 0;
  TQRLabel* name = nullptr;
  TQRLabel* totals = nullptr;

  // The handlers capture this, so a Roll must stay where it was constructed; do not copy or move
  // it.
  explicit Roll(int rows) : totalRows(rows) {
    rep.Options.LastPageFooter = true;
    // Without this a second Prepare would find the rows already used up.
    rep.BeforePrint = [this](TQuickRep&, bool&) { rowIndex = 0; };
    rep.OnNeedData = [this](TQuickRep&, bool& more) {
      more = rowIndex < totalRows;
      if (more) {
        name->Caption = "Row" + std::to_string(rowIndex + 1);
        name->Enabled = rowIndex < 5;  // five named rows, then blank ones
      }
      ++rowIndex;
    };
    rep.OnEndPage = [this](TQuickRep& r) {
      // When page 1 ends, one request is ahead of the printed rows: either the row that did not
      // fit or the refused one after the last. With 68 rows that is 49 requests, giving 48; with
      // 10 rows it is 11, giving 10.
      if (r.PageNumber() == 1 && rowIndex > 1)
        learned = rowIndex - 1;
    };
    auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 60);
    totals = header->Add<TQRLabel>("lblTotal", 0, 30, 100, 17);
    totals->Caption = "TOTAL:";
    header->BeforePrint = [this](TQRCustomBand&, bool&) {
      // Decided anew whenever the header prints; PageNumber already gives the page being started.
      totals->Enabled = rep.PageNumber() == 1;
    };
    auto* page = header->Add<TQRExpr>("QRExpr1", 500, 0, 100, 17);
    page->Expression = "'Page ' + PAGENUMBER";
    auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
    name = detail->Add<TQRLabel>("lblChildName", 0, 0, 200, 17);
    auto* ruling = detail->Add<TQRShape>("shpLine", 0, 19, 700, 1);
    ruling->Shape = TQRShapeType::qrsHorLine;
    auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
    footer->Add<TQRSysData>("sysPrinted", 0, 0, 200, 17)->Text = "Printed ";
  }
};

TEST(ReportLayout, NeedDataRowsFillPagesAndEndPageLearnsRowsPerPage) {
  Roll roll(68);
  roll.rep.Prepare();
  const TQRPageList& pages = roll.rep.QRPrinter()->Pages();
  // A4 less 20 mm margins, 60 header, 20 footer: (1046.9 - 80) / 20 = 48 rows.
  ASSERT_EQ(pages.PageCount(), 2);
  EXPECT_EQ(roll.learned, 48);
  EXPECT_EQ(roll.rowIndex, 69);  // the last request answered "no more"
  EXPECT_TRUE(Has(pages.GetPage(1), "TOTAL:"));
  EXPECT_FALSE(Has(pages.GetPage(2), "TOTAL:"));
  EXPECT_TRUE(Has(pages.GetPage(2), "Page 2"));
  EXPECT_TRUE(Has(pages.GetPage(1), "Row5"));
  EXPECT_FALSE(Has(pages.GetPage(1), "Row6"));  // blank rows print no name
  // Each detail row draws one horizontal line, so counting lines counts the blank rows too: 68 -
  // 48 = 20.
  int lines = 0;
  for (const TQRPageItem& item : pages.GetPage(2).Items)
    lines += std::holds_alternative<TQRLineItem>(item);
  EXPECT_EQ(lines, 20);  // ruling of the 20 rows on page 2
  // Each Prepare is a new run: the report's BeforePrint restarts the rows.
  roll.rep.Prepare();
  EXPECT_EQ(roll.rep.QRPrinter()->PageCount(), 2);
  // One page only: the learned value is every row.
  Roll small(10);
  small.rep.Prepare();
  EXPECT_EQ(small.rep.QRPrinter()->PageCount(), 1);
  EXPECT_EQ(small.learned, 10);
}

TEST(ReportLayout, PrintIfEmptyAndFirstAndLastPageOptions) {
  Roll none(0);
  none.rep.Prepare();
  // PrintIfEmpty has not been touched yet, so a report without rows still prints a page with its
  // header.
  ASSERT_EQ(none.rep.QRPrinter()->PageCount(), 1);
  EXPECT_TRUE(Has(none.rep.QRPrinter()->Pages().GetPage(1), "Page 1"));
  none.rep.PrintIfEmpty = false;
  none.rep.Prepare();
  EXPECT_EQ(none.rep.QRPrinter()->PageCount(), 0);

  // Even if the dropped header leaves its 60 units to the rows, page 1 holds at most 52 of them
  // (1046.9 / 20), so 60 rows need a second page.
  Roll roll(60);
  roll.rep.Options.FirstPageHeader = false;
  roll.rep.Options.LastPageFooter = false;
  roll.rep.Prepare();
  const TQRPageList& pages = roll.rep.QRPrinter()->Pages();
  ASSERT_EQ(pages.PageCount(), 2);
  EXPECT_FALSE(Has(pages.GetPage(1), "Page 1"));
  EXPECT_TRUE(Has(pages.GetPage(2), "Page 2"));
  auto printed = [](const TQRPage& p) {
    for (const std::string& t : PageTexts(p))
      if (t.rfind("Printed ", 0) == 0)
        return true;
    return false;
  };
  EXPECT_TRUE(printed(pages.GetPage(1)));
  EXPECT_FALSE(printed(pages.GetPage(2)));
}

// Rows with a group per Kind; the group's header can force a new page and
// be reprinted on continuation pages.
struct Grouped {
  // Declared before rep and therefore destroyed after it, since rep is given a pointer to it.
  TQRMemoryDataSource data{"ds", {"Kind", "Item"}};
  TQuickRep rep;
  TQRGroup* group;
  TQRCustomBand* footer;
  TQRBand* detail;
  std::vector<std::string> trace;

  // Each pair is a kind and its number of items: {2, 12} appends items 1 to 12 of kind 2. The
  // detail handler captures this, so the object must not be copied or moved.
  explicit Grouped(const std::vector<std::pair<int, int>>& kindsAndCounts) {
    for (auto [kind, count] : kindsAndCounts)
      for (int i = 1; i <= count; ++i)
        data.AppendRow({Variant(kind), Variant(i)});
    rep.DataSet = &data;
    group = rep.AddGroup("QRGroup1", 30, "Kind");
    group->Add<TQRExpr>("exprKind", 0, 0, 200, 17)->Expression = "'Kind ' + Kind";
    footer = group->AddFooterBand("GroupFooterBand1", 20);
    auto* count = footer->Add<TQRExpr>("exprCount", 0, 0, 200, 17);
    count->Expression = "'Count ' + COUNT";
    count->ResetAfterPrint = true;
    detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 100);
    detail->Add<TQRExpr>("exprItem", 0, 0, 200, 17)->Expression = "'Item ' + Kind + '.' + Item";
    detail->BeforePrint = [this](TQRCustomBand&, bool&) {
      trace.push_back(std::to_string(rep.PageNumber()) + ":" + data.DisplayText("Kind") + "." +
                      data.DisplayText("Item"));
    };
  }
};

TEST(ReportLayout, GroupForceNewPageReprintAndCounts) {
  Grouped g({{1, 2}, {2, 12}, {3, 1}});
  g.group->ForceNewPage = true;
  g.group->ReprintOnNewPage = true;
  // Page 2 has room for the 30 unit header and ten rows of 100 (1030 of 1046.9), which leaves two
  // rows and the footer for page 3.
  g.rep.Prepare();
  const TQRPageList& pages = g.rep.QRPrinter()->Pages();
  // Kind 1 on page 1; kind 2 starts page 2 and runs over to page 3 where its
  // header is printed again; kind 3 starts page 4.
  ASSERT_EQ(pages.PageCount(), 4);
  EXPECT_TRUE(Has(pages.GetPage(1), "Count 2"));
  EXPECT_TRUE(Has(pages.GetPage(2), "Kind 2"));
  EXPECT_TRUE(Has(pages.GetPage(3), "Kind 2"));
  EXPECT_TRUE(Has(pages.GetPage(3), "Count 12"));
  EXPECT_TRUE(Has(pages.GetPage(4), "Kind 3"));
  EXPECT_TRUE(Has(pages.GetPage(4), "Count 1"));
  EXPECT_FALSE(Has(pages.GetPage(4), "Kind 2"));

  // Switched off at run time: groups follow one another on the same page.
  g.group->ForceNewPage = false;
  g.group->ReprintOnNewPage = false;
  g.rep.Prepare();
  // Kind 1 takes 30 + 200 + 20 = 250, the next header 30, and seven more rows reach 980, so rows 8
  // to 12 of kind 2 move to page 2, without a header.
  EXPECT_EQ(g.rep.QRPrinter()->PageCount(), 2);
  EXPECT_FALSE(Has(g.rep.QRPrinter()->Pages().GetPage(2), "Kind 2"));
  // A disabled group neither breaks nor prints.
  g.group->Enabled = false;
  g.rep.Prepare();
  EXPECT_EQ(PageText(g.rep.QRPrinter()->Pages().GetPage(1)).find("Kind "), std::string::npos);
}

TEST(ReportLayout, NewPageAfterAFooterAndSkippedRows) {
  Grouped g({{1, 2}, {2, 2}});
  // Also asks for a new page after the last footer; such a request must not produce a page when
  // nothing follows it.
  g.footer->AfterPrint = [&g](TQRCustomBand&, bool) { g.rep.NewPage(); };
  // Replaces the handler set in Grouped. Clearing print drops the band for item 2, but the row has
  // been read and still goes into COUNT.
  g.detail->BeforePrint = [&g](TQRCustomBand&, bool& print) {
    print = g.data.FieldValue("Item").AsInteger() != 2;
  };
  g.rep.Prepare();
  const TQRPageList& pages = g.rep.QRPrinter()->Pages();
  ASSERT_EQ(pages.PageCount(), 2);  // no blank page after the last footer
  EXPECT_TRUE(Has(pages.GetPage(1), "Item 1.1"));
  EXPECT_FALSE(Has(pages.GetPage(1), "Item 1.2"));
  EXPECT_TRUE(Has(pages.GetPage(1), "Count 2"));  // skipped rows still count
  EXPECT_TRUE(Has(pages.GetPage(2), "Kind 2"));
}

TEST(ReportLayout, ChildBandsSubDetailsWhenEmptyStretchAndLinkedBands) {
  TQRMemoryDataSource master("adodsParents", {"ParentID", "Note"});
  master.AppendRow({Variant(1), Variant("one line")});
  master.AppendRow({Variant(2), Variant("")});
  TQRMemoryDataSource none("adodsContacts", {"ContactName"});
  TQuickRep rep;
  rep.DataSet = &master;
  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  detail->Add<TQRExpr>("exprID", 0, 0, 100, 17)->Expression = "'Family ' + adodsParents.ParentID";
  auto* child = detail->AddChildBand("ChildBand1", 20);
  auto* memo = child->Add<TQRMemo>("mmoNote", 0, 0, 80, 17);
  memo->AutoStretch = true;
  memo->WordWrap = true;
  // The text set here decides how far the memo stretches, so it has to be in place before the band
  // prints. The empty note of parent 2 skips the band altogether.
  child->BeforePrint = [&](TQRCustomBand&, bool& print) {
    const std::string note = master.DisplayText("Note");
    print = !note.empty();
    memo->Lines = {note + " and a second sentence that needs wrapping"};
  };
  auto* sub = rep.AddSubDetail("QRSubDetail1", 20);
  sub->DataSet = &none;
  sub->AddHeaderBand("SubHeader", 20)->Add<TQRLabel>("lblContacts", 0, 0, 100, 17)->Caption =
      "Contacts:";
  sub->AddFooterBand("SubFooter", 20)->Add<TQRLabel>("lblEnd", 0, 0, 100, 17)->Caption = "end";
  rep.Prepare();
  const TQRPage& page = rep.QRPrinter()->Pages().GetPage(1);
  EXPECT_EQ(CountText(page, "Contacts:"), 0);  // empty sub-detail prints nothing
  // The memo wraps at its 80 units: one text item per line.
  EXPECT_EQ(CountText(page, "one line and"), 1);
  EXPECT_EQ(CountText(page, "wrapping"), 1);
  EXPECT_EQ(CountText(page, "Family 2"), 1);

  // The wrapped memo made its band taller: family 2 starts below all its lines.
  double memoBottom = 0, family2Top = 0;
  for (const TQRPageItem& item : page.Items) {
    const auto* t = std::get_if<TQRTextItem>(&item);
    if (!t)
      continue;
    // Once the family texts are set apart only the memo's lines are left, since the empty
    // sub-detail printed nothing.
    if (t->Text == "Family 2")
      family2Top = t->Rect.top();
    else if (t->Text.rfind("Family", 0) != 0)
      memoBottom = std::max(memoBottom, t->Rect.bottom());
  }
  // The top margin of 10 mm, the 20 unit detail band and the child band at its design height of
  // 20: the memo must reach below all three.
  EXPECT_GT(memoBottom, Mm(10) + 20 + 20);
  EXPECT_GE(family2Top, memoBottom - 0.01);

  sub->PrintIfEmpty = true;
  rep.Prepare();
  // With PrintIfEmpty the header and footer print once for each of the two parents, though there
  // are no contacts.
  EXPECT_EQ(CountText(rep.QRPrinter()->Pages().GetPage(1), "Contacts:"), 2);
  EXPECT_EQ(CountText(rep.QRPrinter()->Pages().GetPage(1), "end"), 2);
}

TEST(ReportLayout, LinkedBandMovesToTheNextPageWithItsPartner) {
  TQuickRep rep;
  int rows = 0;
  rep.OnNeedData = [&](TQuickRep&, bool& more) { more = ++rows <= 1; };
  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 900);
  detail->Add<TQRLabel>("lblBig", 0, 0, 100, 17)->Caption = "big";
  auto* message = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 50);
  message->Add<TQRLabel>("lblMessage", 0, 0, 100, 17)->Caption = "message";
  auto* slip = message->AddChildBand("ChildBand1", 150);
  slip->Add<TQRLabel>("lblSlip", 0, 0, 100, 17)->Caption = "slip";
  // 900 + 50 = 950 fits on page 1, but the child's 150 would reach 1100, past 1046.9, so the slip
  // moves on alone.
  rep.Prepare();
  ASSERT_EQ(rep.QRPrinter()->PageCount(), 2);
  EXPECT_TRUE(Has(rep.QRPrinter()->Pages().GetPage(1), "message"));
  EXPECT_TRUE(Has(rep.QRPrinter()->Pages().GetPage(2), "slip"));
  // This report has no BeforePrint to restart the counter; left as it is, the next run would get
  // no row at all.
  rows = 0;
  // Linked, the two bands need 200 units together while only 146.9 are left below the detail, so
  // both move.
  message->LinkBand = slip;
  rep.Prepare();
  ASSERT_EQ(rep.QRPrinter()->PageCount(), 2);
  EXPECT_TRUE(Has(rep.QRPrinter()->Pages().GetPage(2), "message"));
  EXPECT_TRUE(Has(rep.QRPrinter()->Pages().GetPage(2), "slip"));
}

TEST(ReportLayout, ExpressionsAndTheirErrors) {
  TQRMemoryDataSource data("ds", {"LocationID", "CareType", "CCBApprovalId", "CaseId"});
  data.AppendRow({Variant(3), Variant(2), Variant("A1"), Variant("C9")});
  TQuickRep rep;
  rep.ReportTitle = "Roll";
  rep.DataSet = &data;
  rep.RegisterFunction(
      "DOUBLE", [](const std::vector<TQRValue>& a) { return TQRValue(a.at(0).AsInteger() * 2); });
  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 200);
  // With LocationID 3 and CareType 2 the first two give 100 * 3 + 2 = 302 and 3 * 256 + 2 = 770.
  // Plus joins as text when a string is involved, division keeps the fraction (9 / 2 = 4.5), and
  // two quotes inside a string stand for one.
  const std::pair<const char*, const char*> cases[] = {
      {"100 * LocationID + CareType", "302"},
      {"LocationID * 256 + CareType", "770"},
      {"CCBApprovalId + CaseId", "A1C9"},
      {"ds.CCBApprovalId + ': ' + ds.CaseId", "A1: C9"},
      {"REPORTTITLE + ' ' + COLUMNNUMBER", "Roll 1"},
      {"IF(LocationID > 2, 'many', 'few')", "many"},
      {"DOUBLE(LocationID) - 1", "5"},
      {"(1 + 2) * 3 / 2", "4.5"},
      {"'It''s ' + UPPER('x')", "It's X"},
  };
  double top = 0;
  for (const auto& [expression, expected] : cases) {
    // Nine fields at 18 units each take 162, so they and the failing one at 180 stay inside the
    // 200 unit band.
    auto* e = detail->Add<TQRExpr>(expression, 0, top, 300, 17);
    e->Expression = expression;
    top += 18;
  }
  rep.Prepare();
  const TQRPage& page = rep.QRPrinter()->Pages().GetPage(1);
  for (const auto& [expression, expected] : cases)
    EXPECT_TRUE(Has(page, expected)) << expression;

  auto* bad = detail->Add<TQRExpr>("bad", 0, 180, 100, 17);
  // In turn: a missing operand, an unclosed string, an unknown field, an unknown data set, a
  // division by zero and an unknown function. The same report is prepared again after each
  // failure, so a throw must leave it usable.
  for (const char* text : {"1 +", "'open", "Nope + 1", "nods.Field", "1 / 0", "NOFUNC(1)"}) {
    bad->Expression = text;
    EXPECT_THROW(rep.Prepare(), EQRExpressionError) << text;
  }
}

}  // namespace
}  // namespace qb::test
