/*
 * Lays out a portrait report that prints one detail band per funding row, followed by that
 * funding's advances and, at the end, a grand total. The constructor defines the fields, bands and
 * handlers, while the texts that depend on AsAtDay, ServiceName or Locations are worked out in
 * BeforePrint handlers, so these members must be set before the report runs. The two data sets are
 * joined by filtering: as a funding's detail band prints, the advances are narrowed to its site
 * and care type, and the sub-detail then reads what is left.
 */
#include "reports/forms/enrolment_advances_report.h"

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"
#include "reports/funding_type_label.h"

namespace qb {

namespace {

constexpr const char* kMoney = "$#,##0.00";

struct Column {
  const char* caption;
  const char* field;
  double left;
  double width;
};

constexpr Column kColumns[] = {{"Advance Date", "AdvanceDate", 20, 90},
                               {"Child Name", "ChildName", 115, 220},
                               {"Start Date", "StartDate", 340, 90},
                               {"Enrolment Id", "FaCSIAEnrolmentId", 435, 120},
                               {"Amount", "AdvanceAmount", 560, 90}};

// The data sets hold days as numbers, and this handler changes just the text shown, so sorting by
// the field still works on the stored value. A null is passed to DayNoToText as day 0.
void ShowAsDate(TField& field) {
  field.OnGetText = [](const TField& f, std::string& text, bool) {
    text = DayNoToText(f.IsNull() ? 0 : f.AsInteger());
  };
}

}  // namespace

TEnrolmentAdvancesReportForm::TEnrolmentAdvancesReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsFunding.AddDataField("LocationID");
  adodsFunding.AddDataField("CareType");
  adodsFunding.AddDataField("SumOfAdvanceAmount", DataType::Currency).SetDisplayFormat(kMoney);

  TDataSet& a = adodsAdvances;
  for (const char* name : {"LocationID", "CareType", "ChildID"}) {
    a.AddDataField(name);
  }
  a.AddDataField("FirstName", DataType::Empty, 50);
  a.AddDataField("LastName", DataType::Empty, 50);
  ShowAsDate(a.AddDataField("StartDate"));
  a.AddDataField("FaCSIAEnrolmentId", DataType::Empty, 15);
  a.AddDataField("AdvanceAmount", DataType::Currency).SetDisplayFormat(kMoney);
  ShowAsDate(a.AddDataField("AdvanceDate"));
  // The size is 50 + 2 + 50 = 102: the longest last name, the comma and space, and the longest
  // first name.
  a.AddCalcField("ChildName", DataType::VarWChar, 102);
  a.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("ChildName")
        .SetValue(Variant(d.FieldByName("LastName").AsString() + ", " +
                          d.FieldByName("FirstName").AsString()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Enrolment Advances";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.Options.FirstPageHeader = true;
  rep.Options.LastPageFooter = true;
  rep.DataSet = &fundingSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 56);
  lblTitle = AddFormLabel(header, "lblTitle", "", 0, 0, width, 14, true);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 28, width, 11, true);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblTitle->Caption = "Enrolment Advances as at " + DayNoToText(AsAtDay);
    lblServiceName->Caption = ServiceName;
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 46);
  AddFormLabel(detail, "lblFundingTypeTitle", "Funding Type:", 0, 6, 110, 11);
  lblFundingType = AddFormLabel(detail, "lblFundingType", "", 115, 6, 300, 11, true);
  AddFormLabel(detail, "lblTotalOutstanding", "Total advances outstanding:", 0, 26, 220, 10);
  AddFormDBText(detail, "dbtxtSumOfAdvanceAmount", &fundingSource_, "SumOfAdvanceAmount", 225, 26,
                120, 10, true);
  // This band comes before the sub-detail in each funding's turn, so the filter is in place when
  // the advances are first read. Without it the advances of the previous funding would be listed
  // again.
  detail->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblFundingType->Caption = FundingLabel();
    NarrowAdvances();
  };

  TQRSubDetail* advances = rep.AddSubDetail("QRSubDetail1", 18);
  advances->DataSet = &advancesSource_;
  // A funding whose filter leaves no advances still gets its sub-detail printed.
  advances->PrintIfEmpty = true;
  TQRCustomBand* heads = advances->AddHeaderBand("GroupHeaderBand1", 22);
  // Heading and value take their left edge and width from the same entry, so they stay aligned:
  // the amount column runs from 560 to 560 + 90 = 650 in both bands.
  for (const Column& c : kColumns) {
    TQRLabel* head =
        AddFormLabel(heads, std::string("lbl") + c.field + "Title", c.caption, c.left, 2, c.width);
    head->Font.Italic = true;
    TQRDBText* text = AddFormDBText(advances, std::string("dbtxt") + c.field, &advancesSource_,
                                    c.field, c.left, 1, c.width);
    // One side has to be a std::string for the characters to be compared; two char pointers would
    // compare addresses.
    if (c.field == std::string("AdvanceAmount")) {
      head->Alignment = TQRAlignment::taRightJustify;
      text->Alignment = TQRAlignment::taRightJustify;
    }
  }

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 76);
  AddFormLine(summary, "lnSummary", 2, width);
  lblTotalTitle = AddFormLabel(summary, "lblTotalTitle", "", 0, 8, 440, 10, true);
  auto* total = summary->Add<TQRExpr>("qrexprTotal", 445, 8, 120, 18);
  // The total adds the funding rows' own sums, not the advance rows listed, so it agrees with the
  // list only if the launcher fills both data sets from the same advances.
  total->Expression = "SUM(adodsFunding.SumOfAdvanceAmount)";
  total->Mask = kMoney;
  total->Alignment = TQRAlignment::taRightJustify;
  total->Font.Bold = true;
  summary->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblTotalTitle->Caption = "Total Enrolment Advances Outstanding as at " + DayNoToText(AsAtDay);
  };
  auto* note = summary->Add<TQRMemo>("memNote", 0, 32, width, 36);
  note->Lines = {
      "This report only lists unacquitted Enrolment Advances still outstanding as at the date "
      "nominated. For a list of all enrolment advances and acquittals made over a date range, use "
      "the Enrolment Advances and Acquittals report."};
  note->Font.Italic = true;
  note->Font.Size = 8;
  note->AutoSize = false;
  note->WordWrap = true;
  note->AutoStretch = true;

  AddPageNumber(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TEnrolmentAdvancesReportForm::~TEnrolmentAdvancesReportForm() = default;

void TEnrolmentAdvancesReportForm::CloseDataSets() {
  adodsFunding.Close();
  adodsAdvances.Close();
}

// Locations is dereferenced here, so it must be set before the first detail band prints.
std::string TEnrolmentAdvancesReportForm::FundingLabel() const {
  return FundingTypeLabel(*Locations, adodsFunding.FieldByName("LocationID").AsInteger(),
                          adodsFunding.FieldByName("CareType").AsInteger());
}

// Takes the keys from the current funding row and builds a filter such as "LocationID = 3 AND
// CareType = 2". The sort is dropped before the filter changes and set again at the end, so the
// ordering is applied to the narrowed rows. Advances of the same day are ordered by start date,
// then by child.
void TEnrolmentAdvancesReportForm::NarrowAdvances() {
  adodsAdvances.SetSort("");
  adodsAdvances.SetFilter(
      Format("%s = %d", "LocationID", adodsFunding.FieldByName("LocationID").AsInteger()) +
      " AND " + Format("%s = %d", "CareType", adodsFunding.FieldByName("CareType").AsInteger()));
  adodsAdvances.SetFiltered(true);
  adodsAdvances.SetSort("AdvanceDate, StartDate, ChildID");
}

}  // namespace qb
