/*
 * Lays out a printed list of fee reductions by child and week, with a total for each funding group
 * and one for the whole report. The constructor defines the fields and bands and hooks up the
 * callbacks; ServiceName, AsAtDate, Locations and the rows of both data sets have to be in place
 * before the report runs. During printing, FeeRedn is worked out from the row's three amounts,
 * ChildName comes from the second data set, and the group header stores groupLabel_ for its
 * footer. Rows need to arrive sorted by site and care type, because a change in that pair starts a
 * new group.
 */
#include "reports/forms/unpaid_att_recs_report.h"

#include <QString>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "reports/funding_type_label.h"

namespace qb {

namespace {

constexpr const char* kMoney = "$#,##0.00";
constexpr int kProcessed = 3;
constexpr int kCancelled = 5;

struct Column {
  const char* caption;
  const char* field;
  double left;
  double width;
  bool money;
};

// Left edges are fixed by hand with a gap of 5 after each width, so Child Name ends at 80 + 200 =
// 280 and Status starts at 285. Widening one column means moving those to its right.
constexpr Column kColumns[] = {{"Week End", "WeekEnd", 0, 75, false},
                               {"Child Name", "ChildName", 80, 200, false},
                               {"Status", "StatusID", 285, 80, false},
                               {"CCB", "CCB", 370, 75, true},
                               {"CCR", "CCR", 450, 75, true},
                               {"JFA", "JFA", 530, 75, true},
                               {"Fee Reduct'n", "FeeRedn", 610, 90, true}};
// Both sums are placed under this column, so the index has to follow FeeRedn if the table is
// reordered.
constexpr const Column& kFeeRednColumn = kColumns[6];

// A code without a name here still prints, as its number: 4 becomes "Status 4".
std::string StatusText(int32_t status) {
  switch (status) {
    case kProcessed:
      return "Processed";
    case kCancelled:
      return "Cancelled";
    default:
      return Format("Status %d", status);
  }
}

// The expression refers to its data by text, so it has to match the data set's name and the
// FeeRedn field. The control is returned so that the caller can decide whether the sum restarts.
TQRExpr* AddFeeRednSum(TQRCustomBand* band, const std::string& name, double top) {
  auto* sum = band->Add<TQRExpr>(name, kFeeRednColumn.left, top, kFeeRednColumn.width, 18);
  sum->Expression = "SUM(adodsUnpaidAttRecs.FeeRedn)";
  sum->Mask = kMoney;
  sum->Alignment = TQRAlignment::taRightJustify;
  sum->Font.Bold = true;
  return sum;
}

}  // namespace

TUnpaidAttRecsReportForm::TUnpaidAttRecsReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsChildNames.AddDataField("ChildID");
  adodsChildNames.AddDataField("FirstName", DataType::Empty, 50);
  adodsChildNames.AddDataField("LastName", DataType::Empty, 50);
  adodsChildNames.AddCalcField("FullName", DataType::VarWChar, 100);
  adodsChildNames.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("FullName")
        .SetValue(Variant(d.FieldByName("LastName").AsString() + ", " +
                          d.FieldByName("FirstName").AsString()));
  };

  TDataSet& u = adodsUnpaidAttRecs;
  for (const char* name : {"RecordNo", "LocationID", "CareType", "ChildID"}) {
    u.AddDataField(name);
  }
  // This changes the displayed text alone; the field keeps its day number, which AsInteger reads
  // here.
  u.AddDataField("WeekEnd").OnGetText = [](const TField& field, std::string& text, bool) {
    text = DayNoToText(field.AsInteger());
  };
  u.AddDataField("StatusID").OnGetText = [](const TField& field, std::string& text, bool) {
    text = StatusText(field.AsInteger());
  };
  for (const char* name : {"CCB", "JFA", "CCR"}) {
    u.AddDataField(name, DataType::Currency).SetDisplayFormat(kMoney);
  }
  u.AddCalcField("FeeRedn", DataType::Currency).SetDisplayFormat(kMoney);
  u.AddLookupField("ChildName", DataType::VarWChar, 100, "ChildID", &adodsChildNames, "ChildID",
                   "FullName");
  // Amounts of 100.00, 20.00 and 5.50 give a FeeRedn of 125.50. The signs are kept, so negative
  // amounts lower the totals.
  u.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("FeeRedn").SetValue(Variant(d.FieldByName("CCB").AsCurrency() +
                                              d.FieldByName("JFA").AsCurrency() +
                                              d.FieldByName("CCR").AsCurrency()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Unpaid Fee Reductions";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &unpaidSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 76);
  lblServiceName = AddFormLabel(title, "lblServiceName", "", 0, 0, width, 12, true);
  AddFormLabel(title, "lblTitle", "Unpaid Fee Reductions", 0, 26, width, 14, true);
  lblAsAt = AddFormLabel(title, "lblAsAt", "", 0, 52, width, 11);
  // The captions are set at print time because ServiceName and AsAtDate are still empty while the
  // constructor runs.
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
    lblAsAt->Caption = "as at " + FormatDateTime("d mmmm yyyy", AsAtDate);
  };

  // Site and care type are folded into one number: site 2 with care type 3 gives 203. Pairs stay
  // distinct as long as care types lie between 0 and 99.
  TQRGroup* group = rep.AddGroup(
      "gphdrFundingType", 50, "100 * adodsUnpaidAttRecs.LocationID + adodsUnpaidAttRecs.CareType");
  group->ReprintOnNewPage = false;
  lblFundingType = AddFormLabel(group, "lblFundingType", "", 0, 6, width, 11, true);
  for (const Column& c : kColumns) {
    TQRLabel* caption = AddFormLabel(group, std::string("lbl") + c.field + "Title", c.caption,
                                     c.left, 30, c.width, 10, true);
    if (c.money) {
      caption->Alignment = TQRAlignment::taRightJustify;
    }
  }
  // The label is stored here so that the footer names the group that was opened, whatever row the
  // data set has reached by then.
  group->BeforePrint = [this](TQRCustomBand&, bool&) {
    groupLabel_ = FundingLabel();
    lblFundingType->Caption = "Funding type: " + groupLabel_;
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kColumns) {
    TQRDBText* text = AddFormDBText(detail, std::string("dbtxt") + c.field, &unpaidSource_, c.field,
                                    c.left, 1, c.width);
    if (c.money) {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }

  TQRCustomBand* footer = group->AddFooterBand("gpftrFundingType", 30);
  lblFundingTotal = AddFormLabel(footer, "lblFundingTotal", "", 0, 4, 400, 10, true);
  // Restarting after each footer keeps one group's reductions out of the next group's total.
  AddFeeRednSum(footer, "qrexprFundingTotal", 4)->ResetAfterPrint = true;
  footer->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblFundingTotal->Caption = "Total for " + groupLabel_;
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 80);
  AddFormLine(summary, "lnSummary", 2, width);
  AddFormLabel(summary, "lblTotal", "Total Fee Reductions not yet paid*", 0, 8, 400, 10, true);
  // ResetAfterPrint is not set on this sum, unlike the group's, since it has to run across the
  // groups.
  AddFeeRednSum(summary, "qrexprTotal", 8);
  AddFormLabel(summary, "lblNote1",
               "* This report shows fee reductions that have been applied to the customers but "
               "not yet reimbursed by Centrelink.",
               0, 34, width, 8);
  AddFormLabel(summary, "lblNote2",
               "Negative amounts represent fee reductions that have been cancelled, but not yet "
               "recovered by Centrelink.",
               0, 52, width, 8);

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TUnpaidAttRecsReportForm::~TUnpaidAttRecsReportForm() = default;

void TUnpaidAttRecsReportForm::CloseDataSets() {
  adodsUnpaidAttRecs.Close();
  adodsChildNames.Close();
}

// Reads the data set's current row and dereferences Locations, so it may be called only with a row
// current and Locations set.
std::string TUnpaidAttRecsReportForm::FundingLabel() const {
  return FundingTypeLabel(*Locations, adodsUnpaidAttRecs.FieldByName("LocationID").AsInteger(),
                          adodsUnpaidAttRecs.FieldByName("CareType").AsInteger());
}

}  // namespace qb
