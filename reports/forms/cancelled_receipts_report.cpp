/*
 * Prints a landscape table from the rows held in adodsCancRecpts. The constructor gives the
 * dataset its fields and display formats, then builds a heading and a data-bound text for each
 * entry of kColumns. The service name and day are read as the title prints, so they can be set
 * after construction. The report points back into the form, which must stay alive while it prints.
 */
#include "reports/forms/cancelled_receipts_report.h"

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// In Delphi-style formats nn is the minutes and mm the month; ampm selects the 12-hour clock, so
// 14:07:09 shows as 2:07:09 with the afternoon mark.
constexpr const char* kDateTime = "d/mm/yy h:nn:ss ampm";

struct Column {
  const char* head;
  // Must match a field added to adodsCancRecpts. It also forms the control names, as in
  // lblAmountHead and dbtxtAmount.
  const char* field;
  double left;
  double width;
  bool right;
};

// Columns lie 5 units apart, with 10 after the right-aligned amount (385 + 80 = 465, next at 475).
// The last ends at 820 + 225 = 1045, so widening one means shifting those to its right.
constexpr Column kColumns[] = {{"Recpt#", "ReceiptNo", 0, 50, false},
                               {"Family Name", "FamilyName", 55, 150, false},
                               {"Receipt To", "ReceiptTo", 210, 170, false},
                               {"Amount", "Amount", 385, 80, true},
                               {"Issued date/time", "IssueDT", 475, 140, false},
                               {"Printed", "Printed", 620, 50, false},
                               {"Cancelled date/time", "CancelDT", 675, 140, false},
                               {"Reason for cancellation", "Reason", 820, 225, false}};

}  // namespace

TCancelledReceiptsReportForm::TCancelledReceiptsReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  TDataSet& ds = adodsCancRecpts;
  // Carried in the rows but given no column in kColumns.
  ds.AddDataField("ParentID", DataType::Integer);
  ds.AddDataField("FamilyName", DataType::Empty, 50);
  // Pads to five digits: 123 shows as 00123.
  ds.AddDataField("ReceiptNo", DataType::Integer).SetDisplayFormat("00000");
  ds.AddDataField("IssueDT").SetDisplayFormat(kDateTime);
  ds.AddDataField("ReceiptTo", DataType::Empty, 50);
  ds.AddDataField("Printed", DataType::Boolean).SetDisplayValues("Yes;No");
  ds.AddDataField("CancelDT").SetDisplayFormat(kDateTime);
  ds.AddDataField("Reason", DataType::Empty, 255);
  ds.AddDataField("Amount", DataType::Currency).SetCurrency(true);

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Cancelled Receipts";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poLandscape;
  rep.DataSet = &cancRecptsSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  TQRLabel* serviceName = AddFormLabel(title, "lblServiceName", "", 0, 0, 500, 12, true);
  AddFormLabel(title, "lblTitle", "Cancelled Receipts", 0, 22, 400, 16, true);
  TQRLabel* today = AddFormLabel(title, "lblToday", "", 0, 48, 400, 10);
  title->BeforePrint = [this, serviceName, today](TQRCustomBand&, bool&) {
    serviceName->Caption = ServiceName;
    today->Caption = LongDateText(ReportDay);
  };

  auto* columns = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 22);
  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kColumns) {
    TQRLabel* head = AddFormLabel(columns, std::string("lbl") + c.field + "Head", c.head, c.left, 2,
                                  c.width, 10, true);
    TQRDBText* text = AddFormDBText(detail, std::string("dbtxt") + c.field, &cancRecptsSource_,
                                    c.field, c.left, 1, c.width);
    if (c.right) {
      head->Alignment = text->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(columns, "lnColumns", 20, width);

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(footer, width);
}

TCancelledReceiptsReportForm::~TCancelledReceiptsReportForm() = default;

}  // namespace qb
