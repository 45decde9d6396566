/*
 * Builds a portrait listing with one line per record of adodsPayments and a grand total. The
 * constructor defines the fields, places the bands and binds the text controls to the data set,
 * after which the report engine walks the rows and adds up the amounts itself. The one handler on
 * a band writes the date range into the title at print time, so StartDay and EndDay must be set
 * before printing.
 */
#include "reports/forms/payments_report.h"

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// Negative amounts print in parentheses: -12.5 becomes ($12.50).
constexpr const char* kMoney = "$#,##0.00;($#,##0.00)";

struct Column {
  const char* head;
  const char* field;
  double left;
  double width;
};

// Amount must stay at index 3: the alignment tests and the grand total refer to kColumns[3], and
// the total's caption to kColumns[2].
constexpr Column kColumns[] = {{"Date Paid", "DatePaid", 0, 80},
                               {"Family Name", "FamilyName", 85, 220},
                               {"Account Name", "AccountName", 310, 250},
                               {"Amount", "Amount", 565, 140}};

}  // namespace

TPaymentsReportForm::TPaymentsReportForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsPayments.AddDataField("FamilyName", DataType::Empty, 50);
  adodsPayments.AddDataField("AccountName", DataType::Empty, 50);
  // The day number is passed as a date whose whole part counts days, so it has no time of day.
  adodsPayments.AddDataField("DatePaid", DataType::Integer).OnGetText =
      [](const TField& field, std::string& text, bool) {
        text = FormatDateTime("d/mm/yy", field.AsInteger());
      };
  adodsPayments.AddDataField("Amount", DataType::Currency).SetDisplayFormat(kMoney);

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Payments Listing";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &paymentsSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 50);
  AddFormLabel(title, "lblTitle", "Payments Received", 0, 0, width, 16, true);
  lblDateRange = AddFormLabel(title, "lblDateRange", "", 0, 28, 400, 11);
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblDateRange->Caption = "Between " + DayNoToText(StartDay) + " and " + DayNoToText(EndDay);
  };

  auto* columns = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 22);
  for (const Column& c : kColumns) {
    TQRLabel* head = AddFormLabel(columns, std::string("lbl") + c.field + "Head", c.head, c.left, 2,
                                  c.width, 10, true);
    // Picks out the amount column by its left edge, which no other column shares.
    if (c.left == kColumns[3].left) {
      head->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(columns, "lnColumns", 20, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kColumns) {
    TQRDBText* text = AddFormDBText(detail, std::string("dbtxt") + c.field, &paymentsSource_,
                                    c.field, c.left, 1, c.width);
    if (c.left == kColumns[3].left) {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 26);
  AddFormLine(summary, "lnSummary", 2, width);
  AddFormLabel(summary, "lblGrandTotal", "Grand Total:", kColumns[2].left, 6, 200, 10, true);
  auto* total = summary->Add<TQRExpr>("qrexprTotal", kColumns[3].left, 6, kColumns[3].width, 18);
  // The expression finds the field by name, so it must match the name adodsPayments was
  // constructed with. Renaming the data set means changing this text too.
  total->Expression = "SUM(adodsPayments.Amount)";
  total->Mask = kMoney;
  total->Alignment = TQRAlignment::taRightJustify;

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(footer, width);
}

TPaymentsReportForm::~TPaymentsReportForm() = default;

}  // namespace qb
