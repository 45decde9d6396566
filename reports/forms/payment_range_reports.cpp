/*
 * Lays out four grouped payment reports on a common base that owns the report object, the usable
 * page width and the period text. Each constructor declares the data set fields, adds calculated
 * and looked-up ones, then builds bands from a column table, with sums aligned to entries of that
 * same table. Names, days and label lists are read by handlers while rows are calculated or bands
 * print, so the launcher can fill the public members after construction. Rows must arrive ordered
 * by the group expressions, because a group ends when its expression changes value.
 */
#include "reports/forms/payment_range_reports.h"

#include <QString>
#include <span>

#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr const char* kMoney = "$#,##0.00";
constexpr int kApprovalIdChars = 15;
constexpr double kRowHeight = 16;
// The PaymentType value that is named as regular hours; the IS report names every other value as
// pupil free day hours.
constexpr int kISRegularHours = 7;

// Goes through QString so that accented letters in UTF-8 text are raised too, which a byte-by-byte
// conversion would miss.
std::string UpperText(const std::string& text) {
  return QString::fromStdString(text).toUpper().toStdString();
}

// Picks the type from the name: SumOfGSTExclusiveAmount and GSTExclusiveAmount become currency
// fields with the money mask, while DatePaid or CaseId is added without a stated type. A new money
// field under another name would need its own case here.
void AddDataFields(TDataSet& data, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (std::string_view(name).starts_with("SumOf") ||
        std::string_view(name) == "GSTExclusiveAmount") {
      data.AddDataField(name, DataType::Currency).SetDisplayFormat(kMoney);
    } else {
      data.AddDataField(name);
    }
  }
}

// One column of a report. The field name also forms the names of the heading and detail controls,
// so a field should appear once per table. The constructors pick out entries by index to place
// totals, so moving or inserting an entry means changing those indexes.
struct Column {
  const char* caption;
  const char* field;
  double left;
  double width;
  bool right;
};

// Bold column heads at the top of the band.
void AddColumnHeads(TQRCustomBand* band, std::span<const Column> columns, double top) {
  for (const Column& c : columns) {
    AddFormLabel(band, std::string("lblHead") + c.field, c.caption, c.left, top, c.width, 9, true)
        ->Alignment = c.right ? TQRAlignment::taRightJustify : TQRAlignment::taLeftJustify;
  }
}

// A day-number field printed as its date.
TQRDBText* AddDayText(TQRCustomBand* band, const std::string& name, TQRDataSetSource* source,
                      const std::string& field, double left, double width) {
  TQRDBText* text = AddFormDBText(band, name, source, field, left, 1, width, 9);
  // The handler outlives this call, so it keeps the data set's address and its own copy of the
  // field name. It reads the current row at print time and replaces the raw day number in the
  // text.
  TDataSet* data = &source->DataSet();
  text->OnPrint = [data, field](TQRDBText&, std::string& value) {
    value = DayNoToText(data->FieldByName(field).AsInteger());
  };
  return text;
}

// One detail row of the columns; DatePaid as its date.
void AddColumnTexts(TQRCustomBand* band, TQRDataSetSource* source,
                    std::span<const Column> columns) {
  for (const Column& c : columns) {
    const std::string field = c.field;
    // DatePaid is recognised by name, as the one column that holds a day number; any other field
    // prints its own display text.
    TQRDBText* text =
        field == "DatePaid"
            ? AddDayText(band, "dbtxt" + field, source, field, c.left, c.width)
            : AddFormDBText(band, "dbtxt" + field, source, field, c.left, 1, c.width, 9);
    if (c.right) {
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }
}

constexpr Column kISColumns[] = {{"Date Paid", "DatePaid", 0, 65, false},
                                 {"Payment Type", "PaymentTypeName", 70, 125, false},
                                 {"Hrs Paid", "HoursPaid", 195, 50, true},
                                 {"Amount", "GSTExclusiveAmount", 250, 75, true},
                                 {"Clearing No", "ClearingNumber", 335, 80, false},
                                 {"Payment Description", "RemittanceDescription", 420, 230, false}};
// The amount has no caption, and the child heading takes only the first three entries, so the
// amount must stay last.
constexpr Column kSCCBColumns[] = {
    {"Date Paid", "DatePaid", 20, 65, false},
    {"Clearing No.", "ClearingNumber", 90, 90, false},
    {"Payment Description", "RemittanceDescription", 185, 260, false},
    {"", "GSTExclusiveAmount", 450, 80, true}};
constexpr Column kSustainColumns[] = {
    {"Date Paid", "DatePaid", 0, 65, false},
    {"Clearing No", "ClearingNumber", 70, 90, false},
    {"Payment Type", "PaymentTypeName", 165, 170, false},
    {"Amount", "GSTExclusiveAmount", 340, 80, true},
    {"Payment Item", "OrganisationInvoiceNumber", 430, 110, false},
    {"Remittance Description", "RemittanceDescription", 545, 230, false}};
// Captions are empty because the remittances summary prints no column heads; only the fields and
// positions are used.
constexpr Column kSummaryColumns[] = {{"", "DatePaid", 0, 60, false},
                                      {"", "PaymtTitle", 65, 120, false},
                                      {"", "PaymentTypeName", 190, 130, false},
                                      {"", "RemittanceDescription", 325, 130, false},
                                      {"", "SumOfGSTExclusiveAmount", 460, 75, true}};

}  // namespace

// A missing list or an empty id gives an empty label instead of a lookup, so a report without a
// label list still prints, with blank funding names.
std::string ApprovalLabel(const TShortStringList* labels, const std::string& approvalId) {
  return labels && !approvalId.empty() ? labels->GetValue(approvalId) : std::string();
}

// width_ is computed from the report object, so QuickRep1 must stay declared before width_ in the
// class: members are initialised in declaration order. Paper size and orientation are set before
// the width is read, since turning the page changes it.
TPaymentRangeReportForm::TPaymentRangeReportForm(const char* title, bool landscape)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), width_([&] {
        TQuickRep& rep = *QuickRep1;
        rep.ReportTitle = title;
        rep.Page.PaperSize = TQRPaperSize::A4;
        rep.Page.Orientation = landscape ? TQROrientation::poLandscape : TQROrientation::poPortrait;
        // Makes a page header print on the first page too. The remittances summary relies on this,
        // as its title stands in a page header and not in a title band.
        rep.Options.FirstPageHeader = true;
        rep.Options.LastPageFooter = true;
        return rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
      }()) {}

TPaymentRangeReportForm::~TPaymentRangeReportForm() = default;

// The joiner brings its own spaces, as in " to " or " and ".
std::string TPaymentRangeReportForm::PeriodText(const char* joiner) const {
  return DayNoToText(FirstDay) + joiner + DayNoToText(LastDay);
}

void TPaymentRangeReportForm::AddPeriodTitle() {
  TQuickRep& rep = *QuickRep1;
  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  TQRLabel* service = AddFormLabel(title, "lblServiceName", "", 0, 0, width_, 11, true);
  AddFormLabel(title, "lblTitle", rep.ReportTitle, 0, 20, width_, 14, true);
  TQRLabel* period = AddFormLabel(title, "lblPeriod", "", 0, 46, width_, 10);
  // The labels are created empty and filled here, because the service name and days are not yet
  // set while the form is being constructed. The label pointers are captured by value, as the
  // local variables are gone by then.
  title->BeforePrint = [this, service, period](TQRCustomBand&, bool&) {
    service->Caption = ServiceName;
    period->Caption = PeriodText(" to ");
  };
}

// The sum runs on over the whole report unless the caller sets ResetAfterPrint. Group footers set
// it and grand totals do not: with groups of 100 and 50, the second footer prints 50 and the grand
// total 150.
TQRExpr* TPaymentRangeReportForm::AddSum(TQRCustomBand* band, const std::string& name,
                                         const std::string& expression, double left, double top,
                                         double width) {
  auto* sum = band->Add<TQRExpr>(name, left, top, width, 18);
  sum->Expression = "SUM(" + expression + ")";
  sum->Mask = kMoney;
  // Keeps the given width, so that the right-aligned figure ends at the same edge as the column
  // above it.
  sum->AutoSize = false;
  sum->Font.Bold = true;
  sum->Alignment = TQRAlignment::taRightJustify;
  return sum;
}

TISPaymentsReportForm::TISPaymentsReportForm()
    : TPaymentRangeReportForm("ISS Case Claim Payments", false) {
  adodsISCaseClaim.AddDataField("ISCaseClaimId");
  adodsISCaseClaim.AddDataField("HoursPaid").SetDisplayFormat("0.#");

  TDataSet& p = adodsISPaymts;
  AddDataFields(p, {"CCBApprovalId", "CaseId", "DatePaid", "GSTExclusiveAmount", "ClearingNumber",
                    "PaymentType", "RemittanceDescription", "CaseClaimId"});
  p.AddCalcField("FundingAbbrev", DataType::VarWChar, 20);
  p.AddCalcField("PaymentTypeName", DataType::VarWChar, 30);
  // Takes the hours from the claim whose ISCaseClaimId equals the payment's CaseClaimId, so
  // adodsISCaseClaim needs its rows before the payments are read.
  p.AddLookupField("HoursPaid", DataType::Double, 0, "CaseClaimId", &adodsISCaseClaim,
                   "ISCaseClaimId", "HoursPaid")
      .SetDisplayFormat("0.#");
  // LabelList is read each time a row is calculated, so it has to be set before the payments are
  // opened; while it is null, FundingAbbrev comes out empty.
  p.OnCalcFields = [this](TDataSet& d) {
    d.FieldByName("FundingAbbrev")
        .SetValue(Variant(ApprovalLabel(LabelList, d.FieldByName("CCBApprovalId").AsString())));
    d.FieldByName("PaymentTypeName")
        .SetValue(Variant(std::string(d.FieldByName("PaymentType").AsInteger() == kISRegularHours
                                          ? "ISS Regular Hrs"
                                          : "ISS Pupil Free Day Hrs")));
  };

  TQuickRep& rep = *QuickRep1;
  rep.DataSet = &paymentsSource_;
  AddPeriodTitle();

  // Breaks when the approval and case taken together change, so a case paid under two approvals
  // gets a group and a total for each.
  TQRGroup* group =
      rep.AddGroup("QRGroupCase", 46, "adodsISPaymts.CCBApprovalId + adodsISPaymts.CaseId");
  // A case that runs over a page repeats its funding, case id and column heads, which are all in
  // this group band.
  group->ReprintOnNewPage = true;
  AddFormLabel(group, "lblFunding", "Funding:", 0, 4, 60);
  AddFormDBText(group, "dbtxtFundingAbbrev", &paymentsSource_, "FundingAbbrev", 65, 4, 150, 10,
                true);
  AddFormLabel(group, "lblCaseId", "IS Case Id:", 230, 4, 75);
  AddFormDBText(group, "dbtxtCaseId", &paymentsSource_, "CaseId", 310, 4, 200, 10, true);
  AddColumnHeads(group, kISColumns, 26);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", kRowHeight);
  AddColumnTexts(detail, &paymentsSource_, kISColumns);

  TQRCustomBand* footer = group->AddFooterBand("GroupFooterBand1", 28);
  // Indexes into the column table keep the totals under their columns: entry 2 is the hours and
  // entry 3 the amount.
  const Column& hours = kISColumns[2];
  const Column& amount = kISColumns[3];
  AddFormLabel(footer, "lblTotal", "Total", kISColumns[1].left, 4, 100, 10, true);
  TQRExpr* hoursSum =
      AddSum(footer, "qrexprHoursPaid", "adodsISPaymts.HoursPaid", hours.left, 4, hours.width);
  // Replaces the money mask that AddSum sets; hours print with at most one decimal place.
  hoursSum->Mask = "0.#";
  hoursSum->ResetAfterPrint = true;
  AddSum(footer, "qrexprGroupAmount", "adodsISPaymts.GSTExclusiveAmount", amount.left, 4,
         amount.width)
      ->ResetAfterPrint = true;

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 30);
  AddFormLine(summary, "lnSummary", 2, width_);
  AddFormLabel(summary, "lblGrandTotal", "Grand Total:", kISColumns[1].left, 8, 120, 10, true);
  // Starts 25 further left and is 25 wider, which makes room for a larger figure while the right
  // edge stays at 325: 225 + 100 here, 250 + 75 in the column.
  AddSum(summary, "qrexprGrandTotal", "adodsISPaymts.GSTExclusiveAmount", amount.left - 25, 8,
         amount.width + 25);

  AddPageNumber(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width_);
}

TISPaymentsReportForm::~TISPaymentsReportForm() = default;

void TISPaymentsReportForm::CloseDataSets() {
  adodsISPaymts.Close();
  adodsISCaseClaim.Close();
}

TServiceLevelSCCBReportForm::TServiceLevelSCCBReportForm()
    : TPaymentRangeReportForm("Service Level SCCB", false) {
  TDataSet& s = adodsSCCB;
  AddDataFields(s, {"ChildID", "LocationID", "CareType", "CCBApprovalId", "GSTExclusiveAmount",
                    "AttendanceId", "DatePaid", "ClearingNumber", "RemittanceDescription"});
  s.AddCalcField("FundingAbbrev", DataType::VarWChar, 20);
  s.OnCalcFields = [this](TDataSet& d) {
    d.FieldByName("FundingAbbrev")
        .SetValue(Variant(ApprovalLabel(LabelList, d.FieldByName("CCBApprovalId").AsString())));
  };

  TQuickRep& rep = *QuickRep1;
  rep.DataSet = &sccbSource_;
  // Rebuilds the index at the start of each run, so printing again picks up a changed list. The
  // map holds positions in ChildNames, not the names, so the list must not be altered or freed
  // while the report prints. For a repeated id the first entry wins, since try_emplace leaves an
  // existing key alone. Without a list the index is empty and the names print blank.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    childIndex_.clear();
    for (int i = 0; ChildNames && i < ChildNames->Count(); ++i) {
      childIndex_.try_emplace(ChildNames->GetData(i), i);
    }
  };
  AddPeriodTitle();

  // Packs location and care type into one number, so a change in either starts a new group:
  // location 3 with care type 2 gives 3 * 256 + 2 = 770. Pairs stay distinct as long as care types
  // lie between 0 and 255.
  TQRGroup* funding =
      rep.AddGroup("QRGroupFunding", 26, "adodsSCCB.LocationID * 256 + adodsSCCB.CareType");
  AddFormLabel(funding, "lblFunding", "Funding:", 0, 4, 60);
  AddFormDBText(funding, "dbtxtFundingAbbrev", &sccbSource_, "FundingAbbrev", 65, 4, 200, 10, true);

  // Added after the funding group and so nested inside it: a child's total prints before the
  // funding total that includes it.
  TQRGroup* child = rep.AddGroup("QRGroupChild", 40, "adodsSCCB.ChildID");
  TQRLabel* childName = AddFormLabel(child, "lblChildName", "", 20, 2, 300);
  childName->Font.Underline = true;
  // A group heading prints while its first row is current, so the child can be read straight from
  // the data set here, unlike in the footers.
  child->BeforePrint = [this, childName](TQRCustomBand&, bool&) {
    childName->Caption = ChildName(adodsSCCB.FieldByName("ChildID").AsInteger());
  };
  AddColumnHeads(child, std::span(kSCCBColumns).first(3), 22);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", kRowHeight);
  AddColumnTexts(detail, &sccbSource_, kSCCBColumns);
  // Remembers the row about to print for the two group footers, which run when the data set
  // already stands on a later row. Reading the data set there would name the next child or
  // funding.
  detail->BeforePrint = [this](TQRCustomBand&, bool&) {
    lastChildID_ = adodsSCCB.FieldByName("ChildID").AsInteger();
    lastApprovalId_ =
        CutToChars(adodsSCCB.FieldByName("CCBApprovalId").AsString(), kApprovalIdChars);
    lastFundingAbbrev_ = adodsSCCB.FieldByName("FundingAbbrev").AsString();
  };

  const Column& amount = kSCCBColumns[3];
  TQRCustomBand* childFooter = child->AddFooterBand("GroupFooterChild", 24);
  TQRLabel* childTotal = AddFormLabel(childFooter, "lblChildTotal", "", 20, 4, 420, 10, true);
  // Uses the remembered child and approval. The label in brackets is that of the child's last
  // printed row, even if earlier rows had another approval.
  childFooter->BeforePrint = [this, childTotal](TQRCustomBand&, bool&) {
    childTotal->Caption = Format("Total for: %s (%s)", ChildName(lastChildID_),
                                 ApprovalLabel(LabelList, lastApprovalId_));
  };
  AddSum(childFooter, "qrexprChildTotal", "adodsSCCB.GSTExclusiveAmount", amount.left, 4,
         amount.width)
      ->ResetAfterPrint = true;

  TQRCustomBand* fundingFooter = funding->AddFooterBand("GroupFooterFunding", 30);
  AddFormLabel(fundingFooter, "lblFundingTotal", "Total for", 0, 6, 60, 10, true);
  TQRLabel* fundingName =
      AddFormLabel(fundingFooter, "lblFundingTotalAbbrev", "", 65, 6, 300, 10, true);
  // FundingAbbrev was already calculated for the remembered row, so its text is kept and no second
  // lookup is needed.
  fundingFooter->BeforePrint = [this, fundingName](TQRCustomBand&, bool&) {
    fundingName->Caption = lastFundingAbbrev_;
  };
  AddSum(fundingFooter, "qrexprFundingTotal", "adodsSCCB.GSTExclusiveAmount", amount.left, 6,
         amount.width)
      ->ResetAfterPrint = true;

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 30);
  AddFormLine(summary, "lnSummary", 2, width_);
  TQRLabel* grand = AddFormLabel(summary, "lblGrandTotal", "", 0, 8, 440, 10, true);
  summary->BeforePrint = [this, grand](TQRCustomBand&, bool&) {
    grand->Caption =
        Format("Grand total of Service Level SCCB from %s to %s:", DayNoToText(FirstDay),
               DayNoToText(LastDay));
  };
  // Has no ResetAfterPrint, so it adds up all rows across children and funding groups.
  AddSum(summary, "qrexprGrandTotal", "adodsSCCB.GSTExclusiveAmount", amount.left, 8, amount.width);
}

TServiceLevelSCCBReportForm::~TServiceLevelSCCBReportForm() = default;

// Gives an empty name for an id that is not indexed. ChildNames is dereferenced only when the id
// was found, which means the list was there when printing began.
std::string TServiceLevelSCCBReportForm::ChildName(int32_t childID) const {
  const auto it = childIndex_.find(childID);
  return it == childIndex_.end() ? std::string() : ChildNames->GetString(it->second);
}

void TServiceLevelSCCBReportForm::CloseDataSets() {
  adodsSCCB.Close();
}

TFundedPaymentsReportForm::~TFundedPaymentsReportForm() = default;

// Sets up the two lookup data sets as well as the payments, so a derived constructor calls it
// once. It also assigns OnCalcFields; a form with calculated fields of its own must wrap that
// handler, not replace it.
void TFundedPaymentsReportForm::AddPaymentFields(TDataSet& payments,
                                                 std::initializer_list<const char*> names) {
  adodsFunding.AddDataField("LocationID");
  adodsFunding.AddDataField("SiteAbbrev");
  adodsFunding.AddDataField("CCBApprovalId");
  adodsFunding.AddDataField("CareType");
  adodsPaymentTypes.AddDataField("PaymentTypeID");
  adodsPaymentTypes.AddDataField("PaymentType");

  AddDataFields(payments, names);
  payments.AddCalcField("FundingAbbrev", DataType::VarWChar, 20);
  // PaymentType means two things here: in the payments it is the key matched against
  // PaymentTypeID, in the lookup data set it is the name that is returned.
  payments.AddLookupField("PaymentTypeName", DataType::VarWChar, 50, "PaymentType",
                          &adodsPaymentTypes, "PaymentTypeID", "PaymentType");
  payments.OnCalcFields = [this](TDataSet& d) {
    d.FieldByName("FundingAbbrev")
        .SetValue(Variant(FundingAbbrev(d.FieldByName("CCBApprovalId").AsString())));
  };
}

// With care type 1 and site abbreviation "NTH", a service of several sites gets "NTH-" followed by
// the code of care type 1, and a single-site service gets the code alone. Both parts come from
// adodsFunding by approval id, so that data set must be filled before payment rows are calculated.
std::string TFundedPaymentsReportForm::FundingAbbrev(const std::string& approvalId) {
  const Variant careType = adodsFunding.Lookup("CCBApprovalId", {Variant(approvalId)}, "CareType");
  // An approval without a match counts as care type 0, which falls outside 1 to 5 and so becomes
  // "UNK", as does any other code beyond that range.
  const int code = careType.IsNull() ? 0 : careType.AsInteger();
  const std::string abbrev = code >= 1 && code <= 5 ? TLocations::CareTypeCode(code) : "UNK";
  if (!Multisite) {
    return abbrev;
  }
  const Variant site = adodsFunding.Lookup("CCBApprovalId", {Variant(approvalId)}, "SiteAbbrev");
  // The hyphen is added even when no site is found, so an unmatched approval on a service of
  // several sites reads "-UNK".
  return (site.IsNull() ? std::string() : site.AsString()) + "-" + abbrev;
}

TQRGroup* TFundedPaymentsReportForm::AddApprovalGroup(TQRDataSetSource& payments) {
  // Takes the data set's own name for the expression, as in adodsSustain.CCBApprovalId, so one
  // method serves both derived reports. The caller adds the footer to the returned group.
  TQRGroup* group =
      QuickRep1->AddGroup("QRGroupApproval", 26, payments.DataSet().Name() + ".CCBApprovalId");
  AddFormLabel(group, "lblFundingType", "Funding Type:", 0, 4, 90);
  AddFormDBText(group, "dbtxtFundingAbbrev", &payments, "FundingAbbrev", 95, 4, 150, 10, true);
  AddFormLabel(group, "lblApprovalId", "CCB Approval Id:", 260, 4, 110);
  AddFormDBText(group, "dbtxtCCBApprovalId", &payments, "CCBApprovalId", 375, 4, 150, 10, true);
  return group;
}

void TFundedPaymentsReportForm::CloseLookups() {
  adodsFunding.Close();
  adodsPaymentTypes.Close();
}

TSustainabilityReportForm::TSustainabilityReportForm()
    : TFundedPaymentsReportForm("Sustainability Assistance", true) {
  AddPaymentFields(adodsSustain,
                   {"CCBApprovalId", "DatePaid", "ClearingNumber", "PaymentType",
                    "GSTExclusiveAmount", "OrganisationInvoiceNumber", "RemittanceDescription"});

  TQuickRep& rep = *QuickRep1;
  rep.DataSet = &sustainSource_;
  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 70);
  TQRLabel* service = AddFormLabel(title, "lblServiceName", "", 0, 0, width_, 11, true);
  AddFormLabel(title, "lblTitle", rep.ReportTitle, 0, 20, width_, 14, true);
  AddFormLabel(title, "lblPeriodCaption", "Payments received between", 0, 46, 180, 10);
  TQRLabel* period = AddFormLabel(title, "lblPeriod", "", 185, 46, 300, 10, true);
  // Differs from the common period title in raising the service name to capitals and in joining
  // the days with "and", which completes the caption "Payments received between".
  title->BeforePrint = [this, service, period](TQRCustomBand&, bool&) {
    service->Caption = UpperText(ServiceName);
    period->Caption = PeriodText(" and ");
  };

  // The heads stand in a column header band and not in the approval group, so they print once per
  // page however many approvals it holds.
  auto* heads = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 20);
  AddColumnHeads(heads, kSustainColumns, 2);

  TQRGroup* group = AddApprovalGroup(sustainSource_);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", kRowHeight);
  AddColumnTexts(detail, &sustainSource_, kSustainColumns);

  // Entry 3 is the amount column, which the approval total lines up with.
  const Column& amount = kSustainColumns[3];
  TQRCustomBand* footer = group->AddFooterBand("GroupFooterBand1", 28);
  AddFormLabel(footer, "lblApprovalTotal", "Total for CCB Approval:", 70, 4, 200, 10, true);
  AddSum(footer, "qrexprApprovalTotal", "adodsSustain.GSTExclusiveAmount", amount.left, 4,
         amount.width)
      ->ResetAfterPrint = true;

  auto* pageFooter = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  auto* printed = pageFooter->Add<TQRSysData>("qrsysPrinted", 0, 2, 250, 16);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Font.Italic = true;
}

TSustainabilityReportForm::~TSustainabilityReportForm() = default;

// The funding and payment type data sets belong to the base form, so they are closed through
// CloseLookups along with the payments.
void TSustainabilityReportForm::CloseDataSets() {
  adodsSustain.Close();
  CloseLookups();
}

TRemittanceSummaryForm::TRemittanceSummaryForm()
    : TFundedPaymentsReportForm("Remittances Summary", false) {
  TDataSet& r = adodsRemittances;
  AddPaymentFields(
      r, {"CCBApprovalId", "DatePaid", "ClearingNumber", "OrganisationInvoiceNumber", "PaymentType",
          "PaymentOrRefund", "RemittanceDescription", "SumOfGSTExclusiveAmount"});
  r.AddCalcField("PaymtTitle", DataType::VarWChar, 120);
  // Keeps a copy of the handler that AddPaymentFields installed and runs it first; replacing it
  // outright would leave FundingAbbrev empty. The copy is taken while the lambda is built, before
  // the assignment overwrites OnCalcFields. PaymtTitle then joins two fields with a space:
  // "Refund" and "1042" give "Refund 1042".
  r.OnCalcFields = [this, funding = r.OnCalcFields](TDataSet& d) {
    funding(d);
    d.FieldByName("PaymtTitle")
        .SetValue(Variant(d.FieldByName("PaymentOrRefund").AsString() + " " +
                          d.FieldByName("OrganisationInvoiceNumber").AsString()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.DataSet = &remittancesSource_;
  // A page header, unlike the title band of the other reports, repeats the service, title and
  // period on each page.
  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 70);
  TQRLabel* service = AddFormLabel(header, "lblServiceName", "", 0, 0, width_, 11, true);
  AddFormLabel(header, "lblTitle", rep.ReportTitle, 0, 20, width_, 14)->Font.Underline = true;
  TQRLabel* period = AddFormLabel(header, "lblPeriod", "", 0, 46, width_, 10);
  header->BeforePrint = [this, service, period](TQRCustomBand&, bool&) {
    service->Caption = UpperText(ServiceName);
    period->Caption =
        Format("Dates Paid from %s to %s", DayNoToText(FirstDay), DayNoToText(LastDay));
  };

  // Must come before the clearing number group: the order of adding makes the approval the outer
  // level and the clearing number the inner one.
  TQRGroup* approval = AddApprovalGroup(remittancesSource_);

  TQRGroup* clearing = rep.AddGroup("QRGroupClearingNumber", 22, "adodsRemittances.ClearingNumber");
  AddFormLabel(clearing, "lblClearingNumber", "Clearing Number", 20, 2, 110);
  AddFormDBText(clearing, "dbtxtClearingNumber", &remittancesSource_, "ClearingNumber", 135, 2, 250,
                10, true);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", kRowHeight);
  AddColumnTexts(detail, &remittancesSource_, kSummaryColumns);

  // Entry 4 is the summed amount; both footers take their position and width from it.
  const Column& amount = kSummaryColumns[4];
  TQRCustomBand* clearingFooter = clearing->AddFooterBand("GroupFooterClearingNumber", 24);
  AddFormLabel(clearingFooter, "lblClearingTotal", "Total for Clearing Number:", 190, 4, 250, 10,
               true);
  AddSum(clearingFooter, "qrexprClearingTotal", "adodsRemittances.SumOfGSTExclusiveAmount",
         amount.left, 4, amount.width)
      ->ResetAfterPrint = true;
  // Sums the same field as the clearing footer but resets only after its own band prints, so it
  // covers all clearing numbers of the approval: two of 200 and 300 give 500.
  TQRCustomBand* approvalFooter = approval->AddFooterBand("GroupFooterApproval", 30);
  AddFormLabel(approvalFooter, "lblApprovalTotal", "Total for Funding Approval:", 190, 6, 250, 10,
               true);
  AddSum(approvalFooter, "qrexprApprovalTotal", "adodsRemittances.SumOfGSTExclusiveAmount",
         amount.left, 6, amount.width)
      ->ResetAfterPrint = true;
}

TRemittanceSummaryForm::~TRemittanceSummaryForm() = default;

void TRemittanceSummaryForm::CloseDataSets() {
  adodsRemittances.Close();
  CloseLookups();
}

}  // namespace qb
