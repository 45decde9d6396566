/*
 * Builds a landscape A4 report with one row per record of adodsPaymtBatchTotals and a closing band
 * of column sums. The constructor does all the layout: it declares the data set's fields first,
 * then the bands whose controls refer to those fields by name. Text that depends on ServiceName,
 * FirstDay and LastDay is filled in by a print-time handler, so the creator can set these after
 * construction, as long as it is before printing. One table of method names drives the fields,
 * headings, cells and sums alike.
 */
#include "reports/forms/payment_batch_totals_report.h"

#include <iterator>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// Zero prints nothing.
constexpr const char* kMethodMoney = "$#,###.00;-$#,###.00;\"\"";
// Differs from the row mask in the digit before the point: a sum of 0.5 prints as $0.50, where a
// row prints $.50.
constexpr const char* kMethodSumMoney = "$#,##0.00;-$#,##0.00;\"\"";
constexpr const char* kDateTime = "d/mm/yy h:nn:ss ampm";

// Columns are 75 wide with a gap of 5: Total spans 310 to 385 and the first method starts at 390.
constexpr double kTotalLeft = 310;
constexpr double kMoneyWidth = 75;
constexpr double kMethodLeft = 390;
constexpr double kMethodStep = 80;

// Each entry is at once a data field name, a heading and part of the control names, so it must
// match the field name in the batch totals exactly. The order here is the order across the page.
constexpr const char* kMethods[] = {"Cash", "Cheq", "Card", "EFTP", "BPAY", "DDBT", "DCRD", "Bank"};

// The last method, i = 7, starts at 390 + 80 * 7 = 950 and ends at 1025; another entry in the
// table would need a further 80 units of page width.
double MethodLeft(size_t i) {
  return kMethodLeft + kMethodStep * static_cast<double>(i);
}

TQRLabel* RightLabel(TQRCustomBand* band, const std::string& name, const std::string& caption,
                     double left, double top, bool bold) {
  TQRLabel* label = AddFormLabel(band, name, caption, left, top, kMoneyWidth, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

}  // namespace

TPaymentBatchTotalsReport::TPaymentBatchTotalsReport()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  TDataSet& ds = adodsPaymtBatchTotals;
  ds.AddDataField("FromLT", DataType::Integer);
  ds.AddDataField("UpToLT", DataType::Integer);
  for (const char* method : kMethods) {
    ds.AddDataField(method, DataType::Currency).SetDisplayFormat(kMethodMoney);
  }
  ds.AddDataField("Total", DataType::Currency).SetCurrency(true);
  // The rows carry their times as integers. These two fields hold the converted values, so the
  // detail band can print them through a date and time mask.
  ds.AddCalcField("FromDT", DataType::Date).SetDisplayFormat(kDateTime);
  ds.AddCalcField("UpToDT", DataType::Date).SetDisplayFormat(kDateTime);
  // Works on the data set passed in and captures nothing, so it does not depend on this form's
  // members.
  ds.OnCalcFields = [](TDataSet& dataSet) {
    const auto dateTimeOf = [&dataSet](const char* longTime) {
      return Variant::Date(LongTimeToDateTime(dataSet.FieldByName(longTime).AsInteger()));
    };
    dataSet.FieldByName("FromDT").SetValue(dateTimeOf("FromLT"));
    dataSet.FieldByName("UpToDT").SetValue(dateTimeOf("UpToLT"));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Payment Batch Summary";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poLandscape;
  rep.DataSet = &batchTotalsSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  AddFormLabel(title, "lblTitle", "Payment Batch Summary", 0, 0, 400, 16, true);
  lblDateRange = AddFormLabel(title, "lblDateRange", "", 0, 28, 400, 11);
  lblServiceName = AddFormLabel(title, "lblServiceName", "", 0, 46, 400, 11);
  // Reads the members through this when the title prints; while the constructor runs they still
  // hold their defaults.
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblDateRange->Caption = "From " + DayNoToText(FirstDay) + " to " + DayNoToText(LastDay);
    lblServiceName->Caption = ServiceName;
  };

  auto* columns = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 22);
  AddFormLabel(columns, "lblFromHead", "From date/time", 0, 2, 150, 10, true);
  AddFormLabel(columns, "lblUpToHead", "Up to date/time", 155, 2, 150, 10, true);
  RightLabel(columns, "lblTotalHead", "Total", kTotalLeft, 2, true);
  for (size_t i = 0; i < std::size(kMethods); ++i) {
    RightLabel(columns, std::string("lbl") + kMethods[i] + "Head", kMethods[i], MethodLeft(i), 2,
               true);
  }
  AddFormLine(columns, "lnColumns", 20, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  AddFormDBText(detail, "dbtxtFromDT", &batchTotalsSource_, "FromDT", 0, 1, 150);
  AddFormDBText(detail, "dbtxtUpToDT", &batchTotalsSource_, "UpToDT", 155, 1, 150);
  AddFormDBText(detail, "dbtxtTotal", &batchTotalsSource_, "Total", kTotalLeft, 1, kMoneyWidth)
      ->Alignment = TQRAlignment::taRightJustify;
  for (size_t i = 0; i < std::size(kMethods); ++i) {
    AddFormDBText(detail, std::string("dbtxt") + kMethods[i], &batchTotalsSource_, kMethods[i],
                  MethodLeft(i), 1, kMoneyWidth)
        ->Alignment = TQRAlignment::taRightJustify;
  }

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 90);
  AddFormLine(summary, "lnSummary", 2, width);
  // Capturing by reference works because the lambda is called only inside this constructor; the
  // handler that the title band keeps captures this instead. The expression finds its field
  // through the data set's name, so the prefix must stay equal to the name given to
  // adodsPaymtBatchTotals.
  const auto addSum = [&](const std::string& field, double left, const char* mask) {
    auto* sum = summary->Add<TQRExpr>("qrexprSum" + field, left, 6, kMoneyWidth, 18);
    sum->Expression = "SUM(adodsPaymtBatchTotals." + field + ")";
    sum->Mask = mask;
    sum->Alignment = TQRAlignment::taRightJustify;
  };
  // This mask has no section for zero, so an overall sum of nothing prints as $0.00, while a
  // method that sums to zero is left blank.
  addSum("Total", kTotalLeft, "$#,##0.00");
  for (size_t i = 0; i < std::size(kMethods); ++i) {
    addSum(kMethods[i], MethodLeft(i), kMethodSumMoney);
  }
  AddFormLabel(summary, "lblNote", "Note", 0, 32, 100, 10, true);
  AddFormLabel(summary, "lblNote1",
               "The first and last batch totals only include payments entered in the date "
               "range nominated",
               0, 50, width, 10);
  AddFormLabel(summary, "lblNote2",
               "for this report and therefore may exclude some of the payments entered in those "
               "batches.",
               0, 66, width, 10);

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(footer, width);
}

TPaymentBatchTotalsReport::~TPaymentBatchTotalsReport() = default;

}  // namespace qb
