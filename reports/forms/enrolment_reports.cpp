/*
 * Builds two enrolment listings, each a data set definition plus a QuickReport layout whose
 * variable texts are filled in by BeforePrint handlers. The incomplete listing works through
 * lookups: an enrolment finds its child, the child finds its parent, and the results are carried
 * back up as fields of the enrolment row. The formal listing is grouped by funding and reads flat
 * rows. Its handlers share rowNo_, which numbers the rows and also tells whether a group is still
 * open, and locations_, which is held for the length of a run.
 */
#include "reports/forms/enrolment_reports.h"

#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr const char* kDate = "d/mm/yyyy";
// In this mask 0 stands for a required digit, the escaped hyphens are literal and L is a required
// letter, so 123456789A is shown as 123-456-789A. That makes ten stored characters, the size of
// the CRN fields.
constexpr const char* kCRNMask = "000\\-000\\-000L";
constexpr const char* kMoney = "$#,##0.00";

// The date of a day number, Null for none.
Variant DateOrNull(const TField& day) {
  // Null, 0 and negative day numbers all come out as Null, so an unset date stays empty instead of
  // turning into a day near the start of the calendar.
  const int32_t value = day.IsNull() ? 0 : day.AsInteger();
  return value > 0 ? Variant::Date(value) : Variant::Null();
}

// The care types CCMS knows by their codes; anything else is unknown.
const char* CareTypeAbbrev(int careType) {
  // The range test comes first, so CareTypeCode is asked for 1 to 5 and nothing else here; 0 or 6
  // gives "UNK".
  return careType >= 1 && careType <= 5 ? TLocations::CareTypeCode(careType) : "UNK";
}

struct Column {
  const char* caption;
  const char* field;
  double left;
  double width;
};

// The name column has an empty caption, which the header loop takes as a sign to add no heading;
// the detail loop still prints its value.
constexpr Column kIncompleteColumns[] = {{"", "FullName", 0, 230},
                                         {"Child CRN", "ChildCRN", 235, 95},
                                         {"Child DOB", "ChildDOB", 335, 80},
                                         {"Parent DOB", "ParentDOB", 420, 80},
                                         {"Parent CRN", "ParentCRN", 505, 95},
                                         {"Care", "CareTypeAbbrev", 605, 40},
                                         {"Site", "SiteAbbrev", 650, 50},
                                         {"Start Date", "EnrolStart", 705, 80},
                                         {"End Date", "EnrolEnd", 790, 80}};

// The first entry has no field because the row number is counted during printing and not read from
// the data. Entries 0 and 6 are also picked by position, for the row number and for the advance
// totals, so inserting or reordering columns means changing those indexes too.
constexpr Column kFormalColumns[] = {{"No.", "", 0, 30},
                                     {"Start Date", "EnrolStart", 35, 75},
                                     {"Child", "ChildName", 115, 190},
                                     {"Child CRN", "ChildCRN", 310, 90},
                                     {"Date of Birth", "ChildDOB", 405, 80},
                                     {"Enrolment ID", "FaCSIAEnrolmentId", 490, 110},
                                     {"Advance", "AdvanceAmount", 605, 80}};

// Measures the paper and margins as they stand at the time of the call, so both constructors set
// the paper size and orientation first.
double PrintWidth(const TQuickRep& rep) {
  return rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
}

TQRSysData* AddPrintedAt(TQRCustomBand* band, double width) {
  // The box starts 250 units left of the right margin and is 250 wide, so with right justification
  // the time ends exactly at the print width.
  auto* printed = band->Add<TQRSysData>("qrsysPrinted", width - 250, 4, 250, 18);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Alignment = TQRAlignment::taRightJustify;
  return printed;
}

}  // namespace

TIncompleteEnrolmentsReportForm::TIncompleteEnrolmentsReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  // The data sets are defined from the innermost outwards, parents, then children, then
  // enrolments, because each lookup names a field of a set defined before it.
  adodsParents.AddDataField("ParentID");
  adodsParents.AddDataField("DateOfBirth");
  adodsParents.AddDataField("CustomerCRN", DataType::Empty, 10);
  // Turns the day number into a real date here once, so the child and enrolment rows can look up a
  // finished date.
  adodsParents.AddCalcField("ParentDOB", DataType::Date).SetDisplayFormat(kDate);
  adodsParents.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("ParentDOB").SetValue(DateOrNull(d.FieldByName("DateOfBirth")));
  };

  adodsChildren.AddDataField("ChildID");
  adodsChildren.AddDataField("FirstName", DataType::Empty, 50);
  adodsChildren.AddDataField("LastName", DataType::Empty, 50);
  adodsChildren.AddDataField("ChildCRN", DataType::Empty, 10);
  adodsChildren.AddDataField("Birthdate");
  adodsChildren.AddDataField("ParentID");
  // The parent's CRN and date of birth are repeated on the child row so that an enrolment, which
  // knows the ChildID but no ParentID, can reach them in one lookup.
  adodsChildren.AddLookupField("ParentCRN", DataType::VarWChar, 10, "ParentID", &adodsParents,
                               "ParentID", "CustomerCRN");
  adodsChildren
      .AddLookupField("ParentDOB", DataType::Date, 0, "ParentID", &adodsParents, "ParentID",
                      "ParentDOB")
      .SetDisplayFormat(kDate);
  adodsChildren.AddCalcField("FullName", DataType::VarWChar, 100);
  adodsChildren.AddCalcField("ChildDOB", DataType::Date).SetDisplayFormat(kDate);
  adodsChildren.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("FullName")
        .SetValue(Variant(d.FieldByName("LastName").AsString() + ", " +
                          d.FieldByName("FirstName").AsString()));
    d.FieldByName("ChildDOB").SetValue(DateOrNull(d.FieldByName("Birthdate")));
  };

  adodsLocations.AddDataField("LocationID");
  adodsLocations.AddDataField("SiteAbbrev", DataType::Empty, 4);

  TDataSet& e = adodsIncompleteEnrolmts;
  e.AddDataField("ChildID");
  e.AddDataField("LocationID");
  e.AddDataField("CareType");
  e.AddDataField("StartDate");
  e.AddDataField("EndDate");
  e.AddLookupField("FullName", DataType::VarWChar, 100, "ChildID", &adodsChildren, "ChildID",
                   "FullName");
  // The same name serves as the new field and as the field fetched from the child row, so the
  // names in this list must match those of adodsChildren. ParentDOB is itself a lookup there,
  // which makes this a two-step chain back to adodsParents.
  for (const char* dob : {"ChildDOB", "ParentDOB"}) {
    e.AddLookupField(dob, DataType::Date, 0, "ChildID", &adodsChildren, "ChildID", dob)
        .SetDisplayFormat(kDate);
  }
  for (const char* crn : {"ChildCRN", "ParentCRN"}) {
    // The mask is set on these fields because they are the ones the detail band prints; the CRNs
    // in the child and parent sets stay unmasked.
    e.AddLookupField(crn, DataType::VarWChar, 10, "ChildID", &adodsChildren, "ChildID", crn)
        .SetEditMask(kCRNMask);
  }
  e.AddLookupField("SiteAbbrev", DataType::VarWChar, 4, "LocationID", &adodsLocations, "LocationID",
                   "SiteAbbrev");
  e.AddCalcField("CareTypeAbbrev", DataType::VarWChar, 3);
  e.AddCalcField("EnrolStart", DataType::Date).SetDisplayFormat(kDate);
  e.AddCalcField("EnrolEnd", DataType::Date).SetDisplayFormat(kDate);
  e.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("CareTypeAbbrev")
        .SetValue(Variant(std::string(CareTypeAbbrev(d.FieldByName("CareType").AsInteger()))));
    d.FieldByName("EnrolStart").SetValue(DateOrNull(d.FieldByName("StartDate")));
    d.FieldByName("EnrolEnd").SetValue(DateOrNull(d.FieldByName("EndDate")));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Incomplete Enrolments";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poLandscape;
  rep.DataSet = &enrolmentsSource_;
  const double width = PrintWidth(rep);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 56);
  lblTitle = AddFormLabel(header, "lblTitle", "", 0, 0, 400, 16, true);
  // The title is read from ReportTitle while printing, so a creator can change it after
  // construction and the heading follows.
  header->BeforePrint = [this](TQRCustomBand& band, bool&) {
    lblTitle->Caption = band.ParentReport()->ReportTitle;
  };
  AddPrintedAt(header, width);
  for (const Column& c : kIncompleteColumns) {
    if (*c.caption) {
      AddFormLabel(header, std::string("lbl") + c.field, c.caption, c.left, 32, c.width, 10, true);
    }
  }
  AddFormLine(header, "lnHeader", 52, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  for (const Column& c : kIncompleteColumns) {
    AddFormDBText(detail, std::string("dbtxt") + c.field, &enrolmentsSource_, c.field, c.left, 1,
                  c.width);
  }

  AddPageNumber(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TIncompleteEnrolmentsReportForm::~TIncompleteEnrolmentsReportForm() = default;

// Closes the enrolments first, then the children, then the sets they look into, so no set is
// closed while an open one still draws lookups from it.
void TIncompleteEnrolmentsReportForm::CloseDataSets() {
  adodsIncompleteEnrolmts.Close();
  adodsChildren.Close();
  adodsParents.Close();
  adodsLocations.Close();
}

// The gateway is kept by reference and used again at the start of every run, so it must outlive
// the report. The rows are expected with each funding's enrolments together, since a group begins
// wherever the funding changes.
TFormalEnrolmentsReport::TFormalEnrolmentsReport(TVyDataModule& gateway, int32_t asAtDay)
    : AsAtDay(asAtDay), QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  TDataSet& e = adodsEnrolmts;
  e.AddDataField("LocationID");
  e.AddDataField("CareType");
  e.AddDataField("StartDate");
  e.AddDataField("LastName", DataType::Empty, 50);
  e.AddDataField("FirstName", DataType::Empty, 50);
  e.AddDataField("ChildCRN", DataType::Empty, 10).SetEditMask(kCRNMask);
  e.AddDataField("Birthdate");
  e.AddDataField("FaCSIAEnrolmentId", DataType::Empty, 15);
  e.AddDataField("AdvanceAmount", DataType::Currency).SetDisplayFormat(kMoney);
  e.AddCalcField("EnrolStart", DataType::Date).SetDisplayFormat(kDate);
  e.AddCalcField("ChildDOB", DataType::Date).SetDisplayFormat(kDate);
  e.AddCalcField("ChildName", DataType::VarWChar, 80);
  e.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("EnrolStart").SetValue(DateOrNull(d.FieldByName("StartDate")));
    d.FieldByName("ChildDOB").SetValue(DateOrNull(d.FieldByName("Birthdate")));
    d.FieldByName("ChildName")
        .SetValue(Variant(d.FieldByName("LastName").AsString() + ", " +
                          d.FieldByName("FirstName").AsString()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Formal Enrolments";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &enrolmentsSource_;
  // Runs at the start of each print or preview. Reloading gives the run the current site names,
  // and resetting the count matters when an earlier run stopped in the middle of a group and left
  // rowNo_ above 0.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    locations_ = LoadLocations(gateway_);
    rowNo_ = 0;
  };
  // The locations are released once the run is over; FundingName accepts their absence and falls
  // back to the code.
  rep.AfterPrint = [this](TQuickRep&) { locations_.reset(); };
  const double width = PrintWidth(rep);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 76);
  AddFormLabel(header, "lblTitle", "Formal Enrolments", 0, 0, 300, 16, true);
  AddPrintedAt(header, width);
  lblAsAt = AddFormLabel(header, "lblAsAt", "", 0, 30, 300, 11);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblAsAt->Caption = "Active as at " + FormatDateTime("d-mmm-yyyy", AsAtDay);
  };
  for (const Column& c : kFormalColumns) {
    // The number column has no field to name its label after, so it becomes lblCaptionNo.
    TQRLabel* caption =
        AddFormLabel(header, std::string("lblCaption") + (*c.field ? c.field : "No"), c.caption,
                     c.left, 54, c.width, 10, true);
    if (c.field == std::string("AdvanceAmount")) {
      caption->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(header, "lnHeader", 72, width);
  // On the pages after the first, the funding group still open when the
  // page broke is named again.
  TQRChildBand* continued = header->AddChildBand("ChildBand1", 22);
  lblContinued = AddFormLabel(continued, "lblContinued", "", 0, 2, 400, 11, true);
  // A rowNo_ above 0 means that rows of the group have printed but its footer has not. If page 1
  // ends after row 7, page 2 opens with the funding's name and "(continued)". If page 1 ends with
  // the group footer, rowNo_ is 0 and the band is left out, as the next group prints its own
  // heading.
  continued->BeforePrint = [this](TQRCustomBand& band, bool& printBand) {
    printBand = band.ParentReport()->PageNumber() > 1 && rowNo_ != 0;
    if (printBand) {
      lblContinued->Caption = FundingName() + " (continued)";
    }
  };

  // Packs both keys into one number so that a change in either starts a new group: location 2 with
  // care type 3 gives 2 * 256 + 3 = 515, and location 3 with the same care type gives 771. The
  // numbers stay distinct as long as care types lie between 0 and 255.
  TQRGroup* group = rep.AddGroup("GroupHeaderBand1", 24,
                                 "adodsEnrolmts.LocationID * 256 + adodsEnrolmts.CareType");
  lblFundingName = AddFormLabel(group, "lblFundingName", "", 0, 4, 400, 11, true);
  group->BeforePrint = [this](TQRCustomBand&, bool&) { lblFundingName->Caption = FundingName(); };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  lblRowNo =
      AddFormLabel(detail, "lblRowNo", "", kFormalColumns[0].left, 1, kFormalColumns[0].width);
  // The count goes up before it is shown, so the first row after a reset is number 1. From then on
  // the group counts as open for the page header.
  detail->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblRowNo->Caption = std::to_string(++rowNo_);
  };
  for (const Column& c : kFormalColumns) {
    if (*c.field) {
      TQRDBText* text = AddFormDBText(detail, std::string("dbtxt") + c.field, &enrolmentsSource_,
                                      c.field, c.left, 1, c.width);
      if (c.field == std::string("AdvanceAmount")) {
        text->Alignment = TQRAlignment::taRightJustify;
      }
    }
  }

  // Entry 6 is the advance column; the totals borrow its left edge and width so that they stand
  // under the amounts.
  const Column& advance = kFormalColumns[6];
  TQRCustomBand* footer = group->AddFooterBand("GroupFooterBand1", 26);
  AddFormLabel(footer, "lblGroupAdvances", "Unaquitted enrolment advances for funding:", 115, 4,
               380, 10, true);
  auto* groupTotal =
      footer->Add<TQRExpr>("qrexprGroupAdvances", advance.left, 4, advance.width, 18);
  groupTotal->Expression = "SUM(adodsEnrolmts.AdvanceAmount)";
  groupTotal->Mask = kMoney;
  // Starts the sum again for the next funding. The total in the summary band has the same
  // expression but no reset, so it runs over the whole report.
  groupTotal->ResetAfterPrint = true;
  groupTotal->Alignment = TQRAlignment::taRightJustify;
  // The count is cleared only when the footer has really printed. If the footer moves to a new
  // page, the page header comes first and still finds rowNo_ above 0, so the funding is named
  // again above its total.
  footer->AfterPrint = [this](TQRCustomBand&, bool printed) {
    if (printed) {
      rowNo_ = 0;
    }
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 48);
  AddFormLine(summary, "lnSummary", 2, width);
  AddFormLabel(summary, "lblTotalAdvances", "Total Unaquitted Enrolment Advances:", 115, 6, 380, 10,
               true);
  auto* total = summary->Add<TQRExpr>("qrexprTotalAdvances", advance.left, 6, advance.width, 18);
  total->Expression = "SUM(adodsEnrolmts.AdvanceAmount)";
  total->Mask = kMoney;
  total->Alignment = TQRAlignment::taRightJustify;
  AddFormLabel(summary, "lblTotalEnrolments", "Total Enrolments:", 115, 26, 380, 10, true);
  auto* count = summary->Add<TQRExpr>("qrexprTotalEnrolments", advance.left, 26, advance.width, 18);
  // Counts the rows of the whole report; rowNo_ could not be used, since it goes back to 0 after
  // each group.
  count->Expression = "COUNT";
  count->Alignment = TQRAlignment::taRightJustify;

  AddPageNumber(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TFormalEnrolmentsReport::~TFormalEnrolmentsReport() = default;

// The care-type code alone for a service of one site, else the site's
// name and the code.
std::string TFormalEnrolmentsReport::FundingName() const {
  const std::string code =
      TLocations::CareTypeCode(adodsEnrolmts.FieldByName("CareType").AsInteger());
  // Without loaded locations, that is outside a run, the code is returned alone, just as for a
  // single site.
  if (!locations_ || locations_->CountLocations() <= 1) {
    return code;
  }
  // A location id that is not found leaves the name part empty, so the result is " - " followed by
  // the code.
  const TLocationRec* site =
      locations_->FindByID(adodsEnrolmts.FieldByName("LocationID").AsInteger());
  return (site ? LocationName(*site) : std::string()) + " - " + code;
}

}  // namespace qb
