/*
 * Lays out a landscape list of family balances and defines the dataset that feeds it. The
 * constructor first creates the fields, with their display formats and the calculated balance,
 * then the bands; one column table places both the heads and the detail texts. The creator fills
 * the dataset, name and day before printing, and the report walks the dataset through
 * invoicesSource_, one detail band per row.
 */
#include "reports/forms/balances_report.h"

#include <QString>

#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// Money that prints nothing for zero.
constexpr const char* kBlankZeroMoney = "$#,##0.00;-$#,##0.00;\"\"";

// One entry drives both the head and the detail text, so a figure stays under its caption. A left
// of 0 also marks the column that keeps its left alignment.
struct Column {
  const char* head;
  const char* field;
  double left;
  double width;
};

// Under their two-line heads, in print order.
constexpr Column kColumns[] = {
    {"FAMILY NAME", "FamilyName", 0, 170},
    {"INVOICE\nUP TO", "CloseDate", 175, 75},
    {"OPENING\nBALANCE", "OpenBal", 255, 80},
    {"PAYMENT\nMADE", "AmtsRecd", 340, 80},
    {"ADJMTS", "Adjmts", 425, 75},
    {"PAST DUE", "CloseBal", 505, 80},
    {"ESTIMATED\nFEES", "EstFees", 590, 80},
    {"BALANCE\nOWING", "PleasePay", 675, 85},
    {"PAYMENTS\nSINCE", "PaymtsSince", 765, 85},
    {"ADJUSTMTS\nSINCE", "AdjmtsSince", 855, 85},
};

}  // namespace

TBalancesReportForm::TBalancesReportForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsLatestInvoices.AddDataField("ParentID", DataType::Integer);
  // The date is held as a whole day number and becomes text only when displayed.
  adodsLatestInvoices.AddDataField("CloseDate", DataType::Integer).OnGetText =
      [](const TField& field, std::string& text, bool) {
        text = FormatDateTime("d/mm/yyyy", field.AsInteger());
      };
  for (const char* name : {"Amount", "OpenBal", "AmtsRecd", "Adjmts", "Rounding", "EstFees",
                           "CloseBal", "PaymtsSince", "AdjmtsSince"}) {
    adodsLatestInvoices.AddDataField(name, DataType::Currency).SetCurrency(true);
  }
  // Only these four print blank at zero; the other amounts keep the plain currency display.
  for (const char* name : {"AmtsRecd", "Adjmts", "PaymtsSince", "AdjmtsSince"}) {
    adodsLatestInvoices.FieldByName(name).SetDisplayFormat(kBlankZeroMoney);
  }
  adodsLatestInvoices.AddDataField("FamilyName", DataType::Empty, 50);
  adodsLatestInvoices.AddCalcField("PleasePay", DataType::Currency).SetCurrency(true);
  // PleasePay is worked out from its row and needs no value from the creator: a CloseBal of
  // 120.00, EstFees of 80.00 and Rounding of -0.02 give 199.98.
  adodsLatestInvoices.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("PleasePay")
        .SetValue(Variant(dataSet.FieldByName("CloseBal").AsCurrency() +
                          dataSet.FieldByName("EstFees").AsCurrency() +
                          dataSet.FieldByName("Rounding").AsCurrency()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Balances and Fee Collection";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poLandscape;
  rep.DataSet = &invoicesSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 110);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 0, 500, 12, true);
  AddFormLabel(header, "lblTitle", "BALANCES & FEE COLLECTION", 0, 22, 500, 14, true);
  lblDate = AddFormLabel(header, "lblDate", "", 0, 46, 300, 10);
  AddPageNumber(header, width);
  for (const Column& c : kColumns) {
    TQRLabel* head = AddFormLabel(header, std::string("lblHead") + c.field, c.head, c.left, 70,
                                  c.width, 9, true);
    // Amounts and the date are right-aligned in head and detail alike, so they line up;
    // FamilyName, at left 0, is not.
    if (c.left > 0) {
      head->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(header, "lnHeader", 106, width);
  // Read at print time because the creator sets the name and day after this constructor has run.
  // Going through QString upper-cases accented letters too, which a byte-by-byte conversion of
  // UTF-8 would miss.
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
    lblDate->Caption = FormatDateTime("d mmmm yyyy", ReportDay);
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kColumns) {
    TQRDBText* text = AddFormDBText(detail, std::string("dbtxt") + c.field, &invoicesSource_,
                                    c.field, c.left, 1, c.width);
    if (c.left > 0) {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPrintedFooter(footer, width);
}

TBalancesReportForm::~TBalancesReportForm() = default;

}  // namespace qb
