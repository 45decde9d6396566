/*
 * Lists invoices grouped by close date, with a total of the amounts for each date. The constructor
 * defines the dataset's fields and then builds the bands that print them; the rows come from
 * outside. One table of columns places the headings, the detail values and the batch total, so
 * they stay in line. The headings exist twice, once below the title for the first page and once in
 * the page header for the later ones.
 */
#include "reports/forms/invoice_issues_report.h"

#include <iterator>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// The part after the semicolon is for negative amounts: -1234.5 prints as ($1,234.50).
constexpr const char* kMoney = "$#,##0.00;($#,##0.00)";

// One column of the listing; right aligns both heading and value to the right, as suits amounts.
struct Column {
  const char* head;
  const char* field;
  double left;
  double width;
  bool right;
};

constexpr Column kColumns[] = {{"Family Name", "Invoicee", 0, 260, false},
                               {"BPAY Cust Ref", "BPAYCustRef", 265, 90, false},
                               {"Created", "IssueDT", 360, 150, false},
                               {"Amount", "Amount", 515, 90, true},
                               {"Amount Due", "CloseBal", 610, 95, true}};

// The column heads; "Invoice To" stands over the account half of the
// invoicee.
void AddColumnHeads(TQRCustomBand* band, const std::string& prefix, double width) {
  for (const Column& c : kColumns) {
    // The prefix keeps the names of the two sets of headings apart, as in "lblHeadAmount" and
    // "lblPageHeadAmount".
    TQRLabel* head = AddFormLabel(band, prefix + c.field, c.head, c.left, 2, c.width, 10, true);
    if (c.right) {
      head->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLabel(band, prefix + "InvoiceTo", "Invoice To", 130, 2, 120, 10, true);
  AddFormLine(band, prefix + "Line", 20, width);
}

}  // namespace

TInvoiceIssuesReportForm::TInvoiceIssuesReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  // In this format "nn" stands for minutes, since "mm" is the month.
  adodsInvoiceIssues.AddDataField("IssueDT").SetDisplayFormat("d/mm/yy h:nn:ss am/pm");
  adodsInvoiceIssues.AddDataField("FamilyName", DataType::Empty, 50);
  adodsInvoiceIssues.AddDataField("AccountName", DataType::Empty, 50);
  adodsInvoiceIssues.AddDataField("BPAYCustRef", DataType::Empty, 20);
  // The field holds a day number; this handler changes only the text shown for it, not the value.
  adodsInvoiceIssues.AddDataField("CloseDate", DataType::Integer).OnGetText =
      [](const TField& field, std::string& text, bool) { text = DayNoToText(field.AsInteger()); };
  adodsInvoiceIssues.AddDataField("Amount", DataType::Currency).SetDisplayFormat(kMoney);
  adodsInvoiceIssues.AddDataField("CloseBal", DataType::Currency).SetDisplayFormat(kMoney);
  adodsInvoiceIssues.AddCalcField("Invoicee", DataType::VarWChar, 110);
  // Joins the family and account names with a colon, so "Smith" and "After School" print as
  // "Smith: After School".
  adodsInvoiceIssues.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("Invoicee")
        .SetValue(Variant(dataSet.FieldByName("FamilyName").AsString() + ": " +
                          dataSet.FieldByName("AccountName").AsString()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Invoices Listing";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &invoiceIssuesSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 30);
  AddFormLabel(title, "lblTitle", "Invoice Issues", 0, 0, 300, 16, true);
  auto* printed = title->Add<TQRSysData>("qrsysPrinted", width - 250, 4, 250, 18);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Alignment = TQRAlignment::taRightJustify;
  // The title prints once, and this child band below it gives the first page its headings.
  AddColumnHeads(title->AddChildBand("ChildBand1", 24), "lblHead", width);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 24);
  AddColumnHeads(header, "lblPageHead", width);
  // Left out on page 1, where the title's child band already shows the same headings.
  header->BeforePrint = [](TQRCustomBand& band, bool& printBand) {
    printBand = band.ParentReport()->PageNumber() > 1;
  };

  // The batch is a run of rows with the same CloseDate, so unsorted rows would split a date into
  // several batches.
  TQRGroup* group = rep.AddGroup("GroupHeaderBand1", 24, "adodsInvoiceIssues.CloseDate");
  AddFormLabel(group, "lblCloseDate", "Close Date:", 0, 4, 90, 10, true);
  AddFormDBText(group, "dbtxtCloseDate", &invoiceIssuesSource_, "CloseDate", 95, 4, 150, 10, true);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  // In the order of kColumns, as the loop pairs them by index.
  const char* names[] = {"dbtxtInvoicee", "dbtxtBPAYRef", "dbtxtIssueDT", "dbtxtAmount",
                         "dbtxtCloseBal"};
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    const Column& c = kColumns[i];
    TQRDBText* text =
        AddFormDBText(detail, names[i], &invoiceIssuesSource_, c.field, c.left, 1, c.width);
    if (c.right) {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }

  TQRCustomBand* footer = group->AddFooterBand("Footer1", 26);
  AddFormLine(footer, "lnFooter", 2, width);
  // The caption starts under "Created" and ends at 500, short of the sum under "Amount" at 515.
  // Both places are taken by index, so reordering kColumns moves them.
  AddFormLabel(footer, "lblBatchTotal", "Batch Total:", kColumns[2].left, 6, 140, 10, true);
  auto* total =
      footer->Add<TQRExpr>("qrexprBatchTotal", kColumns[3].left, 6, kColumns[3].width, 18);
  total->Expression = "SUM(adodsInvoiceIssues.Amount)";
  total->Mask = kMoney;
  // Clears the sum after printing so the next close date starts from zero.
  total->ResetAfterPrint = true;
  total->Alignment = TQRAlignment::taRightJustify;

  auto* pageFooter = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(pageFooter, width);
}

TInvoiceIssuesReportForm::~TInvoiceIssuesReportForm() = default;

}  // namespace qb
