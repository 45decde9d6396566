/*
 * Lays out a portrait listing of estimated booking charges, grouped by session date, with sums for
 * each date and for the whole batch. The estimate rows drive the report; child names and session
 * types reach them as lookup fields, and the printed date and CCB are calculated from stored
 * fields. Two column tables place the headings, values and sums, so a change to an entry moves all
 * of them together. CloseDate and ServiceName are read while printing and must be set before the
 * run.
 */
#include "reports/forms/estimates_report.h"

#include <iterator>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// The part after the semicolon formats negative amounts, so -12.5 is shown as ($12.50) and 12.5 as
// $12.50.
constexpr const char* kMoney = "$#,##0.00;($#,##0.00)";
constexpr const char* kDate = "d/mm/yyyy";

struct Column {
  const char* head;
  const char* field;
  double left;
  double width;
};

constexpr Column kTextColumns[] = {{"Date", "SessionDT", 0, 70},
                                   {"Session Type", "SessionType", 75, 150},
                                   {"Child Name", "ChildName", 230, 150}};
// The field name is also used to build control names and the SUM expressions, so it must be the
// exact name of a field of adodsEstBkgs.
constexpr Column kMoneyColumns[] = {{"Gross Fee", "GrossFee", 385, 70},
                                    {"CCB", "CCB", 460, 60},
                                    {"CCR", "CCR", 525, 60},
                                    {"JFA", "JFA", 590, 55},
                                    {"Net Fee", "NetFee", 650, 70}};

// The sums of the money columns of the data set, each reset after printing
// when the band prints once per group.
void AddSums(TQRCustomBand* band, const std::string& prefix, double top, bool perGroup) {
  for (const Column& c : kMoneyColumns) {
    // The box is widened by 20 to the left, which makes room for larger sums and leaves the right
    // edge alone: CCR starts at 525 - 20 = 505, is 60 + 20 = 80 wide and ends at 585, as its
    // column does.
    auto* sum = band->Add<TQRExpr>(prefix + c.field, c.left - 20, top, c.width + 20, 18);
    sum->Expression = std::string("SUM(adodsEstBkgs.") + c.field + ")";
    sum->Mask = kMoney;
    sum->Alignment = TQRAlignment::taRightJustify;
    sum->ResetAfterPrint = perGroup;
  }
}

}  // namespace

TEstimatesReportForm::TEstimatesReportForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsEstChildren.AddDataField("ChildID", DataType::Integer);
  adodsEstChildren.AddDataField("FirstName", DataType::Empty, 50);
  adodsEstChildren.AddDataField("LastName", DataType::Empty, 50);
  // The children's name is put together on their own set, from where the estimates fetch it as a
  // lookup by ChildID.
  adodsEstChildren.AddCalcField("ChildName", DataType::VarWChar, 30);
  adodsEstChildren.OnCalcFields = [](TDataSet& children) {
    children.FieldByName("ChildName")
        .SetValue(Variant(children.FieldByName("FirstName").AsString() + " " +
                          children.FieldByName("LastName").AsString()));
  };
  adodsSessTypes.AddDataField("SessTypeID", DataType::Integer);
  adodsSessTypes.AddDataField("SessionType", DataType::Empty, 30);

  // The session date is stored as a day number. That number drives the grouping, while the
  // calculated SessionDT is its date form for the detail rows.
  for (const char* name : {"SessionDate", "SessTypeID", "ChildID"}) {
    adodsEstBkgs.AddDataField(name, DataType::Integer);
  }
  for (const char* name : {"CCBAmt", "NetFee", "SpecCCB", "JFA", "GrossFee", "CCR"}) {
    adodsEstBkgs.AddDataField(name, DataType::Currency).SetDisplayFormat(kMoney);
  }
  adodsEstBkgs.AddCalcField("SessionDT", DataType::Date).SetDisplayFormat(kDate);
  adodsEstBkgs.AddCalcField("CCB", DataType::Currency).SetDisplayFormat(kMoney);
  adodsEstBkgs.AddLookupField("ChildName", DataType::VarWChar, 30, "ChildID", &adodsEstChildren,
                              "ChildID", "ChildName");
  adodsEstBkgs.AddLookupField("SessionType", DataType::VarWChar, 30, "SessTypeID", &adodsSessTypes,
                              "SessTypeID", "SessionType");
  // The CCB column combines two stored amounts: a CCBAmt of 40.00 and a SpecCCB of 5.50 print as
  // 45.50. The sums name the calculated field, so they include both parts as well.
  adodsEstBkgs.OnCalcFields = [](TDataSet& estimates) {
    estimates.FieldByName("SessionDT")
        .SetValue(Variant::Date(estimates.FieldByName("SessionDate").AsInteger()));
    estimates.FieldByName("CCB").SetValue(Variant(estimates.FieldByName("CCBAmt").AsCurrency() +
                                                  estimates.FieldByName("SpecCCB").AsCurrency()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Forward Estimates";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &source_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  AddFormLabel(title, "lblTitle", "Forward Estimates on Invoice Batch", 0, 0, width, 16, true);
  lblCloseDateTitle = AddFormLabel(title, "lblCloseDateTitle", "", 0, 28, width, 11);
  lblServiceName = AddFormLabel(title, "lblServiceName", "", 0, 48, width, 11);
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblCloseDateTitle->Caption = "Invoice batch to Close Date " + FormatDateTime(kDate, CloseDate);
    lblServiceName->Caption = ServiceName;
  };

  // A group ends when SessionDate changes from one row to the next, so the rows must arrive in
  // date order; a date that came back later would get a second heading and a second set of totals.
  TQRGroup* group = rep.AddGroup("gphdrSessionDate", 24, "adodsEstBkgs.SessionDate");
  for (const Column& c : kTextColumns) {
    AddFormLabel(group, std::string("lbl") + c.field + "Head", c.head, c.left, 2, c.width, 10,
                 true);
  }
  for (const Column& c : kMoneyColumns) {
    AddFormLabel(group, std::string("lbl") + c.field + "Head", c.head, c.left - 20, 2, c.width + 20,
                 10, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormLine(group, "lnGroup", 21, width);
  // Remembers the date while the group's first row is current. When the footer prints, the data
  // set may already have moved on to the next date, so the footer uses this copy.
  group->BeforePrint = [this](TQRCustomBand&, bool&) {
    groupDate_ = adodsEstBkgs.FieldByName("SessionDate").AsInteger();
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kTextColumns) {
    AddFormDBText(detail, std::string("dbtxt") + c.field, &source_, c.field, c.left, 1, c.width);
  }
  for (const Column& c : kMoneyColumns) {
    AddFormDBText(detail, std::string("dbtxt") + c.field, &source_, c.field, c.left - 20, 1,
                  c.width + 20)
        ->Alignment = TQRAlignment::taRightJustify;
  }

  TQRCustomBand* footer = group->AddFooterBand("gpftrSessionDate", 44);
  AddFormLine(footer, "lnDate", 2, width);
  lblTotalsForDate = AddFormLabel(footer, "lblTotalsForDate", "", 0, 4, width, 10, true);
  // These sums reset after each footer, so one date's amounts do not run into the next.
  AddSums(footer, "qrexprDate", 22, true);
  footer->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblTotalsForDate->Caption = "Total estimates for session date " + LongDateText(groupDate_);
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 70);
  AddFormLine(summary, "lnSummary", 2, width, 2);
  lblReportTotals = AddFormLabel(summary, "lblReportTotals", "", 0, 4, width, 10, true);
  summary->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblReportTotals->Caption =
        "Total estimates on Invoice Batch for week ending " + FormatDateTime(kDate, CloseDate);
  };
  // The captions are matched to kMoneyColumns by index, and the loop takes its length from that
  // table. The two lists must therefore keep the same order and length: a sixth money column needs
  // a sixth caption here.
  const char* captions[] = {"Gross Fee:", "CCB:", "CCR:", "JFA:", "Net Fee:"};
  for (size_t i = 0; i < std::size(kMoneyColumns); ++i) {
    const Column& c = kMoneyColumns[i];
    AddFormLabel(summary, std::string("lblTotal") + c.field, captions[i], c.left - 20, 22,
                 c.width + 20, 9, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  // Passing false lets the sums run on through all dates, giving the batch totals.
  AddSums(summary, "qrexprTotal", 40, false);

  AddPageNumber(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TEstimatesReportForm::~TEstimatesReportForm() = default;

}  // namespace qb
