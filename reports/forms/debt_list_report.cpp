/*
 * Prints one line for each entry of a fetched debt list and sums the entries as they print; a
 * derived form adds columns for estimates. The constructors place the bands and labels and tie
 * them to handlers, so LoadDebts has to run before printing for there to be any lines. During a
 * run QuickRep1BeforePrint resets the cursor and totals, QuickRep1NeedData moves the cursor, and
 * DetailBeforePrint fills the labels from Current() and adds to the totals that the summary band
 * shows. The derived class changes the source, title and columns through virtual methods and
 * leaves cursor and totals to the base.
 */
#include "reports/forms/debt_list_report.h"

#include <utility>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/currency_text.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// The age heading (400 + 120) and the age (425 + 95) both end at 520, so the right-justified
// number lines up with the end of its wider heading. The "*" takes 527 to 539, just before the
// estimates at 540.
constexpr double kFamilyLeft = 0;
constexpr double kFamilyWidth = 175;
constexpr double kAccountLeft = 180;
constexpr double kAccountWidth = 130;
constexpr double kDebtLeft = 310;
constexpr double kMoneyWidth = 80;
constexpr double kAgeHeadLeft = 400;
constexpr double kAgeHeadWidth = 120;
constexpr double kAgeLeft = 425;
constexpr double kAgeWidth = 95;
constexpr double kActiveLeft = 527;
constexpr double kEstimatesLeft = 540;
constexpr double kVerifiedLeft = 620;
constexpr double kEstimatesWidth = 75;

TQRLabel* AddRightLabel(TQRCustomBand* band, const std::string& name, const std::string& caption,
                        double left, double top, double width, bool bold = false) {
  TQRLabel* label = AddFormLabel(band, name, caption, left, top, width, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

}  // namespace

std::string DebtMoneyText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

TrptDebtList::TrptDebtList(int32_t asAtDay, bool sortByName, std::string serviceName)
    : AsAtDay(asAtDay),
      SortByName(sortByName),
      ServiceName(std::move(serviceName)),
      QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Debt List";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  // Taken once the paper and orientation are set, and before the bands, which place their lines
  // and right-hand controls by it.
  Width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  PageHeaderBand1 = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 100);
  lblServiceName = AddFormLabel(PageHeaderBand1, "lblServiceName", "", 0, 0, 400, 12, true);
  lblReportTitle = AddFormLabel(PageHeaderBand1, "lblReportTitle", "", 0, 24, 400, 14, true);
  auto* printed = PageHeaderBand1->Add<TQRSysData>("qrsdPrinted", Width - 200, 0, 200, 16);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Alignment = TQRAlignment::taRightJustify;
  AddFormLabel(PageHeaderBand1, "lblFamilyNameHead", "Family Name", kFamilyLeft, 76, 150, 10, true);
  AddFormLabel(PageHeaderBand1, "lblAccountNameHead", "Account Name", kAccountLeft, 76, 200, 10,
               true);
  AddRightLabel(PageHeaderBand1, "lblBalanceHead", "Balance", kDebtLeft, 76, kMoneyWidth, true);
  AddRightLabel(PageHeaderBand1, "lblAgeHead", "Oldest Debt (wks)", kAgeHeadLeft, 76, kAgeHeadWidth,
                true);
  AddFormLine(PageHeaderBand1, "lnHeader", 96, Width);
  // The handlers hold this, so the form must stay at one address while the report exists. They
  // call virtual methods at print time, when an override in a derived form is reached.
  PageHeaderBand1->BeforePrint = [this](TQRCustomBand&, bool&) { PageHeaderBeforePrint(); };

  DetailBand1 = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  lblFamilyName = AddFormLabel(DetailBand1, "lblFamilyName", "", kFamilyLeft, 1, kFamilyWidth);
  lblAccountName = AddFormLabel(DetailBand1, "lblAccountName", "", kAccountLeft, 1, kAccountWidth);
  lblDebt = AddRightLabel(DetailBand1, "lblDebt", "", kDebtLeft, 1, kMoneyWidth);
  lblAge = AddRightLabel(DetailBand1, "lblAge", "", kAgeLeft, 1, kAgeWidth);
  lblActive = AddFormLabel(DetailBand1, "lblActive", "", kActiveLeft, 1, 12);
  DetailBand1->BeforePrint = [this](TQRCustomBand&, bool&) { DetailBeforePrint(); };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 70);
  AddFormLine(summary, "lnSummary", 2, Width);
  const char* captions[] = {"Total Debts", "Total Credits", "Net Debt"};
  // Addresses of the label members, so that the loop can fill them; the three arrays must keep the
  // same order. The rows come out at tops 8, 28 and 48.
  TQRLabel** totals[] = {&lblTotDebts, &lblTotCredits, &lblNetDebt};
  const char* names[] = {"lblTotDebts", "lblTotCredits", "lblNetDebt"};
  for (int i = 0; i < 3; ++i) {
    AddFormLabel(summary, std::string(names[i]) + "Caption", captions[i], kAccountLeft, 8 + 20 * i,
                 200, 10, true);
    *totals[i] = AddRightLabel(summary, names[i], "", kDebtLeft, 8 + 20 * i, kMoneyWidth, true);
  }
  summary->BeforePrint = [this](TQRCustomBand&, bool&) {
    // Credits are held as negative amounts, so the net is a plain sum: debts of 120.00 and credits
    // of -20.00 give 100.00.
    lblTotDebts->Caption = DebtMoneyText(TotalDebts);
    lblTotCredits->Caption = DebtMoneyText(TotalCredits);
    lblNetDebt->Caption = DebtMoneyText(TotalDebts + TotalCredits);
  };

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddFormLabel(footer, "lblNotActive", "* Not Currently Active", 0, 2, 200, 8);
  AddPageNumber(footer, Width);

  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { QuickRep1NeedData(moreData); };
}

TrptDebtList::~TrptDebtList() = default;

// Must be called after construction, so that the FetchDebts of the derived form is the one used.
// The day and order are read here; changing SortByName later has no effect until the list is
// loaded again, while the title and ages read AsAtDay as they print.
void TrptDebtList::LoadDebts(TVyDataModule& gateway) {
  Debts = FetchDebts(gateway);
  Debts->SetCompare(SortByName ? CompareDebtsByName : CompareDebtsByAge);
}

std::unique_ptr<TDebtList> TrptDebtList::FetchDebts(TVyDataModule& gateway) {
  return gateway.GetAgedDebt(AsAtDay);
}

void TrptDebtList::SetReportTitle() {
  lblReportTitle->Caption = "Debt List as at " + DateToShortText(AsAtDay);
}

void TrptDebtList::PageHeaderBeforePrint() {
  lblServiceName->Caption = ServiceName;
}

// Adds to the totals as well as filling the labels, so it must run once for each entry in a run. A
// debt above zero goes to TotalDebts; the rest go to TotalCredits, where a zero changes nothing.
void TrptDebtList::DetailBeforePrint() {
  const TDebt& debt = Current();
  lblFamilyName->Caption = debt.FamilyName;
  lblAccountName->Caption = debt.AccountName;
  lblDebt->Caption = DebtMoneyText(debt.Debt);
  (debt.Debt > Currency() ? TotalDebts : TotalCredits) += debt.Debt;
  // An age of 0 weeks prints as "-", which covers an entry whose debt is less than a week old if
  // the age rounds down to 0.
  const int age = debt.AgeInWeeks(AsAtDay);
  lblAge->Caption = age != 0 ? std::to_string(age) : "-";
  lblActive->Caption = std::string(debt.Active ? "" : "*");
}

// Runs at the start of each run, so printing the same form again starts from the first entry and
// does not add to the totals of the run before.
void TrptDebtList::QuickRep1BeforePrint() {
  Cursor = -1;
  TotalDebts = Currency();
  TotalCredits = Currency();
  SetReportTitle();
}

// Moves to the next entry before its line prints. With 3 entries the cursor goes from -1 to 0, 1
// and 2, and the next call finds 2 < 2 false and ends the run. A list not loaded counts as 0, so
// no line prints and Current() is not reached.
void TrptDebtList::QuickRep1NeedData(bool& moreData) {
  const int count = Debts ? Debts->Count() : 0;
  moreData = Cursor < count - 1;
  if (!moreData) {
    return;
  }
  ++Cursor;
  // The printer may be null, and then no progress is shown. The division by count is reached only
  // with at least one entry; the last of 50 gives 49 * 100 / 50 = 98.
  if (QuickRep1->QRPrinter()) {
    QuickRep1->QRPrinter()->Progress = Cursor * 100 / count;
  }
}

TrptEstDebtList::TrptEstDebtList(int32_t weekEnd, bool sortByName, std::string serviceName)
    : TrptDebtList(weekEnd, sortByName, std::move(serviceName)) {
  // Starts at 62, above the other headings at 76, because its caption has two lines. The bands
  // used here already exist, as the base constructor has run.
  lblEstimatesLabel = AddRightLabel(PageHeaderBand1, "lblEstimatesLabel", "", kEstimatesLeft, 62,
                                    kEstimatesWidth, true);
  lblEstimates = AddRightLabel(DetailBand1, "lblEstimates", "", kEstimatesLeft, 1, kEstimatesWidth);
  lblVerifiedDebt =
      AddRightLabel(DetailBand1, "lblVerifiedDebt", "", kVerifiedLeft, 1, kEstimatesWidth);
}

std::unique_ptr<TDebtList> TrptEstDebtList::FetchDebts(TVyDataModule& gateway) {
  return gateway.GetEstDebt(AsAtDay);
}

void TrptEstDebtList::SetReportTitle() {
  lblReportTitle->Caption = "Current Debt including estimates up to " + DateToShortText(AsAtDay);
}

void TrptEstDebtList::PageHeaderBeforePrint() {
  TrptDebtList::PageHeaderBeforePrint();
  lblEstimatesLabel->Caption = "Estimates to\r\n" + DayNoToText(AsAtDay);
}

void TrptEstDebtList::DetailBeforePrint() {
  TrptDebtList::DetailBeforePrint();
  // The cast is unchecked and relies on this form's FetchDebts, whose list must hold TEstDebt
  // entries. An override that fetches another kind of list must not keep this method.
  const auto& debt = static_cast<const TEstDebt&>(Current());
  // Debt already includes the estimates, so they are taken off to get the verified part: 150.00
  // with estimates of 40.00 leaves 110.00. The base totals therefore include estimates too. Zero
  // estimates print as blank, but the verified debt is still shown.
  lblEstimates->Caption = debt.Estimates == Currency() ? "" : DebtMoneyText(debt.Estimates);
  lblVerifiedDebt->Caption = DebtMoneyText(debt.Debt - debt.Estimates);
}

}  // namespace qb
