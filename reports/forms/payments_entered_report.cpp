/*
 * Builds a portrait listing of payments in three sections that share one column layout, followed
 * by a four-line reconciliation. The constructor lays out the bands once and attaches handlers to
 * them; the range, the service name and the sums are read from the form when the bands print. Each
 * section adds its rows to running as they print, and its footer then copies that sum to kept,
 * from which the summary band works out the total. The creator may therefore set the days, the
 * service name and the rows after construction, but must do so before printing.
 */
#include "reports/forms/payments_entered_report.h"

#include <QString>
#include <utility>

#include "core/code_tables.h"
#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_float.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr const char* kMoney = "$#,##0.00;-$#,##0.00";
constexpr double kAmountLeft = 595;
constexpr double kAmountWidth = 120;

struct Column {
  const char* head;
  const char* field;
  double left;
  double width;
};

constexpr Column kColumns[] = {{"Date/time entered", "EntryDT", 0, 140},
                               {"Family Name", "FamilyName", 145, 155},
                               {"Account Name", "AccountName", 305, 160},
                               {"Date Paid", "DatePaid", 470, 70},
                               {"Method", "Mode", 545, 45},
                               {"Amount", "Amount", kAmountLeft, kAmountWidth}};

// Tells the amount column by its left edge, which works because no other entry in kColumns starts
// at 595. A second column placed there would be right-aligned too.
bool IsAmount(const Column& c) {
  return c.left == kAmountLeft;
}

// Called for both the title band and the page header, so prefix must differ between calls to keep
// control names apart, e.g. lblHeadAmount and lblPageHeadAmount. The rule goes 18 below top: heads
// at 68 put it at 86, inside the title band's height of 90.
void AddColumnHeads(TQRCustomBand* band, const std::string& prefix, double top, double width) {
  for (const Column& c : kColumns) {
    TQRLabel* head = AddFormLabel(band, prefix + c.field, c.head, c.left, top, c.width, 10, true);
    if (IsAmount(c)) {
      head->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(band, prefix + "Line", top + 18, width);
}

void AddPaymentFields(TDataSet& ds) {
  ds.AddDataField("FamilyName", DataType::Empty, 50);
  ds.AddDataField("AccountName", DataType::Empty, 50);
  ds.AddDataField("EntryDT").SetDisplayFormat("d/mm/yy h:nn:ss am/pm");
  ds.AddDataField("Amount", DataType::Currency).SetDisplayFormat(kMoney);
  // The field stays an integer day number; the text is made when the value is displayed.
  ds.AddDataField("DatePaid", DataType::Integer).OnGetText =
      [](const TField& field, std::string& text, bool) { text = DayNoToText(field.AsInteger()); };
  // A mode outside the method codes prints blank, as mode 0.
  ds.AddDataField("Mode", DataType::SmallInt).OnGetText = [](const TField& field, std::string& text,
                                                             bool) {
    text = std::string(PaymentMethodText(field.AsInteger()));
  };
}

}  // namespace

TPaymentsEnteredReportForm::TPaymentsEnteredReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  // Giving the three data sets identical fields lets one kColumns table serve each section.
  for (TDataSet* ds :
       {&adodsPaymentsEntered, &adodsPaymtEntriesRetroInput, &adodsPaymtEntriesLateInput}) {
    AddPaymentFields(*ds);
  }

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Payments Received";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 90);
  AddFormLabel(title, "lblTitle", "Payments Entered", 0, 0, 400, 16, true);
  TQRLabel* serviceName = AddFormLabel(title, "lblServiceName", "", 0, 26, 500, 11, true);
  TQRLabel* range = AddFormLabel(title, "lblDateRange", "", 0, 44, 400, 11);
  AddColumnHeads(title, "lblHead", 68, width);
  // Runs at print time because ServiceName is still empty and both days are still 0 while the
  // constructor runs.
  title->BeforePrint = [this, serviceName, range](TQRCustomBand&, bool&) {
    serviceName->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
    range->Caption = DayNoToText(FirstDay) + " - " + DayNoToText(LastDay);
  };

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 24);
  AddColumnHeads(header, "lblPageHead", 2, width);
  // Page 1 already has the column heads in its title band, so this band prints from page 2 on.
  header->BeforePrint = [](TQRCustomBand& band, bool& printBand) {
    printBand = band.ParentReport()->PageNumber() > 1;
  };

  // This section is set to print even without rows, so the reader sees that nothing was entered;
  // the other two are not.
  AddSection(
      entered_, "Entered", true,
      [this] {
        return Format("Payments entered (inputted) over date range %s - %s", DayNoToText(FirstDay),
                      DayNoToText(LastDay));
      },
      width);
  AddSection(
      retro_, "Retro", false,
      [this] {
        return Format(
            "Payments above entered with retrospective \"Date Paid\" (ie. Date Paid earlier than "
            "%s)",
            DayNoToText(FirstDay));
      },
      width);
  AddSection(
      late_, "Late", false,
      [this] {
        return Format(
            "Payments entered late (ie. after %s) but with \"Date Paid\" in range of %s "
            "- %s",
            DayNoToText(LastDay), DayNoToText(FirstDay), DayNoToText(LastDay));
      },
      width);
  AddReconciliation(width);

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPageNumber(footer, width);
  // Clears the sums at the start of each print. Otherwise a second run of the same form, such as a
  // printout after a preview, would add its rows to the totals of the first.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    for (Section* s : {&entered_, &retro_, &late_}) {
      s->running = s->kept = Currency();
    }
  };
}

TPaymentsEnteredReportForm::~TPaymentsEnteredReportForm() = default;

// The handlers keep a reference to section, so it must live as long as the bands do; the
// constructor passes members of the form. name is appended to each control name, which keeps the
// three sections' controls distinct.
void TPaymentsEnteredReportForm::AddSection(Section& section, const std::string& name,
                                            bool printIfEmpty, std::function<std::string()> caption,
                                            double width) {
  TQuickRep& rep = *QuickRep1;
  TQRSubDetail* rows = rep.AddSubDetail("QRSubDetail" + name, 18);
  rows->DataSet = &section.source;
  rows->PrintIfEmpty = printIfEmpty;
  for (const Column& c : kColumns) {
    TQRDBText* text =
        AddFormDBText(rows, "dbtxt" + name + c.field, &section.source, c.field, c.left, 1, c.width);
    if (IsAmount(c)) {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }
  // Adds the amount of the data set's current record, so it relies on running once for each row.
  rows->BeforePrint = [&section](TQRCustomBand&, bool&) {
    section.running += section.rows.FieldByName("Amount").AsCurrency();
  };

  TQRCustomBand* header = rows->AddHeaderBand("Header" + name, 26);
  TQRLabel* heading = AddFormLabel(header, "lblHeader" + name, "", 0, 6, width, 10, true);
  heading->Font.Underline = true;
  // caption is called at print time, when the days are known. It is moved into the handler, so the
  // parameter can't be used after this point.
  header->BeforePrint = [heading, caption = std::move(caption)](TQRCustomBand&, bool&) {
    heading->Caption = caption();
  };

  TQRCustomBand* footer = rows->AddFooterBand("Footer" + name, 24);
  AddFormLine(footer, "lnFooter" + name, 2, width);
  TQRLabel* sum = AddFormLabel(footer, "lblSum" + name, "", kAmountLeft, 5, kAmountWidth, 10, true);
  sum->Alignment = TQRAlignment::taRightJustify;
  footer->BeforePrint = [&section, sum](TQRCustomBand&, bool&) {
    sum->Caption = FormatCurr(kMoney, section.running);
  };
  // A section whose footer does not print leaves kept at the zero set before the run and so counts
  // for nothing in the reconciliation. Rows of 100 and 50 bring running to 150, which the footer
  // shows and then passes to kept.
  footer->AfterPrint = [&section](TQRCustomBand&, bool printed) {
    if (printed) {
      section.kept = section.running;
    }
  };
}

void TPaymentsEnteredReportForm::AddReconciliation(double width) {
  auto* summary = QuickRep1->AddBand(TQRBandType::rbSummary, "SummaryBand1", 110);
  TQRLabel* heading = AddFormLabel(
      summary, "lblReconciliation",
      "Reconciliation of Payments by date/time entered vs report based on Date Paid inputted", 0,
      10, width, 10, true);
  heading->Font.Underline = true;
  struct Line {
    TQRLabel* caption;
    TQRLabel* amount;
  };
  const auto addLine = [&](int i, bool bold) {
    const double top = 34 + 18.0 * i;
    const std::string n = std::to_string(i + 1);
    Line line{
        AddFormLabel(summary, "lblReconText" + n, "", 0, top, kAmountLeft - 10, 10, bold),
        AddFormLabel(summary, "lblReconAmount" + n, "", kAmountLeft, top, kAmountWidth, 10, bold)};
    line.amount->Alignment = TQRAlignment::taRightJustify;
    return line;
  };
  const Line lines[] = {addLine(0, false), addLine(1, false), addLine(2, false), addLine(3, true)};
  // lines is copied into the handler, since the local array is gone by the time the band prints.
  summary->BeforePrint = [this, lines](TQRCustomBand&, bool&) {
    const std::string first = DayNoToText(FirstDay);
    const std::string last = DayNoToText(LastDay);
    // The retrospective payments are also among those entered, so they come off again. With 500
    // entered, 80 of it paid before the range, and 30 entered late, the total is 500 + 30 - 80 =
    // 450.
    const Currency total = entered_.kept + late_.kept - retro_.kept;
    // The loop below pairs these with lines by index, so both need the same order and count. The
    // retrospective sum is not negated here; the word "subtract" in its caption carries the sign.
    const std::pair<std::string, Currency> texts[] = {
        {Format("Payments entered over date range %s - %s", first, last), entered_.kept},
        {Format("subtract Payments with Date Paid earlier than %s", first), retro_.kept},
        {"add Payments entered later, but with Date Paid in range", late_.kept},
        {Format("Total payments with Date Paid between %s and %s", first, last), total}};
    for (size_t i = 0; i < std::size(texts); ++i) {
      lines[i].caption->Caption = texts[i].first;
      lines[i].amount->Caption = FormatCurr(kMoney, texts[i].second);
    }
  };
}

}  // namespace qb
