#include "reports/forms/children_at_sessions_report.h"

#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr double kFamilyWidth = 200;
constexpr double kNameLeft = 210;
constexpr double kGradeLeft = 480;
constexpr double kCountLeft = 600;
constexpr double kCountWidth = 80;

}  // namespace

TChildrenAtSessionsForm::TChildrenAtSessionsForm(int32_t firstDay, int32_t lastDay)
    : FirstDay(firstDay), LastDay(lastDay), QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsLocations.AddDataField("LocationID");
  adodsLocations.AddDataField("SiteAbbrev", DataType::Empty, 4);

  adodsSessTypes.AddDataField("SessTypeID");
  adodsSessTypes.AddDataField("LocationID");
  adodsSessTypes.AddDataField("SessionType", DataType::Empty, 30);
  adodsSessTypes.AddLookupField("SiteAbbrev", DataType::VarWChar, 4, "LocationID", &adodsLocations,
                                "LocationID", "SiteAbbrev");
  adodsSessTypes.AddCalcField("SessionName", DataType::VarWChar, 50);
  adodsSessTypes.OnCalcFields = [this](TDataSet& dataSet) {
    const std::string type = dataSet.FieldByName("SessionType").AsString();
    dataSet.FieldByName("SessionName")
        .SetValue(Variant(
            Locations == 1 ? type : dataSet.FieldByName("SiteAbbrev").AsString() + " - " + type));
  };

  adodsBookingCounts.AddDataField("SessTypeID");
  adodsBookingCounts.AddDataField("ChildID");
  adodsBookingCounts.AddDataField("CountOfSessionDate");
  adodsBookingCounts.AddDataField("FamilyName", DataType::Empty, 25);
  adodsBookingCounts.AddDataField("ParentID");
  adodsBookingCounts.AddDataField("FirstName", DataType::Empty, 50);
  adodsBookingCounts.AddDataField("LastName", DataType::Empty, 50);
  adodsBookingCounts.AddDataField("Grade", DataType::Empty, 10);
  adodsBookingCounts.AddCalcField("FullName", DataType::VarWChar, 100);
  adodsBookingCounts.AddLookupField("SessionName", DataType::VarWChar, 50, "SessTypeID",
                                    &adodsSessTypes, "SessTypeID", "SessionName");
  adodsBookingCounts.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("FullName")
        .SetValue(Variant(dataSet.FieldByName("FirstName").AsString() + " " +
                          dataSet.FieldByName("LastName").AsString()));
  };
  BuildLayout();
}

TChildrenAtSessionsForm::~TChildrenAtSessionsForm() = default;

void TChildrenAtSessionsForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Children at Sessions";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &bookingCountsSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 60);
  AddFormLabel(header, "lblTitle", "Children at Sessions", 0, 0, width, 16, true);
  lblDateRange = AddFormLabel(header, "lblDateRange", "", 0, 32, width, 11);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblDateRange->Caption = "Between " + FormatDateTime("d mmmm yyyy", FirstDay) + " and " +
                            FormatDateTime("d mmmm yyyy", LastDay);
  };

  TQRGroup* sessType = rep.AddGroup("SessTypeHeader", 40, "adodsBookingCounts.SessTypeID");
  sessType->ReprintOnNewPage = true;
  AddFormDBText(sessType, "dbtxtSessionName", &bookingCountsSource_, "SessionName", 0, 4,
                kGradeLeft - 10, 12, true);
  AddFormLabel(sessType, "lblGradeCaption", "Grade", kGradeLeft, 20, 100, 10, true);
  TQRLabel* bookings = AddFormLabel(sessType, "lblBookingsCaption", "Bookings", kCountLeft, 20,
                                    kCountWidth, 10, true);
  bookings->Alignment = TQRAlignment::taRightJustify;
  AddFormLine(sessType, "lnSessType", 38, width);

  TQRGroup* family = rep.AddGroup("FamilyHeader", 0, "adodsBookingCounts.ParentID");
  TQRCustomBand* familyFooter = family->AddFooterBand("FamilyFooter", 4);
  AddFormLine(familyFooter, "lnFamily", 1, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 19);
  AddFormDBText(detail, "dbtxtFamilyName", &bookingCountsSource_, "FamilyName", 0, 1, kFamilyWidth);
  AddFormDBText(detail, "dbtxtFullName", &bookingCountsSource_, "FullName", kNameLeft, 1,
                kGradeLeft - kNameLeft - 10);
  AddFormDBText(detail, "dbtxtGrade", &bookingCountsSource_, "Grade", kGradeLeft, 1, 100);
  TQRDBText* count = AddFormDBText(detail, "dbtxtCountOfSessionDate", &bookingCountsSource_,
                                   "CountOfSessionDate", kCountLeft, 1, kCountWidth);
  count->Alignment = TQRAlignment::taRightJustify;

  TQRCustomBand* footer = sessType->AddFooterBand("SessTypeFooter", 48);
  AddFormLabel(footer, "lblChildrenCaption", "Total different children booked:", kNameLeft, 4,
               kCountLeft - kNameLeft, 10, true);
  AddFormLabel(footer, "lblBookingsTotalCaption", "Total bookings:", kNameLeft, 24,
               kCountLeft - kNameLeft, 10, true);
  const struct {
    const char* name;
    const char* expression;
    double top;
  } totals[] = {{"qrexprChildren", "COUNT", 4},
                {"qrexprBookings", "SUM(adodsBookingCounts.CountOfSessionDate)", 24}};
  for (const auto& t : totals) {
    auto* total = footer->Add<TQRExpr>(t.name, kCountLeft, t.top, kCountWidth, 19);
    total->Expression = t.expression;
    total->ResetAfterPrint = true;
    total->AutoSize = false;
    total->Alignment = TQRAlignment::taRightJustify;
    total->Font.Bold = true;
  }

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

}  // namespace qb
