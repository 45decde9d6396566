/*
 * Prints a table of account adjustments with a net total under the amounts. One column table
 * drives both the headings and the bound detail controls, so the two stay aligned. The total is
 * gathered in total_ while detail bands print and is written when the summary band prints, so it
 * relies on the order in which the report engine raises its events.
 */
#include "reports/forms/adjustments_listing_report.h"

#include <string_view>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_float.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// The part before the semicolon formats positive amounts and zero, the part after it negative
// ones. 12.5 gives "$12.50 DR" and -12.5 gives "$12.50 CR"; the second part has no minus sign, so
// CR alone marks a negative.
constexpr const char* kDebitCreditMoney = "$#,##0.00\" DR\";$#,##0.00\" CR\"";

// The field text serves twice, as the dataset field to bind and as part of the control names, so
// it must match a name declared on adodsAdjmts.
struct Column {
  const char* caption;
  const char* field;
  double left;
  double width;
};

constexpr Column kColumns[] = {{"Entry Date", "EntryDT", 0, 150},
                               {"Account Name", "AccountName", 155, 200},
                               {"Description", "Description", 360, 230},
                               {"Amount", "Amount", 595, 110}};

}  // namespace

TAdjustmentsListingForm::TAdjustmentsListingForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  // In this format nn stands for minutes, because mm is taken by the month.
  adodsAdjmts.AddDataField("EntryDT").SetDisplayFormat("d/mm/yy h:nn:ss am/pm");
  adodsAdjmts.AddDataField("Description", DataType::Empty, 50);
  adodsAdjmts.AddDataField("AccountName", DataType::Empty, 50);
  adodsAdjmts.AddDataField("Amount").SetDisplayFormat(kDebitCreditMoney);

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Adjustments Listing";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &adjmtsSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  AddFormLabel(title, "lblTitle", "Adjustments Listing", 0, 0, width, 16, true);
  lblDateRange = AddFormLabel(title, "lblDateRange", "", 0, 28, 400, 11);
  lblServiceName = AddFormLabel(title, "lblServiceName", "", 0, 46, 400, 11);
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblDateRange->Caption = "From " + DayNoToText(FirstDay) + " to " + DayNoToText(LastDay);
    lblServiceName->Caption = ServiceName;
  };

  auto* columns = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 22);
  for (const Column& c : kColumns) {
    TQRLabel* head = AddFormLabel(columns, std::string("lbl") + c.field + "Head", c.caption, c.left,
                                  2, c.width, 10, true);
    // Goes through string_view to compare the characters; == on two char pointers would compare
    // addresses.
    if (std::string_view(c.field) == "Amount") {
      head->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(columns, "lnColumns", 20, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kColumns) {
    TQRDBText* text = AddFormDBText(detail, std::string("dbtxt") + c.field, &adjmtsSource_, c.field,
                                    c.left, 1, c.width);
    if (std::string_view(c.field) == "Amount") {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }
  // Adds the current row's signed amount, so debits and credits offset: 50 and -20 leave 30, shown
  // as "$30.00 DR".
  detail->BeforePrint = [this](TQRCustomBand&, bool&) {
    total_ += adodsAdjmts.FieldByName("Amount").AsCurrency();
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 26);
  AddFormLine(summary, "lnSummary", 2, width);
  // Takes its place from the Amount entry, the fourth in kColumns. Reordering the table would move
  // the total under another column.
  lblTotal =
      AddFormLabel(summary, "lblTotal", "", kColumns[3].left, 6, kColumns[3].width, 10, true);
  lblTotal->Alignment = TQRAlignment::taRightJustify;
  summary->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblTotal->Caption = FormatCurr(kDebitCreditMoney, total_);
  };

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(footer, width);
  // Clears the sum before every run; otherwise printing after a preview would show the total
  // doubled.
  rep.BeforePrint = [this](TQuickRep&, bool&) { total_ = Currency(); };
}

TAdjustmentsListingForm::~TAdjustmentsListingForm() = default;

}  // namespace qb
