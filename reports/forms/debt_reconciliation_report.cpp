/*
 * Carries a debt balance from the start of a period to its end and prints each step, then the aged
 * debt fetched for the last day. The constructor lays out the bands with money labels that point
 * at the report's Currency members, so the figures can be worked out later. QuickRep1BeforePrint
 * fetches the opening debt and period sums, the payments band derives TotalDue and CalculatedClose
 * from them, and the summary band fetches the closing debt. Each band's handler must set its
 * members before its labels print, and both data sets need their rows before the run starts.
 */
#include "reports/forms/debt_reconciliation_report.h"

#include <QString>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "reports/forms/debt_list_report.h"
#include "reports/forms/report_controls.h"
#include "server/domain_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr double kVerbLeft = 0;
constexpr double kCaptionLeft = 40;
constexpr double kNoteLeft = 250;
constexpr double kMoneyWidth = 110;
constexpr double kLineHeight = 20;
constexpr double kRowsLeft = 60;
constexpr double kGrossLeft = 200;
constexpr double kReductionLeft = 310;
constexpr double kNetLeft = 420;
constexpr double kColumnWidth = 100;

// An amount of the report, printed as it is when its band prints.
class TMoneyLabel : public TQRCustomLabel {
 public:
  using TQRCustomLabel::TQRCustomLabel;
  // Not owned, and read without a check, so it must be set before printing and point at an amount
  // that outlives the label. AddMoney sets it.
  const Currency* Amount = nullptr;
  // Reads the amount at print time, so a label placed while the member is still zero shows the
  // value worked out since.
  std::string PrintText(TQRPrintContext&) override { return DebtMoneyText(*Amount); }
};

// The sum of a money field over every row of the data set, read through a
// clone so that the data set's own cursor stays where it is.
Currency SumOfField(const TDataSet& source, const char* field) {
  // A data set that is not open gives zero, so the report can run when the creator has supplied no
  // rows.
  Currency total;
  if (!source.Active()) {
    return total;
  }
  TDataSet clone;
  clone.Clone(source);
  for (clone.First(); !clone.Eof(); clone.Next()) {
    total += clone.FieldByName(field).AsCurrency();
  }
  return total;
}

// The positive debts and the rest (credits) of the aged debt as at the day.
void SumAgedDebt(TVyDataModule& gateway, int32_t day, Currency& debits, Currency& credits) {
  // Cleared first because the loop adds to them; without this a second run would double the
  // figures.
  debits = Currency();
  credits = Currency();
  // Fetched afresh at each call and released on return; only the two sums are kept.
  const std::unique_ptr<TDebtList> debts = gateway.GetAgedDebt(day);
  for (const TDebt* debt : *debts) {
    (debt->Debt > Currency() ? debits : credits) += debt->Debt;
  }
}

}  // namespace

// Defines the fields and the layout but works out no amounts. The locations are loaded in the
// initializer list, ahead of the OnCalcFields handler that looks up labels in them.
TDebtReconciliationReport::TDebtReconciliationReport(TVyDataModule& gateway, int32_t firstDay,
                                                     int32_t lastDay)
    : FirstDay(firstDay),
      LastDay(lastDay),
      QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      gateway_(gateway),
      locations_(LoadLocations(gateway)) {
  for (const char* name : {"LocationID", "CareType"}) {
    adodsWklyChgs.AddDataField(name, DataType::Integer);
  }
  for (const char* name : {"SumOfTotalFee", "SumOfCCB", "SumOfJFA", "SumOfCCR", "SumOfNetFee"}) {
    adodsWklyChgs.AddDataField(name, DataType::Currency).SetCurrency(true);
  }
  adodsWklyChgs.AddCalcField("FundingAbbrev", DataType::VarWChar, 15);
  adodsWklyChgs.AddCalcField("FeeRedn", DataType::Currency).SetCurrency(true);
  adodsWklyChgs.OnCalcFields = [this](TDataSet& dataSet) {
    // The label depends on the location and the care type together, so both fields must be filled
    // in each row.
    dataSet.FieldByName("FundingAbbrev")
        .SetValue(Variant(locations_->CareTypeLabel(dataSet.FieldByName("LocationID").AsInteger(),
                                                    dataSet.FieldByName("CareType").AsInteger())));
    // The three reductions are shown as one column: 20.00, 5.00 and 10.00 give 35.00. The net
    // column prints the SumOfNetFee supplied with the row; it is not worked out from the gross and
    // this sum.
    dataSet.FieldByName("FeeRedn").SetValue(Variant(dataSet.FieldByName("SumOfCCB").AsCurrency() +
                                                    dataSet.FieldByName("SumOfJFA").AsCurrency() +
                                                    dataSet.FieldByName("SumOfCCR").AsCurrency()));
  };
  adodsAdjustments.AddDataField("Description", DataType::Empty, 50);
  adodsAdjustments.AddDataField("SumOfAmount", DataType::Currency).SetCurrency(true);

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Debt Reconciliation";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  // Must be set before the first AddMoney, which places its label here. With a width of 700 the
  // amounts run from 590 to 700, so they end at the right margin in every band.
  moneyLeft_ = width - kMoneyWidth;
  // The dates become fixed text here, while the figures read FirstDay and LastDay at print time. A
  // new range therefore needs a new report, or captions and figures would disagree.
  const std::string first = DateToShortText(FirstDay);
  const std::string last = DateToShortText(LastDay);
  const std::string asAtFirst = Format("as at %s", first);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 80);
  AddFormLabel(title, "lblTitle", "Debt Reconciliation", 0, 0, width, 16, true);
  AddFormLabel(title, "lblDateRange", Format("For Period %s to %s", first, last), 0, 30, 400, 11);
  TQRLabel* service = AddFormLabel(title, "lblServiceName", "", 0, 52, 400, 11, true);
  // The name is read at print time because the creator sets ServiceName after construction. Going
  // through QString upper-cases accented letters too, which a byte by byte conversion of UTF-8
  // would not.
  title->BeforePrint = [this, service](TQRCustomBand&, bool&) {
    service->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
  };

  // The opening debt, printed once.
  auto* opening = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 6 * kLineHeight);
  // The five rows stand at tops 0, 20, 40, 60 and 80 in a band 120 high, which leaves one line
  // blank before the charges.
  AddFormLabel(opening, "lblOpenDebitsCaption", "Total Debtors", kCaptionLeft, 0, 200);
  AddFormLabel(opening, "lblOpenDebitsAsAt", asAtFirst, kNoteLeft, 0, 200);
  AddMoney(opening, "lblOpenDebits", 0, OpenDebits);
  AddFormLabel(opening, "lblOpenCreditsCaption", "Accounts in credit", kCaptionLeft, kLineHeight,
               200);
  AddMoney(opening, "lblOpenCredits", kLineHeight, OpenCredits);
  AddFormLabel(opening, "lblOpenBalanceCaption", "Nett Due", kCaptionLeft, 2 * kLineHeight, 200);
  AddFormLabel(opening, "lblOpenBalanceAsAt", asAtFirst, kNoteLeft, 2 * kLineHeight, 200);
  AddMoney(opening, "lblOpenBalance", 2 * kLineHeight, OpenBalance);
  AddFormLabel(opening, "lblArchivedCaption", "Add Debt archived during period", kCaptionLeft,
               3 * kLineHeight, 300);
  AddMoney(opening, "lblArchivedDebt", 3 * kLineHeight, ArchivedDebt);
  AddFormLabel(opening, "lblOpeningDebtCaption", "Opening Debt:", kCaptionLeft, 4 * kLineHeight,
               200, 10, true);
  AddMoney(opening, "lblOpeningDebt", 4 * kLineHeight, OpeningDebt);

  // The weekly charges raised in the period, by funding; a zero total when
  // none were.
  auto* charges = rep.AddSubDetail("subdtlWklyChgs", kLineHeight);
  charges->DataSet = &wklyChgsSource_;
  charges->PrintIfEmpty = true;
  auto* chargesHead = charges->AddHeaderBand("hdrWklyChgs", 2 * kLineHeight);
  AddFormLabel(chargesHead, "lblWklyChgsAdd", "Add", kVerbLeft, 0, 40);
  AddFormLabel(chargesHead, "lblWklyChgsCaption", "Weekly Charges raised", kCaptionLeft, 0, 200);
  AddFormLabel(chargesHead, "lblWklyChgsBetween", Format("between %s and %s", first, last),
               kNoteLeft, 0, 250);
  AddMoney(chargesHead, "lblWklyChgsTotal", 0, WeeklyChargesTotal);
  AddFormLabel(chargesHead, "lblConsistingOf", "Consisting of", kRowsLeft, kLineHeight, 130);
  // Each entry makes a heading and the field below it with the same left edge and width, so the
  // two align on the right. The gross column runs from 200 to 300, the reductions from 310 to 410
  // and the net fees from 420 to 520.
  const struct {
    const char* name;
    const char* caption;
    const char* field;
    double left;
  } columns[] = {{"Gross", "Gross Fees", "SumOfTotalFee", kGrossLeft},
                 {"Redn", "CCB+JFA+CCR", "FeeRedn", kReductionLeft},
                 {"Net", "Net Fees", "SumOfNetFee", kNetLeft}};
  for (const auto& c : columns) {
    AddFormLabel(chargesHead, std::string("lbl") + c.name + "Head", c.caption, c.left, kLineHeight,
                 kColumnWidth)
        ->Alignment = TQRAlignment::taRightJustify;
    AddFormDBText(charges, std::string("dbtxt") + c.field, &wklyChgsSource_, c.field, c.left, 0,
                  kColumnWidth)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormDBText(charges, "dbtxtFundingAbbrev", &wklyChgsSource_, "FundingAbbrev", kRowsLeft, 0,
                130);
  chargesHead->BeforePrint = [this](TQRCustomBand&, bool&) {
    // The total stands above its rows, so it cannot be gathered while they print and is summed
    // beforehand. It is assigned, not added to, so running this again gives the same figure. The
    // clone in SumOfField matters here, as moving the data set's own cursor would disturb the rows
    // about to print.
    WeeklyChargesTotal = SumOfField(adodsWklyChgs, "SumOfNetFee");
  };
  auto* chargesFoot = charges->AddFooterBand("ftrWklyChgs", kLineHeight);
  AddFormLabel(chargesFoot, "lblTotalNetFeesCaption", "Total Net Fees", kCaptionLeft, 0, 200);
  // Points at the same member as the header, so the two totals agree.
  AddMoney(chargesFoot, "lblTotalNetFees", 0, WeeklyChargesTotal);

  // The adjustments of the period by description; nothing when none.
  auto* adjustments = rep.AddSubDetail("subdtlAdjustments", kLineHeight);
  adjustments->DataSet = &adjustmentsSource_;
  auto* adjustmentsHead = adjustments->AddHeaderBand("hdrAdjustments", kLineHeight);
  AddFormLabel(adjustmentsHead, "lblAdjustmentsAdd", "Add", kVerbLeft, 0, 40);
  AddFormLabel(adjustmentsHead, "lblAdjustmentsCaption", "Adjustments", kCaptionLeft, 0, 200);
  AddMoney(adjustmentsHead, "lblAdjustmentsTotal", 0, AdjustmentsTotal);
  adjustmentsHead->BeforePrint = [this](TQRCustomBand&, bool&) {
    // Without adjustments this section does not print, and TotalDue then relies on the sum already
    // taken in QuickRep1BeforePrint. Both places must use the same field.
    AdjustmentsTotal = SumOfField(adodsAdjustments, "SumOfAmount");
  };
  AddFormDBText(adjustments, "dbtxtDescription", &adjustmentsSource_, "Description", kRowsLeft, 0,
                300);
  // Uses the left edge of the net fees, so the adjustment amounts continue that column.
  AddFormDBText(adjustments, "dbtxtSumOfAmount", &adjustmentsSource_, "SumOfAmount", kNetLeft, 0,
                kColumnWidth)
      ->Alignment = TQRAlignment::taRightJustify;
  auto* adjustmentsFoot = adjustments->AddFooterBand("ftrAdjustments", kLineHeight);
  AddFormLabel(adjustmentsFoot, "lblTotalAdjustmentsCaption", "Total Adjustments:", kCaptionLeft, 0,
               200);
  AddMoney(adjustmentsFoot, "lblTotalAdjustments", 0, AdjustmentsTotal);

  // The invoice rounding, once, when there is any.
  auto* rounding = rep.AddSubDetail("subdtlRounding", kLineHeight);
  AddFormLabel(rounding, "lblRoundingAdd", "Add", kVerbLeft, 0, 40);
  AddFormLabel(rounding, "lblRoundingCaption", "Total Invoice Rounding", kCaptionLeft, 0, 200);
  AddMoney(rounding, "lblRounding", 0, Rounding);
  // Tests for any amount other than zero, so a negative rounding prints as well. Rounding is
  // already set by QuickRep1BeforePrint.
  rounding->BeforePrint = [this](TQRCustomBand&, bool& print) { print = Rounding != Currency(); };

  // What was due and what was received, once; the deposits released only
  // when there were any.
  auto* payments = rep.AddSubDetail("subdtlPayments", 2 * kLineHeight);
  AddFormLabel(payments, "lblTotalDueCaption", "Total Due", kCaptionLeft, 0, 200, 10, true);
  AddMoney(payments, "lblTotalDue", 0, TotalDue);
  AddFormLabel(payments, "lblPaymentsLess", "Less", kVerbLeft, kLineHeight, 40);
  AddFormLabel(payments, "lblPaymentsCaption", "Payments Received", kCaptionLeft, kLineHeight, 200);
  AddMoney(payments, "lblPayments", kLineHeight, Payments);
  // Runs before the labels of this band print, so lblTotalDue shows the new sum, and it leaves
  // CalculatedClose ready for the summary. Opening 1000.00, charges 400.00, adjustments -50.00 and
  // rounding 0.10 give 1350.10 due; payments of 300.00 and released deposits of 25.00 leave
  // 1025.10. The band must not be suppressed, or both figures would be left from an earlier run or
  // at zero.
  payments->BeforePrint = [this](TQRCustomBand&, bool&) {
    TotalDue = OpeningDebt + WeeklyChargesTotal + AdjustmentsTotal + Rounding;
    CalculatedClose = TotalDue - (Payments + DepositsReleased);
  };
  auto* released = payments->AddChildBand("chdReleased", kLineHeight);
  AddFormLabel(released, "lblReleasedLess", "Less", kVerbLeft, 0, 40);
  AddFormLabel(released, "lblReleasedCaption", "Deposits Released", kCaptionLeft, 0, 200);
  AddMoney(released, "lblDepositsReleased", 0, DepositsReleased);
  // Hiding the line does not affect the close, since it is hidden only when the amount deducted is
  // zero.
  released->BeforePrint = [this](TQRCustomBand&, bool& print) {
    print = DepositsReleased != Currency();
  };

  // The calculated close above the aged debt at the end of the last day.
  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 5 * kLineHeight);
  AddFormLine(summary, "lnSummary", 2, width);
  AddFormLabel(summary, "lblNettDueCaption", "Nett Due", kCaptionLeft, 6, 200, 10, true);
  AddFormLabel(summary, "lblNettDueAsAt", Format("as at %s", last), kNoteLeft, 6, 200, 10, true);
  // The calculated figure comes first and the aged debt follows in the rows below. The code does
  // not compare the two; a difference shows only to the reader.
  AddMoney(summary, "lblCalculatedClose", 6, CalculatedClose);
  AddFormLabel(summary, "lblCloseDebitsCaption", "Total Debtors", kCaptionLeft, 6 + kLineHeight,
               200);
  AddMoney(summary, "lblCloseDebits", 6 + kLineHeight, CloseDebits);
  AddFormLabel(summary, "lblCloseCreditsCaption", "Account in Credit", kCaptionLeft,
               6 + 2 * kLineHeight, 200);
  AddMoney(summary, "lblCloseCredits", 6 + 2 * kLineHeight, CloseCredits);
  AddMoney(summary, "lblCloseBalance", 6 + 3 * kLineHeight, CloseBalance);
  summary->BeforePrint = [this](TQRCustomBand&, bool&) { SummaryBeforePrint(); };

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPrintedFooter(footer, width);
  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };
}

TDebtReconciliationReport::~TDebtReconciliationReport() = default;

// Keeps the address of amount, so pass a member of the report. A temporary or a local would also
// compile, but the label would then read an amount that no longer exists.
void TDebtReconciliationReport::AddMoney(TQRCustomBand* band, const std::string& name, double top,
                                         const Currency& amount) {
  auto* money = band->Add<TMoneyLabel>(name, moneyLeft_, top, kMoneyWidth, 19);
  // Keeps the full width whatever the text, so that right-justified amounts of different lengths
  // end at the same edge.
  money->AutoSize = false;
  money->Font.Size = 10;
  money->Alignment = TQRAlignment::taRightJustify;
  money->Amount = &amount;
}

// Fills every figure that the bands need before the payments band, and must finish before the
// first of them prints.
void TDebtReconciliationReport::QuickRep1BeforePrint() {
  // The opening debt is taken as at the day before the period, so that movements on the first day
  // count only within it. For days 100 to 106 it is the debt as at 99, and the summary uses 106.
  SumAgedDebt(gateway_, FirstDay - 1, OpenDebits, OpenCredits);
  // Credits are zero or negative, so adding gives the balance: 1200.00 and -200.00 make 1000.00.
  OpenBalance = OpenDebits + OpenCredits;
  TDebtRecSums sums;
  // The range takes in the whole last day: it ends one unit before the time at which the day after
  // LastDay begins. Passing the time of LastDay itself would lose what was entered during that
  // day.
  gateway_.GetDebtRecSums(DayNoToLongTime(FirstDay), DayNoToLongTime(LastDay + 1) - 1, sums);
  Rounding = sums.SumOfRounding;
  Payments = sums.SumOfPayments;
  ArchivedDebt = sums.SumOfArcDebt;
  DepositsReleased = sums.SumOfReleased;
  // Debt archived in the period is added back to the opening balance, and so passes into TotalDue
  // and the calculated close.
  OpeningDebt = OpenBalance + ArchivedDebt;
  // Summed here although the header handlers do it again, because a header that does not print
  // would leave its total from an earlier run.
  WeeklyChargesTotal = SumOfField(adodsWklyChgs, "SumOfNetFee");
  AdjustmentsTotal = SumOfField(adodsAdjustments, "SumOfAmount");
}

// Fetches the closing debt independently of the figures above, so CloseBalance is a separate
// result to set against CalculatedClose. The labels read these members straight afterwards, so
// they must be set here at the latest.
void TDebtReconciliationReport::SummaryBeforePrint() {
  SumAgedDebt(gateway_, LastDay, CloseDebits, CloseCredits);
  CloseBalance = CloseDebits + CloseCredits;
}

}  // namespace qb
