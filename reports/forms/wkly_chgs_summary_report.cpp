/*
 * Prints one family's weekly charges as a wide landscape table with a line of totals. The form is
 * itself the report: its constructor sets up the fields, the title and the footer, and
 * BuildColumns turns the kColumns table into a heading, a detail text and, for summed kinds, a
 * total per column. The names, dates, Locations and rows are read during printing, so they can be
 * set after construction. The first name is looked up by ChildID in a second data set.
 */
#include "reports/forms/wkly_chgs_summary_report.h"

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/report/qr_bands.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_float.h"
#include "reports/forms/report_controls.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
constexpr int kAccountNameMax = 80;
// The part after the semicolon is for negative amounts: 1234.5 prints as $1,234.50 and -12.5 as
// -$12.50.
constexpr const char* kMoneyMask = "$#,##0.00;-$#,##0.00";
// Decimals appear only where needed, so 7.5 hours prints as 7.5 and not 7.50.
constexpr const char* kHoursMask = "0.##";
constexpr const char* kCountMask = "0";

// How a column prints; the summed kinds also print a total.
enum class Kind { Date, Text, Hours, Money, Count, Pct, WholePct };

struct Column {
  const char* caption;
  const char* field;
  Kind kind;
  double width;
};
// Printed from left to right in this order. Positions are added up from the widths, so inserting a
// column or changing a width moves those after it and narrows the space left for the calculation
// code.
const Column kColumns[] = {{"WeekEnd", "WeekEnd", Kind::Date, 68},
                           {"Care Type", "FundingAbbrev", Kind::Text, 80},
                           {"Child", "FirstName", Kind::Text, 78},
                           {"Chg Hrs", "ChgStdHrs", Kind::Hours, 50},
                           {"Total Fee", "TotalFee", Kind::Money, 68},
                           {"CCB Hrs", "CCBHrs", Kind::Hours, 50},
                           {"CCB Pct", "CCBPct", Kind::Pct, 60},
                           {"Sch Pct", "SchoolPct", Kind::WholePct, 48},
                           {"PT Pct", "PTPct", Kind::WholePct, 48},
                           {"AbsPaid", "AbsPaid", Kind::Count, 48},
                           {"Sessns", "SessCount", Kind::Count, 44},
                           {"CCB Amt", "CCB", Kind::Money, 64},
                           {"CCR Amt", "CCR", Kind::Money, 64},
                           {"JFA Hrs", "JFAHrs", Kind::Hours, 50},
                           {"JFA Amt", "JFA", Kind::Money, 64},
                           {"Net Fee", "NetFee", Kind::Money, 68},
                           {"Absent", "NumberofAbsences", Kind::Count, 46}};
constexpr double kGap = 2;

// Dates and percentages get an empty mask because their OnPrint handlers write the text
// themselves.
const char* MaskOf(Kind kind) {
  switch (kind) {
    case Kind::Hours:
      return kHoursMask;
    case Kind::Money:
      return kMoneyMask;
    case Kind::Count:
      return kCountMask;
    default:
      return "";
  }
}

// Percentages are left out because adding rates from different weeks gives no meaningful figure.
bool Summed(Kind kind) {
  return kind == Kind::Hours || kind == Kind::Money || kind == Kind::Count;
}

}  // namespace

TWklyChgsSummaryReportForm::TWklyChgsSummaryReportForm() : TQuickRep("QuickRep1") {
  ReportTitle = "Weekly Charges Summary";
  Page.Orientation = TQROrientation::poLandscape;
  DataSet = &chargesSource_;
  for (const char* field :
       {"LocationID", "CareType",  "ChildID",    "WeekEnd",   "TotalFee",   "CCB",
        "JFA",        "CCR",       "NetFee",     "ChgStdHrs", "CCBHrs",     "JFAHrs",
        "CCBPct",     "SchoolPct", "PTPct",      "AbsPaid",   "ChildCount", "NumberofAbsences",
        "SessCount",  "AttRecNo",  "CCBCalcCode"}) {
    adodsWklyChgs.AddDataField(field);
  }
  adodsWklyChgs.AddLookupField("FirstName", DataType::VarWChar, 50, "ChildID", &adodsFirstName,
                               "ChildID", "FirstName");
  adodsWklyChgs.AddCalcField("FundingAbbrev", DataType::VarWChar, 15);
  // Locations is tested on each call, so rows calculated before it is set get an empty label
  // instead of dereferencing null.
  adodsWklyChgs.OnCalcFields = [this](TDataSet& d) {
    d.FieldByName("FundingAbbrev")
        .SetValue(Variant(Locations
                              ? Locations->CareTypeLabel(d.FieldByName("LocationID").AsInteger(),
                                                         d.FieldByName("CareType").AsInteger())
                              : std::string()));
  };
  const double width = PaperWidthUnits() - Mm(Page.LeftMargin) - Mm(Page.RightMargin);

  TQRBand* title = AddBand(TQRBandType::rbTitle, "TitleBand1", 84);
  TQRLabel* service = AddFormLabel(title, "lblServiceName", "", 0, 0, 500, 12, true);
  AddFormLabel(title, "lblTitle", "Weekly Charges Summary", 0, 22, 400, 14, true);
  TQRLabel* period = AddFormLabel(title, "lblReportPeriod", "", 0, 46, 500, 10);
  AddFormLabel(title, "lblFamily", "Family:", 0, 64, 50, 10, true);
  TQRLabel* account = AddFormLabel(title, "lblAccountName", "", 55, 64, 600, 10, true);
  // The labels are local variables of the constructor, so their pointers are captured by value;
  // references would dangle by the time the band prints.
  title->BeforePrint = [this, service, period, account](TQRCustomBand&, bool&) {
    service->Caption = CutToChars(ServiceName, kServiceNameMax);
    period->Caption =
        "from week ended " + DayNoToText(FromDate) + " to week ended " + DayNoToText(ToDate);
    account->Caption = CutToChars(AccountName, kAccountNameMax);
  };
  BuildColumns(width);
  AddPrintedFooter(AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

void TWklyChgsSummaryReportForm::BuildColumns(double width) {
  TQRBand* header = AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 20);
  header->Frame.DrawBottom = true;
  TQRBand* detail = AddBand(TQRBandType::rbDetail, "DetailBand1", 17);
  TQRBand* summary = AddBand(TQRBandType::rbSummary, "SummaryBand1", 24);
  AddFormLine(summary, "lnTotals", 1, width);
  AddFormLabel(summary, "lblTotals", "Totals", 0, 5, 80, 9, true);
  double left = 0;
  for (const Column& c : kColumns) {
    // A copy of its own for each column, which the percentage handler below captures by value and
    // uses long after the loop has ended.
    const std::string field = c.field;
    // Numbers are right-aligned so that their digits line up; dates and text stay on the left.
    const bool right = c.kind != Kind::Date && c.kind != Kind::Text;
    TQRLabel* head = AddFormLabel(header, "lblHead" + field, c.caption, left, 2, c.width, 9, true);
    TQRDBText* text =
        AddFormDBText(detail, "dbtxt" + field, &chargesSource_, field, left, 1, c.width, 9);
    text->Mask = MaskOf(c.kind);
    if (c.kind == Kind::Date) {
      text->OnPrint = [this](TQRDBText&, std::string& value) {
        value = DayNoToText(adodsWklyChgs.FieldByName("WeekEnd").AsInteger());
      };
    } else if (c.kind == Kind::Pct || c.kind == Kind::WholePct) {
      // The value is printed as stored, without multiplying by 100: 85.5 becomes "85.50 %" as Pct,
      // and 85 becomes "85 %" as WholePct. The mask points to a string literal, so the handler can
      // keep the pointer.
      const char* mask = c.kind == Kind::Pct ? "0.00" : "0";
      text->OnPrint = [this, field, mask](TQRDBText&, std::string& value) {
        value = FormatFloat(mask, adodsWklyChgs.FieldByName(field).AsFloat()) + " %";
      };
    }
    if (right) {
      head->Alignment = TQRAlignment::taRightJustify;
      text->Alignment = TQRAlignment::taRightJustify;
    }
    if (Summed(c.kind)) {
      auto* total = summary->Add<TQRExpr>("qrexprTotal" + field, left, 5, c.width, 17);
      // Built from the data set's name and the column's field, so both must match the names given
      // to adodsWklyChgs.
      total->Expression = "SUM(adodsWklyChgs." + field + ")";
      total->Mask = MaskOf(c.kind);
      // Keeps the total as wide as its column, so that right alignment puts it under the figures
      // above.
      total->AutoSize = false;
      total->Alignment = TQRAlignment::taRightJustify;
      total->Font.Size = 9;
      total->Font.Bold = true;
    }
    // After the last column this stands at 998 of widths plus 17 gaps of 2, which is 1032.
    left += c.width + kGap;
  }
  // Takes whatever width the table leaves, without a heading, so the columns have to end before
  // the right margin.
  auto* code = AddFormDBText(detail, "dbtxtCCBCalcCode", &chargesSource_, "CCBCalcCode", left, 1,
                             width - left, 9);
  // The field holds a character code: 65 prints as "A". Zero, negative values and those above 255
  // print as blank, which also keeps the cast to char within one byte.
  code->OnPrint = [this](TQRDBText&, std::string& value) {
    const int32_t c = adodsWklyChgs.FieldByName("CCBCalcCode").AsInteger();
    value = c > 0 && c < 256 ? std::string(1, static_cast<char>(c)) : std::string();
  };
}

}  // namespace qb
