/*
 * Builds a landscape table of payment allocations from a list in memory instead of a data set.
 * Before a run, StartReport goes through the whole list for the totals and the earliest and latest
 * payment times, because the page header needs those times before the first row prints. OnNeedData
 * then asks for rows while row_ is below the list's count, and PrintRow fills the labels and moves
 * row_ on. PrintSummary writes the totals that StartReport gathered. The handlers read the list
 * without owning it, so it must stay alive and unchanged until printing ends.
 */
#include "reports/forms/paymt_allocs_report.h"

#include <QString>
#include <algorithm>
#include <string>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/currency_text.h"
#include "reports/forms/report_controls.h"
#include "server/domain_lists.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr double kNameWidth = 200;
// Money column i starts at 205 + 84 * i and is 78 wide, which leaves a gap of 6. The tenth column,
// i = 9, runs from 961 to 1039.
constexpr double kMoneyLeft = 205;
constexpr double kMoneyStep = 84;
constexpr double kMoneyWidth = 78;
constexpr double kSummaryAmountLeft = 260;
constexpr double kSummarySubtotalLeft = 360;
constexpr double kLineHeight = 17;

// Entry 0 heads the total paid; entry i + 1 belongs to value i of the Column enum, so a change of
// order here must be made in the enum as well. The entries also become part of control names and
// so must be unique.
constexpr const char* kCaptions[] = {"PAYMTS", "ASC",   "BSC",  "VAC", "LDC",
                                     "UNF",    "ADJTS", "RNDG", "OLD", "ADVANCE"};

std::string Money(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

// Leaves zero amounts empty, so that the allocations a family does have stand out in the row.
std::string MoneyOrBlank(Currency amount) {
  return amount == Currency() ? std::string() : Money(amount);
}

// The left edge of money column i (0 is PAYMTS).
double MoneyLeft(size_t i) {
  return kMoneyLeft + kMoneyStep * static_cast<double>(i);
}

TQRLabel* RightLabel(TQRCustomBand* band, const std::string& name, double left, double top,
                     double width = kMoneyWidth, bool bold = false) {
  TQRLabel* label = AddFormLabel(band, name, "", left, top, width, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

}  // namespace

TPaymtAllocsReportForm::TPaymtAllocsReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Payment Allocations";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poLandscape;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 74);
  lblServiceName_ = AddFormLabel(title, "lblServiceName", "", 0, 0, 500, 12, true);
  AddFormLabel(title, "lblTitle", "Payment Allocations", 0, 22, 400, 14, true);
  AddFormLabel(title, "lblPaymtsMade", "Payments made between", 0, 48, 160, 10);
  lblPaymtRange = AddFormLabel(title, "lblPaymtRange", "", 165, 48, 500, 10);
  AddPageNumber(title, width);
  // Relies on StartReport having set earliest_ and latest_ before the first page header prints.
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName_->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
    lblPaymtRange->Caption = DateTimeText12(earliest_) + " and " + DateTimeText12(latest_);
  };

  auto* columns = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 22);
  for (size_t i = 0; i < std::size(kCaptions); ++i) {
    RightLabel(columns, std::string("lblHead") + kCaptions[i], MoneyLeft(i), 2, kMoneyWidth, true)
        ->Caption = kCaptions[i];
  }
  AddFormLine(columns, "lnColumns", 20, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  lblFamilyName_ = AddFormLabel(detail, "lblFamilyName", "", 0, 1, kNameWidth);
  lblTotalPaid_ = RightLabel(detail, "lblTotalPaid", MoneyLeft(0), 1);
  // cells_ starts at money column 1, since column 0 is lblTotalPaid_; hence the + 1 for both
  // caption and position.
  for (size_t i = 0; i < kColumnCount; ++i) {
    cells_[i] = RightLabel(detail, std::string("lbl") + kCaptions[i + 1], MoneyLeft(i + 1), 1);
  }
  detail->BeforePrint = [this](TQRCustomBand&, bool&) { PrintRow(); };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 330);
  AddFormLine(summary, "lnSummary", 2, width);
  AddFormLabel(summary, "lblTotalCaption", "Total", 0, 6, kNameWidth, 10, true);
  lblTotal_ = RightLabel(summary, "lblTotal", MoneyLeft(0), 6, kMoneyWidth, true);
  AddFormLabel(summary, "lblAllocSummary", "Allocations Summary", 0, 36, 300, 11, true);
  double top = 58;
  // Adds a caption and an amount label at top, then moves top down by 17. The four care lines land
  // at 58, 75, 92 and 109, which puts their subtotal at 126. The next group starts at 151, its
  // subtotal is at 219 and the note at 248, within the band's height of 330.
  const auto summaryLine = [&](const std::string& caption, Column column) {
    AddFormLabel(summary, std::string("lblSumCaption") + kCaptions[column + 1], caption, 20, top,
                 kSummaryAmountLeft - 30);
    summary_[column] =
        RightLabel(summary, std::string("lblSum") + kCaptions[column + 1], kSummaryAmountLeft, top);
    top += kLineHeight;
  };
  // Care type numbers 1 to 4 are paired by hand with the first four columns. kUNF gets no line
  // here, so summary_[kUNF] stays null.
  summaryLine(TLocations::CareTypeName(1), kASC);
  summaryLine(TLocations::CareTypeName(2), kBSC);
  summaryLine(TLocations::CareTypeName(3), kVAC);
  summaryLine(TLocations::CareTypeName(4), kLDC);
  lblCarePaid_ = RightLabel(summary, "lblCarePaid", kSummarySubtotalLeft, top, kMoneyWidth, true);
  top += kLineHeight + 8;
  summaryLine("Debit Adjustments", kADJ);
  summaryLine("Invoice Rounding", kRND);
  summaryLine("Archived Debt", kOLD);
  summaryLine("Advance Payments*", kADV);
  lblSumMisc_ = RightLabel(summary, "lblSumMisc", kSummarySubtotalLeft, top, kMoneyWidth, true);
  top += kLineHeight + 12;
  auto* note = summary->Add<TQRMemo>("memFootnote", 0, top, width, 50);
  note->Lines = {
      "* Advance payments could not be appropriated at this time since there are no unpaid "
      "charges for the respective parents. A later report for this payment group would yield "
      "further allocations for those payments against subsequent charges."};
  note->WordWrap = true;
  summary->BeforePrint = [this](TQRCustomBand&, bool&) { PrintSummary(); };

  rep.BeforePrint = [this](TQuickRep&, bool&) { StartReport(); };
  // A null list yields no rows. row_ is moved on by PrintRow, so this test sees the index of the
  // next row to print; if PrintRow did not advance it, the report would not end.
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) {
    moreData = PaymtAllocs && row_ < PaymtAllocs->Count();
  };
}

TPaymtAllocsReportForm::~TPaymtAllocsReportForm() = default;

// Resets everything the previous run left, so the same form can be printed again. earliest_ starts
// at ServerNow and latest_ at 0 so that the payment times in the list replace them.
void TPaymtAllocsReportForm::StartReport() {
  earliest_ = ServerNow;
  latest_ = 0;
  totalPaid_ = Currency();
  totals_.fill(Currency());
  row_ = 0;
  if (!PaymtAllocs) {
    return;
  }
  for (const TPaymtAlloc* a : *PaymtAllocs) {
    earliest_ = std::min(earliest_, a->FirstPaidDT);
    latest_ = std::max(latest_, a->LastPaidDT);
    totalPaid_ += a->TotalPaid;
    // Must follow the order of the Column enum, as totals_ is indexed by it: AdjmtsPaid at index 5
    // goes to totals_[kADJ]. PrintRow repeats this order for its cells.
    const Currency amounts[kColumnCount] = {a->ASCPaid,      a->BSCPaid,     a->VACPaid,
                                            a->LDCPaid,      a->UNFPaid,     a->AdjmtsPaid,
                                            a->RoundingPaid, a->ArcDebtPaid, a->AdvancePaid};
    for (size_t i = 0; i < kColumnCount; ++i) {
      totals_[i] += amounts[i];
    }
  }
}

// Needs row_ to be a valid index, which OnNeedData has checked. It must run once per detail band,
// because each call uses up one list entry.
void TPaymtAllocsReportForm::PrintRow() {
  const TPaymtAlloc* a = (*PaymtAllocs)[row_++];
  lblFamilyName_->Caption = a->FamilyName;
  lblTotalPaid_->Caption = Money(a->TotalPaid);
  const Currency amounts[kColumnCount] = {a->ASCPaid,      a->BSCPaid,     a->VACPaid,
                                          a->LDCPaid,      a->UNFPaid,     a->AdjmtsPaid,
                                          a->RoundingPaid, a->ArcDebtPaid, a->AdvancePaid};
  for (size_t i = 0; i < kColumnCount; ++i) {
    cells_[i]->Caption = MoneyOrBlank(amounts[i]);
  }
}

void TPaymtAllocsReportForm::PrintSummary() {
  lblTotal_->Caption = Money(totalPaid_);
  for (size_t i = 0; i < kColumnCount; ++i) {
    // Skips the column that was given no summary line.
    if (summary_[i]) {
      summary_[i]->Caption = MoneyOrBlank(totals_[i]);
    }
  }
  // The two subtotals split the nine columns between them, five here and four below, with none
  // counted twice. Unfunded care is included here although it has no line above: 100 in ASC, 50 in
  // BSC and 20 in UNF give 170.
  lblCarePaid_->Caption =
      Money(totals_[kASC] + totals_[kBSC] + totals_[kVAC] + totals_[kLDC] + totals_[kUNF]);
  lblSumMisc_->Caption = Money(totals_[kADJ] + totals_[kRND] + totals_[kOLD] + totals_[kADV]);
}

}  // namespace qb
