/*
 * Prints a child care benefit statement for each child, with day rows, weekly totals and a
 * signature block. ReportBeforePrint loads what the whole run shares, NextChild steps to a child,
 * and ChildBeforePrint queries that child's family, enrolment and charges. The week and day bands
 * then step through the child's weeks, and ChildSummaryBeforePrint fills the closing block.
 * childIndex_, weekIndex_ and dayIndex_ count from 1, with 0 for none yet, so Child() and Week()
 * may be called only after the matching step. Weekly and period money comes from attRecs_, daily
 * figures from wklyChgs_.
 */
#include "reports/forms/child_care_benefits_report.h"

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <iterator>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_float.h"
#include "reports/forms/receipt_forms.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// Message numbers of the SQL texts that LoadStr returns. All but kUserDetailsSql are filled in by
// Format, so the arguments at each call must keep the order of the placeholders in the text.
constexpr int kUserDetailsSql = 71614;
constexpr int kApprovalIdSql = 71615;
constexpr int kLatestAbsencesSql = 71616;
constexpr int kYearToDateAbsencesSql = 71617;
constexpr int kFamilySql = 71618;
constexpr int kLatestEnrolmentSql = 71619;
constexpr int kEnrolmentIdSql = 71620;
constexpr int kBookingChargesSql = 71621;
constexpr const char* kSignatureFile = "signature.bmp";
// Weekend days get no row: the day band stops after five, and kDayNames is indexed by dayIndex_ -
// 1.
constexpr int kDaysPerWeek = 5;
constexpr const char* kDayNames[kDaysPerWeek] = {"Mon", "Tues", "Wed", "Thurs", "Fri"};

// The columns of the days and weeks: the day or week, its first and last
// date, hours, fee and benefit.
struct Column {
  double left;
  double width;
};
constexpr Column kPeriodCol{0, 120};
constexpr Column kStartCol{125, 80};
constexpr Column kEndCol{210, 80};
constexpr Column kHoursCol{295, 130};
constexpr Column kFeeCol{430, 110};
// Has no heading of its own; the (A) printed here is explained by the key in the child's closing
// block.
constexpr Column kAbsentCol{545, 25};
constexpr Column kCCBCol{575, 110};

std::string Money(Currency value) {
  return Format("%m", value);
}

// Shows at most two decimals and no trailing zeros: 7.50 gives 7.5 and 8 gives 8.
std::string Hours(float hours) {
  return FormatFloat("0.##", hours);
}

std::string TextOf(const Field& f) {
  return f.IsNull() ? std::string() : f.AsString();
}

// Captions start empty. The day and week footer handlers fill them row by row, apart from
// lblAbsent, whose text is fixed.
TQRLabel* AddCell(TQRCustomBand* band, const std::string& name, const Column& c, bool bold,
                  bool right) {
  TQRLabel* label = AddFormLabel(band, name, "", c.left, 2, c.width, 10, bold);
  if (right) {
    label->Alignment = TQRAlignment::taRightJustify;
  }
  return label;
}

// A fixed width with wrapping keeps a long heading, such as the one over the hours, inside its
// column instead of running into the next.
void AddHead(TQRCustomBand* band, const std::string& name, const std::string& caption,
             const Column& c, double top) {
  TQRLabel* head = AddFormLabel(band, name, caption, c.left, top, c.width, 9, true);
  head->AutoSize = false;
  head->WordWrap = true;
}

}  // namespace

TChildCareBenefitsReportForm::TChildCareBenefitsReportForm(TVyDataModule& gateway,
                                                           int32_t locationID, int32_t careType,
                                                           int32_t periodEnd,
                                                           const TStmtAttRecList& attRecs,
                                                           const TChildDetailsList& children)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      gateway_(gateway),
      locationID_(locationID),
      careType_(careType),
      periodEnd_(periodEnd),
      attRecs_(attRecs),
      children_(children) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "CCB Statement";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  BuildHeader(width);
  BuildDetail(width);
  BuildWeeks(width);
  BuildChildSummary();
  rep.BeforePrint = [this](TQuickRep&, bool&) { ReportBeforePrint(); };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { NextChild(moreData); };
  // Both lists serve a single run; ReportBeforePrint and ChildBeforePrint build them again for
  // another.
  rep.AfterPrint = [this](TQuickRep&) {
    maxAbsDayUpdates_.reset();
    wklyChgs_.reset();
  };
}

TChildCareBenefitsReportForm::~TChildCareBenefitsReportForm() = default;

void TChildCareBenefitsReportForm::BuildHeader(double width) {
  auto* header = QuickRep1->AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 112);
  AddFormLabel(header, "lblTitle", "Child Care Benefit Statement", 0, 0, width, 14, true);
  AddFormLabel(header, "lblIssueDateHead", "Date of Issue:", 0, 26, 110, 10, true);
  lblIssueDate = AddFormLabel(header, "lblIssueDate", "", 115, 26, 200);
  lblStmtPeriod = AddFormLabel(header, "lblStmtPeriod", "", 330, 26, width - 330, 10, true);
  const char* heads[] = {
      "Service Name:", "Service CCB Approval ID:", "Australian Business Number (ABN):"};
  // Addresses of the label members, matched by position with heads and names, so the three arrays
  // must keep the same order and length. The rows land at 46, 64 and 82, above the line at 104.
  TQRLabel** values[] = {&lblServiceName, &lblCCBApprovalID, &lblABN};
  const char* names[] = {"lblServiceName", "lblCCBApprovalID", "lblABN"};
  for (size_t i = 0; i < std::size(heads); ++i) {
    const double top = 46 + 18 * static_cast<double>(i);
    AddFormLabel(header, std::string(names[i]) + "Head", heads[i], 0, top, 240, 10, true);
    *values[i] = AddFormLabel(header, names[i], "", 245, top, width - 245);
  }
  AddFormLine(header, "lnHeader", 104, width, 2);
}

void TChildCareBenefitsReportForm::BuildDetail(double width) {
  auto* detail = QuickRep1->AddBand(TQRBandType::rbDetail, "DetailBand1", 214);
  AddFormLabel(detail, "lblIssuedTo", "Statement Issued To (name):", 0, 4, 200, 10, true);
  lblAcctName = AddFormLabel(detail, "lblAcctName", "", 205, 4, width - 205);
  lblHAddress1 = AddFormLabel(detail, "lblHAddress1", "", 205, 20, width - 205);
  lblHAddress2 = AddFormLabel(detail, "lblHAddress2", "", 205, 36, width - 205);
  AddFormLabel(detail, "lblChildDetails", "Child's Details", 0, 58, 200, 11, true);
  AddFormLabel(detail, "lblChildNameHead", "Child's Name:", 0, 76, 100, 10, true);
  lblChildName = AddFormLabel(detail, "lblChildName", "", 105, 76, 260);
  AddFormLabel(detail, "lblEnrolmentIdHead", "Child Enrolment Id:", 380, 76, 140, 10, true);
  lblEnrolmentId = AddFormLabel(detail, "lblEnrolmentId", "", 525, 76, width - 525);
  AddFormLabel(detail, "lblBeingPayment", "Being payment for child care as detailed below:", 0, 98,
               width);
  AddFormLabel(detail, "lblTotalFeeHead",
               "- Total fees charged for the sessions in the period:", 10, 116, 420);
  lblTotalFeeForPeriod = AddFormLabel(detail, "lblTotalFeeForPeriod", "", 435, 116, 120);
  AddFormLabel(detail, "lblTotalCCBJFAHead",
               "- Total amount of CCB fee reduction provided for the sessions:", 10, 132, 420);
  lblTotalCCBJFA = AddFormLabel(detail, "lblTotalCCBJFA", "", 435, 132, 120);
  AddHead(detail, "lblPeriodHead", "Period covered by statement", kPeriodCol, 158);
  AddHead(detail, "lblStartHead", "Start date", kStartCol, 158);
  AddHead(detail, "lblEndHead", "End date", kEndCol, 158);
  AddHead(detail, "lblHoursHead",
          "Total number of hours in sessions of care provided (daily and weekly)", kHoursCol, 158);
  AddHead(detail, "lblFeeHead", "Total fee charged for sessions", kFeeCol, 158);
  AddHead(detail, "lblCCBHead", "Amount of CCB deducted", kCCBCol, 158);
  AddFormLine(detail, "lnHeads", 210, width);
  detail->BeforePrint = [this](TQRCustomBand& band, bool&) { ChildBeforePrint(band); };
}

// Nests the day rows in a week band of no height, which serves to step weekIndex_. Each week gives
// five day rows and then a footer with its totals; a child without weeks gets neither.
void TChildCareBenefitsReportForm::BuildWeeks(double width) {
  TQRSubDetail* weeks = QuickRep1->AddSubDetail("subdtlWeek", 0);
  weeks->OnNeedData = [this](TQRSubDetail&, bool& moreData) {
    moreData = weekIndex_ < attRecs_.ChildWeekCount(Child().ChildID);
    if (moreData) {
      ++weekIndex_;
      // Without this reset the second week would find dayIndex_ still at 5 and print no days.
      dayIndex_ = 0;
    }
  };

  TQRSubDetail* days = QuickRep1->AddSubDetail("subdtlDay", 16, weeks);
  days->OnNeedData = [this](TQRSubDetail&, bool& moreData) {
    moreData = dayIndex_ < kDaysPerWeek;
    if (moreData) {
      ++dayIndex_;
    }
  };
  lblDayOfWeek = AddCell(days, "lblDayOfWeek", kPeriodCol, false, false);
  lblSessDate1 = AddCell(days, "lblSessDate1", kStartCol, false, false);
  lblSessDate2 = AddCell(days, "lblSessDate2", kEndCol, false, false);
  lblChgStdHrs = AddCell(days, "lblChgStdHrs", kHoursCol, false, true);
  lblGrossFee = AddCell(days, "lblGrossFee", kFeeCol, false, true);
  lblAbsent = AddCell(days, "lblAbsent", kAbsentCol, false, false);
  lblAbsent->Caption = "(A)";
  days->BeforePrint = [this](TQRCustomBand&, bool&) { DayBeforePrint(); };

  TQRCustomBand* footer = days->AddFooterBand("ftrDay", 26);
  AddFormLine(footer, "lnWeek", 1, width);
  lblWkhours = AddCell(footer, "lblWkhours", kPeriodCol, true, false);
  lblWeekStart = AddCell(footer, "lblWeekStart", kStartCol, true, false);
  lblWeekEnd = AddCell(footer, "lblWeekEnd", kEndCol, true, false);
  lblWkChgStdHrs = AddCell(footer, "lblWkChgStdHrs", kHoursCol, true, true);
  lblTotalFee = AddCell(footer, "lblTotalFee", kFeeCol, true, true);
  lblCCBJFA = AddCell(footer, "lblCCBJFA", kCCBCol, true, true);
  for (TQRLabel* label :
       {lblWkhours, lblWeekStart, lblWeekEnd, lblWkChgStdHrs, lblTotalFee, lblCCBJFA}) {
    // AddCell places cells at 2; these move down to clear the rule drawn at 1.
    label->Top = 5;
  }
  footer->BeforePrint = [this](TQRCustomBand&, bool&) { WeekFooterBeforePrint(); };
}

void TChildCareBenefitsReportForm::BuildChildSummary() {
  TQRSubDetail* summary = QuickRep1->AddSubDetail("subdtlChild", 120);
  QRImage1 = summary->Add<TQRImage>("QRImage1", 0, 12, 180, 40);
  // Scales the signature to the 180 by 40 frame, whatever its own size.
  QRImage1->Stretch = true;
  AddFormLabel(summary, "lblSignatureHead", "Issuer's Signature", 0, 56, 180, 10, true);
  AddFormLabel(summary, "lblDateHead", "Date", 260, 56, 40, 10, true);
  lblDate = AddFormLabel(summary, "lblDate", "", 305, 56, 120);
  lblAbsInPeriod = AddFormLabel(summary, "lblAbsInPeriod", "", 0, 80, 420);
  lblAbsDays = AddFormLabel(summary, "lblAbsDays", "", 0, 96, 420);
  AddFormLabel(summary, "lblAbsenceKey", "(A) = absence", 450, 96, 150);
  summary->BeforePrint = [this](TQRCustomBand&, bool&) { ChildSummaryBeforePrint(); };
}

const TStmtChildDetails& TChildCareBenefitsReportForm::Child() const {
  return *children_[childIndex_ - 1];
}

// ChildWeek counts from 0 and weekIndex_ from 1. Before the week band has granted a week, the
// index passed would be -1.
const TStmtAttRec& TChildCareBenefitsReportForm::Week() const {
  return attRecs_.ChildWeek(Child().ChildID, weekIndex_ - 1);
}

// The server's date is taken once, so the date of issue and the date beside the signature agree
// even if printing runs past midnight. The period is 28 days with both ends counted: an end on the
// 28th gives a start on the 1st.
void TChildCareBenefitsReportForm::ReportBeforePrint() {
  reportDay_ = gateway_.ServerDate();
  lblIssueDate->Caption = FormatDateTime("d mmmm yyyy", reportDay_);
  lblStmtPeriod->Caption =
      Format("Statement Period: %s to %s", FormatDateTime("d mmmm", periodEnd_ - 27),
             FormatDateTime("d mmmm yyyy", periodEnd_));

  bool useSignature = false;
  {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(LoadStr(kUserDetailsSql));
    Fields& f = rs->Fields();
    lblServiceName->Caption = TextOf(f["ServiceName"]);
    // A missing ABN switches the label off; TextOf still turns the null into empty text for
    // FormatABN.
    lblABN->Enabled = !f["ABN"].IsNull();
    lblABN->Caption = FormatABN(TextOf(f["ABN"]));
    useSignature = !f["UseReceiptSignature"].IsNull() && f["UseReceiptSignature"].AsBoolean();
    rs->Close();
  }
  {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kApprovalIdSql), locationID_, careType_));
    lblCCBApprovalID->Caption = TextOf(rs->Fields()["CCBApprovalId"]);
    rs->Close();
  }
  // Both go back to the start, so a repeat run begins with the first child and forces no page
  // before it.
  firstChild_ = true;
  childIndex_ = 0;

  // Both absence queries take the financial year as this one number, the year of the day that
  // FinancialYearEnd returns for periodEnd_.
  financialYear_ = YearOfDayNo(FinancialYearEnd(periodEnd_));
  maxAbsDayUpdates_ = std::make_unique<TMaxAbsDayUpdatesList>();
  {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kLatestAbsencesSql), periodEnd_, financialYear_));
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      auto update = std::make_unique<TMaxAbsDayUpdate>();
      update->ChildID = f["ChildID"].AsInteger();
      update->DateUpTo = f["MaxOfDateUpTo"].AsInteger();
      maxAbsDayUpdates_->Add(std::move(update));
    }
    rs->Close();
  }

  // Cleared first so that a run without a signature does not keep the picture of an earlier one.
  // The file is loaded only if the setting is on and the file exists; otherwise the space stays
  // blank.
  QRImage1->Picture = QImage();
  const QString signature = QString::fromStdString(SignatureFolder + "/" + kSignatureFile);
  if (useSignature && QFileInfo::exists(signature)) {
    QRImage1->LoadFromFile(signature.toStdString());
  }
}

// Drops the last child's charges and restarts the weeks. childIndex_ ends one past the count, when
// moreData turns false. Progress is worked out only with a child in hand, so Count() is not 0 in
// the division; child 2 of 8 gives 25.
void TChildCareBenefitsReportForm::NextChild(bool& moreData) {
  wklyChgs_.reset();
  ++childIndex_;
  moreData = childIndex_ <= children_.Count();
  weekIndex_ = 0;
  if (moreData && QuickRep1->QRPrinter()) {
    QuickRep1->QRPrinter()->Progress = childIndex_ * 100 / children_.Count();
  }
}

void TChildCareBenefitsReportForm::ChildBeforePrint(TQRCustomBand& band) {
  // Each child after the first starts a new page; the first uses the page already open.
  band.ForceNewPage = !firstChild_;
  firstChild_ = false;
  const TStmtChildDetails& child = Child();
  lblChildName->Caption = child.FirstName + " " + child.LastName;

  {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kFamilySql), child.ParentID));
    Fields& f = rs->Fields();
    const bool found = !rs->Eof();
    // The family name stands in only when AccountName is null; an empty account name prints as
    // empty. With no family row the name and both address lines are blanked, or the previous
    // child's would remain.
    lblAcctName->Caption =
        !found ? std::string()
               : TextOf(f["AccountName"].IsNull() ? f["FamilyName"] : f["AccountName"]);
    lblHAddress1->Caption = found ? TextOf(f["HAddress1"]) : std::string();
    lblHAddress2->Caption = found ? TextOf(f["HAddress2"]) : std::string();
    rs->Close();
  }

  // Cleared up front because the steps below may find no enrolment, and the last child's id would
  // otherwise stand.
  lblEnrolmentId->Caption.clear();
  int32_t startDate = 0;
  {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
        Format(LoadStr(kLatestEnrolmentSql), periodEnd_, child.ChildID, locationID_, careType_));
    // An SQL maximum over no rows comes back as one row holding null, so testing for the end of
    // the set is not enough. Either case leaves startDate at 0.
    if (!rs->Eof() && !rs->Fields()["MaxOfStartDate"].IsNull()) {
      startDate = rs->Fields()["MaxOfStartDate"].AsInteger();
    }
    rs->Close();
  }
  // The second query needs the start date found by the first; 0 stands for none found and leaves
  // the id blank.
  if (startDate != 0) {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
        Format(LoadStr(kEnrolmentIdSql), child.ChildID, locationID_, careType_, startDate));
    if (!rs->Eof()) {
      lblEnrolmentId->Caption = TextOf(rs->Fields()["FaCSIAEnrolmentID"]);
    }
    rs->Close();
  }

  lblTotalFeeForPeriod->Caption = Money(attRecs_.SumTotalFee(child.ChildID));
  lblTotalCCBJFA->Caption = Money(attRecs_.SumCCBJFA(child.ChildID));

  // Made before the early return below, because DayBeforePrint uses the list without a null test.
  // Left empty, it gives a dash for each day.
  wklyChgs_ = std::make_unique<TWklyChgsList>();
  const std::unique_ptr<TSimpleIntegerList> recordNos = attRecs_.RecordNos(child.ChildID);
  // Without record numbers the query would be filled in with an empty list.
  if (recordNos->Count() == 0) {
    return;
  }
  std::unique_ptr<Recordset> rs =
      gateway_.GetRecordset(Format(LoadStr(kBookingChargesSql), recordNos->GetCommaText()));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    auto charge = std::make_unique<TWklyChg>();
    charge->SessionDate = f["SessionDate"].AsInteger();
    charge->AttRecNo = f["AttRecNo"].AsInteger();
    // Null hours and fees are stored as 0, so such a charge prints zeros; the dash is kept for
    // days with no charge at all.
    charge->AttHours = f["AttHours"].IsNull() ? 0.0F : static_cast<float>(f["AttHours"].AsDouble());
    charge->GrossFee = f["GrossFee"].IsNull() ? Currency() : f["GrossFee"].AsCurrency();
    charge->Status = f["Status"].IsNull() ? 0 : f["Status"].AsInteger();
    wklyChgs_->Add(std::move(charge));
  }
  rs->Close();
}

void TChildCareBenefitsReportForm::DayBeforePrint() {
  // dayIndex_ 1 gives WeekEnd - 6 and 5 gives WeekEnd - 2. The names begin at Mon, so WeekEnd has
  // to be a Sunday for names and dates to agree.
  const int32_t day = Week().WeekEnd + dayIndex_ - 7;
  lblSessDate1->Caption = FormatDateTime("d mmm yy", day);
  lblSessDate2->Caption = lblSessDate1->Caption;
  lblDayOfWeek->Caption = kDayNames[dayIndex_ - 1];
  const TWklyChg* charge = wklyChgs_->FindByDate(day);
  lblChgStdHrs->Caption = charge ? Hours(charge->AttHours) : "-";
  lblGrossFee->Caption = charge ? Money(charge->GrossFee) : "-";
  // Statuses 2 and 5 bring out the (A); a null status was stored as 0 and does not.
  lblAbsent->Enabled = charge && (charge->Status == 2 || charge->Status == 5);
}

void TChildCareBenefitsReportForm::WeekFooterBeforePrint() {
  const TStmtAttRec& week = Week();
  lblWeekStart->Caption = FormatDateTime("d mmm yy", week.WeekEnd - 6);
  lblWeekEnd->Caption = FormatDateTime("d mmm yy", week.WeekEnd);
  // Counts back from the period's end: a week ending that day is 4, and one ending 21 days earlier
  // is 4 - 21 / 7 = 1. This relies on week ends lying whole weeks before periodEnd_.
  lblWkhours->Caption = Format("Wk%d hours", 4 - (periodEnd_ - week.WeekEnd) / 7);
  // These totals are the attendance record's own, not sums of the day rows above. The benefit
  // appears here alone, as the day rows have no figure for it.
  lblWkChgStdHrs->Caption = Hours(week.ChgStdHrs);
  lblTotalFee->Caption = Money(week.TotalFee);
  lblCCBJFA->Caption = Money(week.CCBJFA);
}

void TChildCareBenefitsReportForm::ChildSummaryBeforePrint() {
  const int32_t childID = Child().ChildID;
  int yearToDate = 0;
  // The date stored by ReportBeforePrint is passed to the query along with the financial year. A
  // child with no entry, no row or a null result keeps 0, which is still printed in words.
  if (const TMaxAbsDayUpdate* latest = maxAbsDayUpdates_->FindChild(childID)) {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
        Format(LoadStr(kYearToDateAbsencesSql), childID, financialYear_, latest->DateUpTo));
    if (!rs->Eof() && !rs->Fields()["Absences"].IsNull()) {
      yearToDate = rs->Fields()["Absences"].AsInteger();
    }
    rs->Close();
  }
  lblAbsInPeriod->Caption =
      Format("Total absence days for the period: %s", NumberInWords(attRecs_.SumAbsPaid(childID)));
  lblAbsDays->Caption = Format("YTD absence days: %s", NumberInWords(yearToDate));
  lblDate->Caption = DayNoToText(reportDay_);
}

}  // namespace qb
