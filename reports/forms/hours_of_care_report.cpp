/*
 * Prints booking statistics by session type, with totals for each site and for the whole period.
 * The form's user fills three datasets: the statistics, and the sites and session types from which
 * their names are looked up. The average is calculated per row, while the totals are sums worked
 * out by the report's own expressions. Headings and the choice of site bands are read from the
 * public fields as the report runs, so those can still be changed after construction.
 */
#include "reports/forms/hours_of_care_report.h"

#include <QString>

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

// Columns start 100 units apart, so a width of 90 leaves a gap of 10.
constexpr double kColumnWidth = 90;

// One column of figures, used for its two heading lines, its detail value and its total. A null
// mask means that the column has no total.
struct Column {
  const char* field;
  const char* caption1;
  const char* caption2;
  double left;
  const char* mask;
};

constexpr Column kColumns[] = {
    {"CountOfSessionDate", "NO OF", "SESSIONS", 300, "0"},
    {"SumOfCountOfChildID", "TOTAL", "BOOKINGS", 400, "0"},
    {"AvgBkgs", "AVERAGE", "BOOKINGS", 500, nullptr},
    {"SumOfSumOfAttHours", "TOTAL", "HOURS", 600, "0.#"},
};

// The sums of sessions, bookings and hours, from the last reset.
void AddTotals(TQRCustomBand* band, const std::string& prefix, const std::string& caption) {
  AddFormLabel(band, prefix + "Caption", caption, 0, 6, 290, 10, true);
  for (const Column& c : kColumns) {
    // Averages can't be added up: 2 sessions averaging 10 and 8 averaging 20 make 18 over all, not
    // 30.
    if (!c.mask) {
      continue;
    }
    auto* sum = band->Add<TQRExpr>(prefix + c.field, c.left, 6, kColumnWidth, 19);
    // The expression finds the dataset by name, so the text must agree with the name given to
    // adodsBkgStats.
    sum->Expression = std::string("SUM(adodsBkgStats.") + c.field + ")";
    sum->Mask = c.mask;
    // Each band has its own sum, so the reset after a site's footer leaves the period's total
    // running.
    sum->ResetAfterPrint = true;
    sum->AutoSize = false;
    sum->Alignment = TQRAlignment::taRightJustify;
    sum->Font.Bold = true;
  }
  AddFormLine(band, prefix + "Line", 2, band->ParentReport()->PaperWidthUnits() - Mm(20));
}

}  // namespace

// The service name is capitalised through QString, which handles letters beyond ASCII, so "é"
// becomes "É".
THoursOfCareReportForm::THoursOfCareReportForm(int32_t firstDay, int32_t lastDay, bool multisite,
                                               std::string serviceName)
    : FirstDay(firstDay),
      LastDay(lastDay),
      Multisite(multisite),
      ServiceName(QString::fromStdString(serviceName).toUpper().toStdString()),
      QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsLocations.AddDataField("LocationID");
  adodsLocations.AddDataField("Location", DataType::Empty, 50);
  adodsSessionTypes.AddDataField("SessTypeID");
  adodsSessionTypes.AddDataField("SessionType", DataType::Empty, 30);

  adodsBkgStats.AddDataField("LocationID");
  adodsBkgStats.AddDataField("SessTypeID");
  adodsBkgStats.AddDataField("CountOfSessionDate", DataType::Integer);
  adodsBkgStats.AddDataField("SumOfCountOfChildID", DataType::Double);
  adodsBkgStats.AddDataField("SumOfSumOfAttHours", DataType::Double).SetDisplayFormat("0.#");
  // The names are found by ID in the other two datasets, which need their rows before the report
  // runs.
  adodsBkgStats.AddLookupField("Location", DataType::VarWChar, 50, "LocationID", &adodsLocations,
                               "LocationID", "Location");
  adodsBkgStats.AddLookupField("SessionType", DataType::VarWChar, 30, "SessTypeID",
                               &adodsSessionTypes, "SessTypeID", "SessionType");
  adodsBkgStats.AddCalcField("AvgBkgs", DataType::Double).SetDisplayFormat("0.0");
  adodsBkgStats.OnCalcFields = [](TDataSet& dataSet) {
    // Without sessions the average is 0 instead of a division by zero; 24 bookings over 5 sessions
    // give 4.8.
    const int32_t sessions = dataSet.FieldByName("CountOfSessionDate").AsInteger();
    dataSet.FieldByName("AvgBkgs").SetValue(Variant(
        sessions == 0 ? 0.0 : dataSet.FieldByName("SumOfCountOfChildID").AsFloat() / sessions));
  };
  BuildLayout();
}

THoursOfCareReportForm::~THoursOfCareReportForm() = default;

void THoursOfCareReportForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Hours of Care for Period";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &bkgStatsSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 110);
  AddFormLabel(header, "lblTitle", "Hours of Care for Period", 0, 0, width, 16, true);
  lblPeriod = AddFormLabel(header, "lblPeriod", "", 0, 32, width, 11);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 54, width, 11, true);
  for (const Column& c : kColumns) {
    // The two heading lines stand at 72 and 88, and the position becomes part of the label's name
    // to keep the pair distinct, as in "lblAvgBkgs72" and "lblAvgBkgs88".
    for (const auto& [caption, top] : {std::pair{c.caption1, 72.0}, std::pair{c.caption2, 88.0}}) {
      TQRLabel* label =
          AddFormLabel(header, std::string("lbl") + c.field + std::to_string(int(top)), caption,
                       c.left, top, kColumnWidth, 9, true);
      label->Alignment = TQRAlignment::taRightJustify;
    }
  }
  AddFormLine(header, "lnHeader", 107, width);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblPeriod->Caption = DayNoToText(FirstDay) + " to " + DayNoToText(LastDay);
    lblServiceName->Caption = ServiceName;
  };

  // A new group starts when LocationID changes from one row to the next, so the rows must come
  // sorted by site.
  LocationHeader = rep.AddGroup("LocationHeader", 26, "adodsBkgStats.LocationID");
  AddFormDBText(LocationHeader, "dbtxtLocation", &bkgStatsSource_, "Location", 0, 4, width, 12,
                true);
  TQRCustomBand* locationFooter = LocationHeader->AddFooterBand("LocationFooter", 32);
  AddTotals(locationFooter, "lblLocation", "Totals For Location:");

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 19);
  AddFormDBText(detail, "dbtxtSessionType", &bkgStatsSource_, "SessionType", 0, 1, 290);
  for (const Column& c : kColumns) {
    TQRDBText* value = AddFormDBText(detail, std::string("dbtxt") + c.field, &bkgStatsSource_,
                                     c.field, c.left, 1, kColumnWidth);
    value->Alignment = TQRAlignment::taRightJustify;
  }

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 32);
  // AddTotals adds an ending to the prefix, giving "lblPeriodCaption" and the like, which does not
  // clash with the header's "lblPeriod".
  AddTotals(summary, "lblPeriod", "Totals For Period:");

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // The site header and footer are switched together, so a service with one site shows neither and
  // keeps just the period's totals. The footer is captured because the form has no field for it.
  rep.BeforePrint = [this, locationFooter](TQuickRep&, bool&) {
    LocationHeader->Enabled = Multisite;
    locationFooter->Enabled = Multisite;
  };
}

}  // namespace qb
