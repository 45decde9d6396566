/*
 * Lays out and prints one week's fees by funding, working from lists in memory through cursors
 * instead of a dataset. Preparing the report loads the week into week_ and rewinds funding_. Each
 * detail step moves funding_ on, and the detail band's BeforePrint then gathers that funding's
 * records into rows_ for the sub-detail to step through with row_. The row and footer handlers
 * write their captions from the item the cursors stand on. rows_ holds pointers into week_, so the
 * two must be filled and let go in step. WeekEnd must be set before the report is prepared.
 */
#include "reports/forms/fees_ccb_report.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/report/qr_controls.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

struct Column {
  const char* head;
  double left;
  double width;
};

// Columns stand 5 units apart: Child ends at 170 and Gross Fee starts at 175, runs 70 to 245, and
// Chg Hrs starts at 250. Widening one means moving those to its right; the last ends at 690.
constexpr Column kChild{"Child", 0, 170};
// Gross fee, charged hours, CCB hours, CCB %, CCB, JFA, net fee, CCR.
constexpr Column kColumns[] = {{"Gross Fee", 175, 70}, {"Chg Hrs", 250, 50}, {"CCB Hrs", 305, 50},
                               {"CCB%", 360, 55},      {"CCB", 420, 65},     {"JFA", 490, 60},
                               {"Net Fee", 555, 70},   {"CCR", 630, 60}};

// The caption starts empty because the BeforePrint handlers write it for each row or footer.
TQRLabel* AddCell(TQRCustomBand* band, const std::string& name, const Column& c, bool bold) {
  TQRLabel* label = AddFormLabel(band, name, "", c.left, 2, c.width, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

std::string Money(Currency value) {
  return Format("%m", value);
}

}  // namespace

TFeesCCBReportForm::TFeesCCBReportForm(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  BuildLayout();
}

TFeesCCBReportForm::~TFeesCCBReportForm() = default;

// The handlers set here capture this, so the form must stay at one address for as long as
// QuickRep1 can run.
void TFeesCCBReportForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Fees and CCB";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  // The printable width: the paper less both side margins.
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 30);
  AddFormLabel(header, "lblTitle", "Fees and CCB", 0, 0, width, 16, true);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 48);
  lblWeekEnding = AddFormLabel(detail, "lblWeekEnding", "", 0, 4, width, 11, true);
  lblFunding = AddFormLabel(detail, "lblFunding", "", 0, 24, width, 11, true);
  // This must run before the sub-detail asks for data, since it fills rows_ and rewinds row_ for
  // the new funding.
  detail->BeforePrint = [this](TQRCustomBand&, bool&) { FundingBeforePrint(); };

  TQRSubDetail* rows = rep.AddSubDetail("subdtlAttRec", 18);
  rows->OnNeedData = [this](TQRSubDetail&, bool& moreData) { moreData = row_.Step(rows_); };
  lblChildName = AddFormLabel(rows, "lblChildName", "", kChild.left, 2, kChild.width);
  // Cells, names and kColumns are matched by index, so a new or moved column must change in all of
  // them, and in the footer's sums below.
  TQRLabel** cells[] = {&lblGrossFee, &lblChgHrs, &lblCCBHrs, &lblCCBPct,
                        &lblCCB,      &lblJFA,    &lblNetFee, &lblCCR};
  const char* names[] = {"lblGrossFee", "lblChgHrs", "lblCCBHrs", "lblCCBPct",
                         "lblCCB",      "lblJFA",    "lblNetFee", "lblCCR"};
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    *cells[i] = AddCell(rows, names[i], kColumns[i], false);
  }
  rows->BeforePrint = [this](TQRCustomBand&, bool&) { RowBeforePrint(); };

  TQRCustomBand* heads = rows->AddHeaderBand("hdrAttRec", 22);
  AddFormLabel(heads, "lblChildHead", kChild.head, kChild.left, 2, kChild.width, 10, true);
  for (const Column& c : kColumns) {
    AddFormLabel(heads, std::string("lblHead") + c.head, c.head, c.left, 2, c.width, 10, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormLine(heads, "lnHeads", 20, width);

  TQRCustomBand* footer = rows->AddFooterBand("ftrAttRec", 28);
  AddFormLine(footer, "lnFooter", 2, width);
  lblFundingTotal = AddFormLabel(footer, "lblFundingTotal", "", 0, 6, kChild.width, 10, true);
  // A nullptr marks a column without a total, here CCB Hrs and CCB%; the loop skips it.
  TQRLabel** sums[] = {&lblSumGrossFee, &lblSumChgHrs, nullptr,       nullptr,
                       &lblSumCCB,      &lblSumJFA,    &lblSumNetFee, &lblSumCCR};
  const char* sumNames[] = {"lblSumGrossFee", "lblSumChgHrs", "",         "", "lblSumCCB",
                            "lblSumJFA",      "lblSumNetFee", "lblSumCCR"};
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    if (sums[i]) {
      *sums[i] = AddCell(footer, sumNames[i], kColumns[i], true);
      (*sums[i])->Top = 6;
    }
  }
  footer->BeforePrint = [this](TQRCustomBand&, bool&) { FooterBeforePrint(); };

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  rep.BeforePrint = [this](TQuickRep&, bool&) {
    week_ = std::make_unique<TFeesCCBWeek>(LoadFeesCCBWeek(gateway_, WeekEnd));
    // The cursor may still stand where an earlier run ended, so it is rewound along with the
    // progress count.
    funding_.Restart();
    fundingNumber_ = 0;
  };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) {
    moreData = funding_.Step(week_->Fundings);
    // With 4 fundings the progress goes 25, 50, 75, 100. The division is sound because moreData is
    // true only when the list has an item.
    if (moreData && QuickRep1->QRPrinter()) {
      QuickRep1->QRPrinter()->Progress =
          ++fundingNumber_ * 100 / static_cast<int>(week_->Fundings.size());
    }
  };
  rep.AfterPrint = [this](TQuickRep&) {
    // The pointers in rows_ go before the records they point to.
    rows_.clear();
    week_.reset();
  };
}

std::string TFeesCCBReportForm::ChildName(int32_t childID) const {
  const auto found = week_->ChildNames.find(childID);
  return found == week_->ChildNames.end() ? std::string() : found->second;
}

void TFeesCCBReportForm::FundingBeforePrint() {
  const TFunding& funding = funding_->second;
  lblWeekEnding->Caption = "Week Ending Sunday, " + FormatDateTime("d mmmm yyyy", WeekEnd);
  lblFunding->Caption =
      "Funding Type: " + funding.SiteAbbrev + " - " + FundingCareTypeName(funding.CareType);
  rows_.clear();
  for (const TAttRec& r : week_->AttRecs) {
    // Both site and care type must match, as one site can have fundings of several care types.
    if (r.LocationID == funding.LocationID && r.CareType == funding.CareType) {
      rows_.push_back(&r);
    }
  }
  // The ID after the name keeps the records of two children with the same name apart. Records of
  // one child stay in their loaded order, and children without a name come first.
  std::stable_sort(rows_.begin(), rows_.end(), [this](const TAttRec* a, const TAttRec* b) {
    return std::make_tuple(ChildName(a->ChildID), a->ChildID) <
           std::make_tuple(ChildName(b->ChildID), b->ChildID);
  });
  row_.Restart();
}

void TFeesCCBReportForm::RowBeforePrint() {
  // The first star gives the cursor's item, a pointer, and the second the record itself.
  const TAttRec& r = **row_;
  lblChildName->Caption = ChildName(r.ChildID);
  lblGrossFee->Caption = Money(r.TotalFee);
  lblChgHrs->Caption = Format("%.4g", static_cast<double>(r.ChargedStandardHours));
  lblCCBHrs->Caption = Format("%.4g", static_cast<double>(r.CCBTotalHours));
  lblCCBPct->Caption = Format("%5.2f", static_cast<double>(r.CCBPercentage)) + "%";
  lblCCB->Caption = Money(r.CCBTotalFeeReduction);
  lblJFA->Caption = Money(r.JFATotalEntitlement);
  lblCCR->Caption = Money(r.CCRTotalFeeReduction);
  // Net fee is the gross less all three reductions: 200 less CCB 60, JFA 20 and CCR 10 leaves 110.
  lblNetFee->Caption =
      Money(r.TotalFee - r.CCBTotalFeeReduction - r.JFATotalEntitlement - r.CCRTotalFeeReduction);
}

// The totals come ready made from the funding and are not added up from rows_, so a change to the
// row filter does not change them.
void TFeesCCBReportForm::FooterBeforePrint() {
  const TFunding& funding = funding_->second;
  lblFundingTotal->Caption = "Total for " + FundingCareTypeName(funding.CareType);
  lblSumGrossFee->Caption = Money(funding.GrossFee);
  // One significant digit more than in the rows, so a total of 1234.5 keeps its half hour.
  lblSumChgHrs->Caption = Format("%.5g", static_cast<double>(funding.ChargedHours));
  lblSumCCB->Caption = Money(funding.CCB);
  lblSumJFA->Caption = Money(funding.JFA);
  lblSumCCR->Caption = Money(funding.CCR);
  lblSumNetFee->Caption = Money(funding.GrossFee - (funding.CCB + funding.JFA + funding.CCR));
}

}  // namespace qb
