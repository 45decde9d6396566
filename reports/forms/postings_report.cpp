/*
 * Prints posting groups and then closing balances by stepping three cursors over lists that the
 * caller owns. The constructor builds the bands and keeps pointers to the labels that change.
 * During a run, the need-data handlers advance a cursor and the before-print handlers fill the
 * labels from the entry just before it, so a cursor is a one-based position once its handler has
 * reported data. The balances depend on the group cursor, which holds them back until the last
 * group is current. Groups and Balances must stay valid and unchanged during the run.
 */
#include "reports/forms/postings_report.h"

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/currency_text.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr double kTypeWidth = 70;
constexpr double kDescriptionLeft = 75;
constexpr double kAmountWidth = 80;

// Postings: DR and CR at the right. Balances: DR and CR under each date.
constexpr double kDebitLeft = 530;
constexpr double kCreditLeft = 615;
constexpr double kOpenDRLeft = 360;
constexpr double kOpenCRLeft = 445;
// The closing balances reuse the postings' DR and CR positions, so those columns line up down the
// page.
constexpr double kCloseDRLeft = kDebitLeft;
constexpr double kCloseCRLeft = kCreditLeft;

std::string Money(Currency value) {
  return CurrToStrF(value, TFloatFormat::ffCurrency, 2);
}

// Amount labels share one width and are right-justified, so that the figures line up at the right
// edge. The label starts at top 2; callers that place it in a taller band move it afterwards.
TQRLabel* AddAmount(TQRCustomBand* band, const std::string& name, double left,
                    const std::string& caption = "", bool bold = false) {
  TQRLabel* label = AddFormLabel(band, name, caption, left, 2, kAmountWidth, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

// The amount in the column of its side, the other blank; a negative debit
// in red.
void ShowSided(TQRLabel* debit, TQRLabel* credit, Currency amount, bool isCredit) {
  (isCredit ? credit : debit)->Caption = Money(amount);
  (isCredit ? debit : credit)->Caption.clear();
  // The same two labels serve row after row, so both colours are set on each call. Otherwise the
  // red of one negative debit would carry over to the rows after it.
  debit->Font.Color = !isCredit && amount < Currency() ? kRed : kQRBlack;
  credit->Font.Color = kQRBlack;
}

}  // namespace

TPostingsReportForm::TPostingsReportForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Postings Report";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.Options.FirstPageHeader = true;
  rep.Options.LastPageFooter = true;
  rep.PrintIfEmpty = true;
  // The printable width in report units: the paper less its two side margins.
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 80);
  AddFormLabel(title, "lblPostingsLabel", "General Postings", 0, 0, width, 14, true);
  lblServiceName = AddFormLabel(title, "lblServiceName", "", 0, 28, width, 12, true);
  lblFullTitle = AddFormLabel(title, "lblFullTitle", "", 0, 52, width, 11);
  // The captions are set at print time because the caller assigns ServiceName, Start and End after
  // construction.
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = ServiceName;
    lblFullTitle->Caption =
        "Suggested Postings for period " + DayNoToText(Start) + " - " + DayNoToText(End);
  };

  auto* groupBand = rep.AddBand(TQRBandType::rbDetail, "dtlbndPostingsGroup", 34);
  lblPostingsGroup = AddFormLabel(groupBand, "lblPostingsGroup", "", 0, 10, 400, 11, true);
  AddAmount(groupBand, "lblDRLabel", kDebitLeft, "DR", true)->Top = 10;
  AddAmount(groupBand, "lblCRLabel", kCreditLeft, "CR", true)->Top = 10;
  // A group without postings prints no heading. Its sub-detail is empty as well, since
  // subdtlPostingNeedData tests the same count.
  groupBand->BeforePrint = [this](TQRCustomBand&, bool& printBand) {
    printBand = CurrentGroup().Count() > 0;
    lblPostingsGroup->Caption = CurrentGroup().Name;
  };

  TQRSubDetail* postings = rep.AddSubDetail("subdtlPosting", 20);
  postings->OnNeedData = [this](TQRSubDetail&, bool& moreData) { subdtlPostingNeedData(moreData); };
  lblAcctType = AddFormLabel(postings, "lblAcctType", "", 0, 2, kTypeWidth);
  // The width is 530 - 80 = 450, so from left 75 the description ends at 525, 5 units short of the
  // debit column.
  lblAcctDescription =
      AddFormLabel(postings, "lblAcctDescription", "", kDescriptionLeft, 2, kDebitLeft - 80);
  lblDebitAmt = AddAmount(postings, "lblDebitAmt", kDebitLeft);
  lblCreditAmt = AddAmount(postings, "lblCreditAmt", kCreditLeft);
  postings->BeforePrint = [this](TQRCustomBand&, bool&) { PostingBeforePrint(); };
  postings->AddFooterBand("gpftrPostings", 10);

  TQRSubDetail* balances = rep.AddSubDetail("subdtlBalances", 20);
  balances->OnNeedData = [this](TQRSubDetail&, bool& moreData) {
    subdtlBalancesNeedData(moreData);
  };
  TQRCustomBand* header = balances->AddHeaderBand("gphdrBalances", 60);
  AddFormLabel(header, "lblBalancesLabel", "Balances", 0, 14, 200, 11, true);
  // The date is centred over its DR and CR columns together: 445 + 80 - 360 gives a width of 165.
  lblOpenBalDate = AddFormLabel(header, "lblOpenBalDate", "", kOpenDRLeft, 14,
                                kOpenCRLeft + kAmountWidth - kOpenDRLeft, 10, true);
  lblOpenBalDate->Alignment = TQRAlignment::taCenter;
  lblCloseBalDate = AddFormLabel(header, "lblCloseBalDate", "", kCloseDRLeft, 14,
                                 kCloseCRLeft + kAmountWidth - kCloseDRLeft, 10, true);
  lblCloseBalDate->Alignment = TQRAlignment::taCenter;
  for (const auto& [name, left] :
       {std::pair{"lblOpenBalDRLabel", kOpenDRLeft}, std::pair{"lblOpenBalCRLabel", kOpenCRLeft},
        std::pair{"lblCloseBalDRLabel", kCloseDRLeft},
        std::pair{"lblCloseBalCRLabel", kCloseCRLeft}}) {
    // The caption follows from the position: the two debit lefts get "DR" and the other two get
    // "CR".
    AddAmount(header, name, left, left == kOpenDRLeft || left == kCloseDRLeft ? "DR" : "CR", true)
        ->Top = 36;
  }
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblOpenBalDate->Caption = DayNoToText(Start - 1);
    lblCloseBalDate->Caption = DayNoToText(End);
  };
  lblBalType = AddFormLabel(balances, "lblBalType", "", 0, 2, kTypeWidth);
  // Narrower than the postings' description because the opening columns start at 360: 75 + 280
  // ends at 355.
  lblBalDescription =
      AddFormLabel(balances, "lblBalDescription", "", kDescriptionLeft, 2, kOpenDRLeft - 80);
  lblOpenDRAmt = AddAmount(balances, "lblOpenDRAmt", kOpenDRLeft);
  lblOpenCRAmt = AddAmount(balances, "lblOpenCRAmt", kOpenCRLeft);
  lblCloseDRAmt = AddAmount(balances, "lblCloseDRAmt", kCloseDRLeft);
  lblCloseCRAmt = AddAmount(balances, "lblCloseCRAmt", kCloseCRLeft);
  balances->BeforePrint = [this](TQRCustomBand&, bool&) { BalanceBeforePrint(); };
  balances->AddFooterBand("gpftrBalances", 10);

  AddPageNumber(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // Puts the cursors back to the start so that the form can run again. balanceCursor_ is reset
  // nowhere else.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    groupCursor_ = 0;
    postingCursor_ = 0;
    balanceCursor_ = 0;
  };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { QuickRep1NeedData(moreData); };
}

TPostingsReportForm::~TPostingsReportForm() = default;

// Tests first and then advances, so CurrentGroup() can use groupCursor_ - 1 while the group
// prints. With two groups the calls answer true, true, false and leave the cursor at 1, 2 and 3.
void TPostingsReportForm::QuickRep1NeedData(bool& moreData) {
  moreData = groupCursor_ < GroupCount();
  ++groupCursor_;
}

// Runs through the current group's postings. The call that finds no more sets the cursor back to
// 0, so the next group begins with its own first posting.
void TPostingsReportForm::subdtlPostingNeedData(bool& moreData) {
  moreData = postingCursor_ < CurrentGroup().Count();
  if (moreData) {
    ++postingCursor_;
  } else {
    postingCursor_ = 0;
  }
}

// The balances follow the last group's postings.
void TPostingsReportForm::subdtlBalancesNeedData(bool& moreData) {
  // With three groups the cursor is 1 and then 2 during the first two, so the balances report no
  // data; at 3 they start. Balances is tested for null before its size is read, and a null list
  // prints no balance rows.
  moreData = groupCursor_ >= GroupCount() && Balances &&
             balanceCursor_ < static_cast<int>(Balances->size());
  if (moreData) {
    ++balanceCursor_;
  }
}

void TPostingsReportForm::PostingBeforePrint() {
  // The need-data call has already moved the cursor past this posting, hence the - 1.
  const TPosting& posting = CurrentGroup().Items(postingCursor_ - 1);
  lblAcctType->Caption = posting.AcctType;
  lblAcctDescription->Caption = posting.Description;
  ShowSided(lblDebitAmt, lblCreditAmt, posting.Amount, posting.IsCredit);
}

// Opening and closing amounts choose their sides separately, so an account can open in DR and
// close in CR.
void TPostingsReportForm::BalanceBeforePrint() {
  const TBalance& balance = (*Balances)[balanceCursor_ - 1];
  lblBalType->Caption = balance.AcctType;
  lblBalDescription->Caption = balance.Description;
  ShowSided(lblOpenDRAmt, lblOpenCRAmt, balance.OpeningAmount, balance.OpeningIsCredit);
  ShowSided(lblCloseDRAmt, lblCloseCRAmt, balance.ClosingAmount, balance.ClosingIsCredit);
}

}  // namespace qb
