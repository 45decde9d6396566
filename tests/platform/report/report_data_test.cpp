/*
 * Runs a whole report over two in-memory data sets and compares every text on its first page, in
 * print order, with a fixed list. The payments drive the detail band, grouped by location, and
 * before each detail prints its handler filters the notes to the same family for the sub-detail
 * band. Sorting, display formats, masks, group sums and the final count therefore all show up in
 * one comparison.
 */
#include <gtest/gtest.h>

#include "platform/ado/dataset.h"
#include "platform/ado/recordset_builder.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/date_time.h"
#include "report_fixture.h"

namespace qb::test {
namespace {

std::unique_ptr<Recordset> Payments() {
  RecordsetBuilder b;
  b.AddField({"LocationID", DataType::Integer});
  b.AddField({"FamilyName", DataType::VarWChar, 50});
  b.AddField({"Amount", DataType::Currency});
  b.AddField({"PaidOn", DataType::Date});
  b.AddRow({int32_t{2}, "Brown", Currency::FromInt(30), Variant::Date(EncodeDate(2024, 3, 5))});
  // The raw value counts ten-thousandths, so 12505000 is 1250.50.
  b.AddRow(
      {int32_t{1}, "Adams", Currency::FromRaw(12505000), Variant::Date(EncodeDate(2024, 3, 4))});
  b.AddRow({int32_t{1}, "Clark", Currency::FromInt(-200), Variant::Date(EncodeDate(2024, 3, 6))});
  b.AddRow({int32_t{2}, "Dunn", Currency::FromInt(0), Variant::Date(EncodeDate(2024, 3, 7))});
  return b.Finish();
}

std::unique_ptr<Recordset> Notes() {
  RecordsetBuilder b;
  b.AddField({"FamilyName", DataType::VarWChar, 50});
  b.AddField({"Topic", DataType::VarWChar, 50});
  b.AddRow({"Adams", "Asthma"});
  b.AddRow({"Brown", "Allergy"});
  b.AddRow({"Adams", "Glasses"});
  return b.Finish();
}

TEST(ReportData, DataSetRowsInSortAndFilterOrderWithDisplayFormatsAndMasks) {
  TDataSet payments("adodsPayments");
  payments.SetRecordset(Payments());
  payments.FieldByName("PaidOn").SetDisplayFormat("d mmm yyyy");
  // Rows were added out of order; sorted, they run Adams, Clark, Brown, Dunn. The group needs
  // equal locations side by side, or a site would print more than once.
  payments.SetSort("LocationID, FamilyName");
  TDataSet notes("adodsNotes");
  notes.SetRecordset(Notes());
  TQRDataSetSource paymentRows(payments);
  TQRDataSetSource noteRows(notes);

  TQuickRep rep;
  rep.DataSet = &paymentRows;
  auto* group = rep.AddGroup("QRGroup1", 20, "adodsPayments.LocationID");
  group->Add<TQRExpr>("exprSite", 0, 0, 100, 17)->Expression = "'Site ' + LocationID";
  auto* footer = group->AddFooterBand("GroupFooterBand1", 20);
  auto* sum = footer->Add<TQRExpr>("exprSum", 0, 0, 200, 17);
  sum->Expression = "SUM(adodsPayments.Amount)";
  // The part after the semicolon formats negative values.
  sum->Mask = "$#,##0.00;($#,##0.00)";
  // Clears the sum after each footer. Site 1 gives 1250.50 - 200 = 1050.50 and Site 2 gives 30 + 0
  // = 30; without the reset the second footer would show 1,080.50.
  sum->ResetAfterPrint = true;
  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  auto* name = detail->Add<TQRDBText>("dbtxtName", 0, 0, 100, 17);
  name->DataSet = &paymentRows;
  name->DataField = "FamilyName";
  auto* date = detail->Add<TQRDBText>("dbtxtDate", 100, 0, 100, 17);
  date->DataSet = &paymentRows;
  date->DataField = "PaidOn";
  auto* amount = detail->Add<TQRDBText>("dbtxtAmount", 200, 0, 100, 17);
  amount->DataSet = &paymentRows;
  amount->DataField = "Amount";
  // The empty third section applies to zero, so Dunn's row has no amount, and the $30.00 after its
  // date is the group sum.
  amount->Mask = "$#,##0.00;-$#,##0.00;";  // zero prints blank
  // The filter must be set before the sub-detail rows are read. Adams gets two notes and Brown
  // one, while Clark and Dunn match none and print no sub-detail. Both data sets are captured by
  // reference and must outlive the report's runs.
  detail->BeforePrint = [&](TQRCustomBand&, bool&) {
    notes.SetFilter("FamilyName = '" + payments.FieldByName("FamilyName").AsString() + "'");
    notes.SetFiltered(true);
  };
  auto* sub = rep.AddSubDetail("QRSubDetail1", 20);
  sub->DataSet = &noteRows;
  sub->Add<TQRExpr>("exprTopic", 20, 0, 200, 17)->Expression = "'- ' + Topic";
  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 20);
  auto* count = summary->Add<TQRExpr>("exprCount", 0, 0, 200, 17);
  count->Expression = "COUNT";
  count->Mask = "0 payments";

  rep.Prepare();
  const std::vector<std::string> expected = {
      "Site 1",     "Adams",    "4 Mar 2024", "$1,250.50", "- Asthma",  "- Glasses",  "Clark",
      "6 Mar 2024", "-$200.00", "$1,050.50",  "Site 2",    "Brown",     "5 Mar 2024", "$30.00",
      "- Allergy",  "Dunn",     "7 Mar 2024", "$30.00",    "4 payments"};
  EXPECT_EQ(PageTexts(rep.QRPrinter()->Pages().GetPage(1)), expected);

  // A closed data set has no rows; the report still prints its summary.
  payments.Close();
  // Preparing the same report again starts the count afresh, so it shows 0 and not the earlier 4.
  rep.Prepare();
  EXPECT_EQ(PageTexts(rep.QRPrinter()->Pages().GetPage(1)), std::vector<std::string>{"0 payments"});
}

}  // namespace
}  // namespace qb::test
