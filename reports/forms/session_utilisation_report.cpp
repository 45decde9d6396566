/*
 * Lays out and fills a report grouped by site, with one line per session type and a totals line
 * per site. When printing starts, the session and booking counts for the date range are read into
 * lists keyed by session type. Each detail row looks up its counts there and records what it
 * printed; the site footer then adds up those records rather than the data set's rows. The current
 * site, set by the group header, links the three steps, so header, details and footer must run in
 * that order.
 */
#include "reports/forms/session_utilisation_report.h"

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// Message table ids of the SQL texts. The two count queries are formatted with the start and end
// day; the site names query takes no arguments.
constexpr int kSiteNamesSql = 71280;
constexpr int kSessionCountsSql = 71281;
constexpr int kBookingCountsSql = 71282;

struct Column {
  const char* caption;
  double left;
};

constexpr double kNumberWidth = 80;
// AddNumber takes an index into this table, so the order here fixes which figure stands under
// which heading. The columns are 80 units apart, the same as kNumberWidth, and so touch without
// overlapping.
constexpr Column kColumns[] = {{"Places", 240},     {"Sessions", 320}, {"Total Places", 400},
                               {"Total Bkgs", 480}, {"Avg Bkgs", 560}, {"Utilisation", 640}};

// One decimal place: 7 bookings in 3 sessions, 2.333, print as 2.3.
std::string Fixed1(double value) {
  return FloatToStrF(value, TFloatFormat::ffFixed, 4, 1);
}

// General format keeps up to four significant digits and drops trailing zeros, so 75 prints as 75%
// and 66.6667 as 66.67%.
std::string Percent(double value) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 4, 0) + "%";
}

// Expects the session type id in the query's first column and its count in the second. Rows are
// added to what the list already holds, so the caller clears it first.
void ReadCounts(TVyDataModule& gateway, const std::string& sql, TSessCountsList& list) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    list.AddCount(rs->Fields()[0].AsInteger(), rs->Fields()[1].AsInteger());
  }
  rs->Close();
}

TQRLabel* AddNumber(TQRCustomBand* band, const std::string& name, int column, bool bold = false) {
  TQRLabel* label = AddFormLabel(band, name, "", kColumns[column].left, 2, kNumberWidth, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

}  // namespace

TSessionUtilisationReportForm::TSessionUtilisationReportForm(TVyDataModule& gateway,
                                                             int32_t startDay, int32_t endDay)
    : StartDay(startDay),
      EndDay(endDay),
      QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      gateway_(gateway) {
  adodsSessTypes.AddDataField("LocationID");
  adodsSessTypes.AddDataField("SessTypeID");
  adodsSessTypes.AddDataField("SessionType", DataType::Empty, 31);
  adodsSessTypes.AddDataField("MaxAttend");
  BuildLayout();
}

TSessionUtilisationReportForm::~TSessionUtilisationReportForm() = default;

void TSessionUtilisationReportForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Session Utilisation";
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &sessTypesSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 84);
  AddFormLabel(title, "lblTitle", "Session Utilisation", 0, 0, width, 16, true);
  lblDateRange = AddFormLabel(title, "lblDateRange", "", 0, 32, width, 11);
  lblServiceName = AddFormLabel(title, "lblServiceName", "", 0, 56, width, 11);
  // The captions are filled at print time because the service name is not read until the report
  // starts, long after the layout is built.
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = ServiceName;
    lblDateRange->Caption = DayNoToText(StartDay) + " to " + DayNoToText(EndDay);
  };

  // A new group starts whenever LocationID changes, so the rows must arrive ordered by site. If a
  // site came up in two separate runs, its second footer would count the types of the first run
  // again.
  TQRGroup* group = rep.AddGroup("LocationHeader", 52, "adodsSessTypes.LocationID");
  lblLocationName = AddFormLabel(group, "lblLocationName", "", 0, 4, width, 12, true);
  for (const Column& c : kColumns) {
    TQRLabel* head = AddFormLabel(group, std::string("lbl") + c.caption, c.caption, c.left, 30,
                                  kNumberWidth, 9, true);
    head->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormLine(group, "lnLocation", 49, width);
  group->BeforePrint = [this](TQRCustomBand&, bool&) {
    // The detail rows file their session types under this site and the footer selects by it, so it
    // has to be set before either of them prints.
    CurrentSite = adodsSessTypes.FieldByName("LocationID").AsInteger();
    lblLocationName->Caption = LookupNameByID(SiteNames, CurrentSite, "");
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  AddFormDBText(detail, "dbtxtSessionType", &sessTypesSource_, "SessionType", 0, 2, 230);
  TQRDBText* maxAttend = AddFormDBText(detail, "dbtxtMaxAttend", &sessTypesSource_, "MaxAttend",
                                       kColumns[0].left, 2, kNumberWidth);
  maxAttend->Alignment = TQRAlignment::taRightJustify;
  lblSessCount = AddNumber(detail, "lblSessCount", 1);
  lblTotalPlaces = AddNumber(detail, "lblTotalPlaces", 2);
  lblCountOfChildID = AddNumber(detail, "lblCountOfChildID", 3);
  lblAvgBkgs = AddNumber(detail, "lblAvgBkgs", 4);
  lblUtilisation = AddNumber(detail, "lblUtilisation", 5);
  detail->BeforePrint = [this](TQRCustomBand&, bool& printBand) { DetailBeforePrint(printBand); };

  TQRCustomBand* footer = group->AddFooterBand("LocationFooter", 40);
  AddFormLine(footer, "lnTotals", 1, width);
  AddFormLabel(footer, "lblSiteTotals", "Totals:", 0, 4, 200, 10, true);
  lblSumPlaces = AddNumber(footer, "lblSumPlaces", 0, true);
  lblSumSessCount = AddNumber(footer, "lblSumSessCount", 1, true);
  lblSumTotalPlaces = AddNumber(footer, "lblSumTotalPlaces", 2, true);
  lblSumTotalBkgs = AddNumber(footer, "lblSumTotalBkgs", 3, true);
  lblTotalAvgBkgs = AddNumber(footer, "lblTotalAvgBkgs", 4, true);
  lblTotalUtilisation = AddNumber(footer, "lblTotalUtilisation", 5, true);
  footer->BeforePrint = [this](TQRCustomBand&, bool&) { LocationFooterBeforePrint(); };

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };
  rep.AfterPrint = [this](TQuickRep&) { QuickRep1AfterPrint(); };
}

// Everything is read afresh and the lists are emptied first, so printing the same form twice does
// not double the counts. StartDay and EndDay are used as they stand at this moment.
void TSessionUtilisationReportForm::QuickRep1BeforePrint() {
  ServiceName = gateway_.GetServiceName();
  SiteNames = TIDNameList();
  std::unique_ptr<Recordset> sites = gateway_.GetRecordset(LoadStr(kSiteNamesSql));
  for (; !sites->Eof(); sites->MoveNext()) {
    const Field& name = sites->Fields()[1];
    // A null name gets a visible placeholder, so the site's heading is not left blank.
    SiteNames.Add(name.IsNull() ? std::string("(location name blank)") : name.AsString(),
                  sites->Fields()[0].AsInteger());
  }
  sites->Close();
  Sessions.Clear();
  Bookings.Clear();
  ReadCounts(gateway_, Format(LoadStr(kSessionCountsSql), StartDay, EndDay), Sessions);
  ReadCounts(gateway_, Format(LoadStr(kBookingCountsSql), StartDay, EndDay), Bookings);
  Places.Clear();
  PrintedTypes.Clear();
}

void TSessionUtilisationReportForm::DetailBeforePrint(bool& printBand) {
  const int32_t sessTypeID = adodsSessTypes.FieldByName("SessTypeID").AsInteger();
  const int32_t sessions = Sessions.CountOf(sessTypeID);
  // A type without sessions is suppressed before anything is recorded, which also keeps it out of
  // the site totals. The return protects the division by sessions below as well.
  if (sessions == 0) {
    printBand = false;
    return;
  }
  const int32_t maxAttend = adodsSessTypes.FieldByName("MaxAttend").AsInteger();
  // The list's count holds the site id here, not a quantity; the footer compares it with
  // CurrentSite.
  PrintedTypes.AddCount(sessTypeID, CurrentSite);
  const int32_t places = sessions * maxAttend;
  Places.AddCount(sessTypeID, places);
  const int32_t bookings = Bookings.CountOf(sessTypeID);
  // With 4 sessions of 20 places and 60 bookings, places are 80, the average is 60 / 4 = 15.0 and
  // utilisation is 15 / 20 = 75%.
  const double average = static_cast<double>(bookings) / sessions;
  lblSessCount->Caption = std::to_string(sessions);
  lblTotalPlaces->Caption = std::to_string(places);
  lblCountOfChildID->Caption = std::to_string(bookings);
  lblAvgBkgs->Caption = Fixed1(average);
  // A type with no attendance limit value has nothing to divide by and shows a dash.
  lblUtilisation->Caption = maxAttend == 0 ? std::string("-") : Percent(average / maxAttend * 100);
}

// Adds up the types printed for the current site from the stored lists. If all of the site's types
// were suppressed, sessions and places stay 0 and the ratios print as dashes.
void TSessionUtilisationReportForm::LocationFooterBeforePrint() {
  int32_t places = 0;
  int32_t sessions = 0;
  int32_t bookings = 0;
  int32_t bookingsWithPlaces = 0;
  for (const TSessCount* printed : PrintedTypes) {
    if (printed->Count != CurrentSite) {
      continue;
    }
    const int32_t typePlaces = Places.CountOf(printed->SessTypeID);
    const int32_t typeBookings = Bookings.CountOf(printed->SessTypeID);
    places += typePlaces;
    sessions += Sessions.CountOf(printed->SessTypeID);
    bookings += typeBookings;
    // Bookings of types with zero places count towards the average but not towards utilisation,
    // where they would inflate the percentage. With 60 bookings on 80 places and 10 more on a type
    // with none, utilisation is 60 / 80 = 75%, not 87.5%.
    if (typePlaces > 0) {
      bookingsWithPlaces += typeBookings;
    }
  }
  // Places per session is an average weighted by sessions, not a sum: 4 sessions of 20 and 2 of 10
  // give 100 / 6 = 16.7.
  lblSumPlaces->Caption = sessions == 0 ? std::string("-") : Fixed1(double(places) / sessions);
  lblTotalAvgBkgs->Caption = sessions == 0 ? std::string("-") : Fixed1(double(bookings) / sessions);
  lblSumSessCount->Caption = std::to_string(sessions);
  lblSumTotalPlaces->Caption = std::to_string(places);
  lblSumTotalBkgs->Caption = std::to_string(bookings);
  lblTotalUtilisation->Caption =
      places == 0 ? std::string("-") : Percent(double(bookingsWithPlaces) / places * 100);
}

// Drops the loaded data once printing ends. The lists are therefore empty between runs, and a new
// run depends on QuickRep1BeforePrint to fill them.
void TSessionUtilisationReportForm::QuickRep1AfterPrint() {
  SiteNames = TIDNameList();
  Sessions.Clear();
  Bookings.Clear();
  Places.Clear();
  PrintedTypes.Clear();
}

}  // namespace qb
