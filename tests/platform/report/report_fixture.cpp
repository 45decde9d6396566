/*
 * Builds a report whose contents can be worked out by hand, and turns finished pages back into
 * plain strings for comparison. The family rows are filled in first, then the bands are added with
 * BeforePrint handlers that log them to the trace. The family detail band also rebuilds the child
 * rows just before they print, which keeps master and sub-detail in step. The page functions look
 * at text items only and skip shapes.
 */
#include "report_fixture.h"

#include "platform/report/qr_bands.h"

namespace qb::test {

// Family ids run on across the two sites and each balance is ten times the id: with two families
// per site, site 1 has 10 and 20, site 2 has 30 and 40.
std::unique_ptr<SampleReport> MakeSampleReport(int familiesPerSite, int childrenPerFamily) {
  auto s = std::make_unique<SampleReport>();
  s->families = std::make_unique<TQRMemoryDataSource>(
      "adodsFamilies", std::vector<std::string>{"Site", "FamilyID", "FamilyName", "Balance"});
  int id = 0;
  for (int site = 1; site <= 2; ++site) {
    for (int f = 0; f < familiesPerSite; ++f) {
      ++id;
      s->families->AppendRow({Variant(site), Variant(id), Variant("Family" + std::to_string(id)),
                              Variant(Currency::FromInt(id * 10))});
    }
  }
  s->rep = std::make_unique<TQuickRep>();
  TQuickRep& rep = *s->rep;
  // The handlers keep this raw pointer. It stays valid after the return because moving the
  // unique_ptr does not move the SampleReport itself, but the handlers must not outlive that
  // object.
  SampleReport* sp = s.get();
  rep.ReportTitle = "Sample Families";
  rep.DataSet = s->families.get();

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 40);
  header->Add<TQRLabel>("lblTitle", 0, 0, 300, 20)->Caption = "FAMILY LIST";
  header->BeforePrint = [sp](TQRCustomBand&, bool&) { sp->trace.push_back("PageHeader"); };

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 30);
  title->Add<TQRSysData>("sysTitle", 0, 0, 300, 20)->Data = TQRSysDataType::qrsReportTitle;
  title->BeforePrint = [sp](TQRCustomBand&, bool&) { sp->trace.push_back("Title"); };

  auto* group = rep.AddGroup("QRGroup1", 25, "adodsFamilies.Site");
  auto* siteExpr = group->Add<TQRExpr>("exprSite", 0, 0, 200, 20);
  siteExpr->Expression = "'Site ' + Site";
  group->BeforePrint = [sp](TQRCustomBand&, bool&) { sp->trace.push_back("GroupHeader"); };
  auto* footer = group->AddFooterBand("GroupFooterBand1", 25);
  auto* count = footer->Add<TQRExpr>("exprCount", 0, 0, 200, 20);
  count->Expression = "'Families: ' + COUNT";
  // Restarts the count once the footer has printed, so each site counts its own families.
  count->ResetAfterPrint = true;
  auto* sum = footer->Add<TQRExpr>("exprSum", 300, 0, 200, 20);
  sum->Expression = "SUM(Balance)";
  sum->ResetAfterPrint = true;
  footer->BeforePrint = [sp](TQRCustomBand&, bool&) { sp->trace.push_back("GroupFooter"); };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  auto* name = detail->Add<TQRDBText>("dbtxtName", 0, 0, 200, 18);
  name->DataSet = s->families.get();
  name->DataField = "FamilyName";
  auto* running = detail->Add<TQRExpr>("exprRunning", 300, 0, 200, 18);
  // Same expression as exprSum but without ResetAfterPrint, so it runs on across the sites: 10,
  // 30, 60, 100.
  running->Expression = "SUM(Balance)";

  s->children =
      std::make_unique<TQRMemoryDataSource>("adodsChildren", std::vector<std::string>{"ChildName"});
  auto* sub = rep.AddSubDetail("QRSubDetail1", 18);
  auto* childName = sub->Add<TQRDBText>("dbtxtChild", 40, 0, 200, 16);
  childName->DataSet = s->children.get();
  childName->DataField = "ChildName";
  int perFamily = childrenPerFamily;
  sub->DataSet = s->children.get();
  sub->BeforePrint = [sp](TQRCustomBand&, bool&) {
    // Goes through sp->children rather than a captured source, because that object is replaced for
    // each family.
    sp->trace.push_back("Child:" + sp->children->DisplayText("ChildName"));
  };
  // A data set filtered per family: refilled before each family prints.
  detail->BeforePrint = [sp, perFamily](TQRCustomBand&, bool&) {
    const std::string family = sp->families->DisplayText("FamilyName");
    sp->trace.push_back("Detail:" + family);
    sp->children = std::make_unique<TQRMemoryDataSource>("adodsChildren",
                                                         std::vector<std::string>{"ChildName"});
    for (int c = 1; c <= perFamily; ++c)
      sp->children->AppendRow({Variant(family + "-C" + std::to_string(c))});
    auto* sd = static_cast<TQRSubDetail*>(sp->rep->FindBand("QRSubDetail1"));
    // Assigning sp->children above destroyed the previous source, so both the band and its text
    // field must be pointed at the new one before the children print; either one left alone would
    // hold a dangling pointer.
    sd->DataSet = sp->children.get();
    sp->rep->Find<TQRDBText>("dbtxtChild")->DataSet = sp->children.get();
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 30);
  auto* total = summary->Add<TQRExpr>("exprTotal", 0, 0, 300, 20);
  total->Expression = "'Total ' + SUM(adodsFamilies.Balance)";
  summary->BeforePrint = [sp](TQRCustomBand&, bool&) { sp->trace.push_back("Summary"); };

  auto* pageFooter = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 25);
  auto* pageNo = pageFooter->Add<TQRExpr>("exprPage", 500, 0, 200, 20);
  pageNo->Expression = "'Page ' + PAGENUMBER + ' of ' + PAGECOUNT";
  pageNo->Alignment = TQRAlignment::taRightJustify;
  pageFooter->BeforePrint = [sp](TQRCustomBand&, bool&) { sp->trace.push_back("PageFooter"); };
  return s;
}

std::vector<std::string> PageTexts(const TQRPage& page) {
  std::vector<std::string> texts;
  for (const TQRPageItem& item : page.Items)
    if (const auto* t = std::get_if<TQRTextItem>(&item))
      texts.push_back(t->Text);
  return texts;
}

std::string PageText(const TQRPage& page) {
  std::string all;
  for (const std::string& t : PageTexts(page)) {
    // The bar keeps neighbouring texts from joining into a false match. Empty texts at the start
    // of a page add no bar.
    if (!all.empty())
      all += "|";
    all += t;
  }
  return all;
}

}  // namespace qb::test
