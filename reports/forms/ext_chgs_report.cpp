/*
 * Prints extra charges between two days by location and charge type, with a total for each pair.
 * No data set is attached: the charges are loaded into model_ at the start of a run, and three
 * cursors, location_, chargeType_ and charge_, walk its nested levels as the bands ask for data.
 * Each outer band restarts the cursor of the level below it before that level is read, and the
 * inner handlers rely on the outer cursors standing on a valid entry. Names are looked up by id in
 * maps loaded once at construction.
 */
#include "reports/forms/ext_chgs_report.h"

#include <QString>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"
#include "sessions/child_records.h"

namespace qb {

namespace {

// The number of the query text that LoadStr fetches. Format fills in the first and then the last
// day, so the text must take the two in that order.
constexpr int kExtraChargesSql = 71722;
constexpr char kLocationsSql[] =
    "SELECT Locations.LocationID, Locations.Location\r\n"
    "FROM Locations;";
constexpr char kChargeTypesSql[] =
    "SELECT ChargeTypes.ChargeID, ChargeTypes.ChgDesc\r\n"
    "FROM ChargeTypes;";
constexpr char kSessTypesSql[] =
    "SELECT SessTypeID, SessionType, LocationID FROM SessionTypes ORDER BY LocationID, "
    "SessionType;";
constexpr char kBlankLocation[] = "(location name blank)";

constexpr double kDateLeft = 20;
constexpr double kSessTypeLeft = 110;
constexpr double kChildLeft = 330;
constexpr double kAmountLeft = 560;
constexpr double kAmountWidth = 90;

// The names by id of a SELECT of ids and names; a null name as given.
std::map<int32_t, std::string> LoadNames(TVyDataModule& gateway, const char* sql,
                                         const std::string& whenNull = std::string()) {
  // Columns are read by position, so a query passed in must select the id first and the name
  // second. If an id comes twice, emplace keeps the first name.
  std::map<int32_t, std::string> names;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    names.emplace(f[0].AsInteger(), f[1].IsNull() ? whenNull : f[1].AsString());
  }
  rs->Close();
  return names;
}

std::string Money(Currency value) {
  return CurrToStrF(value, TFloatFormat::ffCurrency, 2);
}

}  // namespace

TExtChgsReport::TExtChgsReport(TVyDataModule& gateway, int32_t firstDay, int32_t lastDay)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      gateway_(gateway),
      firstDay_(firstDay),
      lastDay_(lastDay),
      serviceName_(gateway.GetServiceName()),
      children_(std::make_unique<TChildRecordList>()),
      locationNames_(LoadNames(gateway, kLocationsSql, kBlankLocation)),
      chargeTypeNames_(LoadNames(gateway, kChargeTypesSql)),
      sessTypeNames_(LoadNames(gateway, kSessTypesSql)),
      model_(gateway, *children_) {
  // The model was given the child list while it was still empty. Filling it here is early enough,
  // because charges are not added before a run begins.
  LoadAllChildRecords(gateway, *children_);
  BuildLayout();
}

TExtChgsReport::~TExtChgsReport() = default;

// An id that is not in the map gives an empty text, so a charge pointing to a missing record still
// prints, with that name left blank.
std::string TExtChgsReport::NameOf(const TNames& names, int32_t id) {
  const auto found = names.find(id);
  return found == names.end() ? std::string() : found->second;
}

// Clearing first keeps a second run, such as printing after a preview, from adding the same
// charges again and doubling the totals. A null amount is taken as zero, so the charge is still
// listed.
void TExtChgsReport::LoadCharges() {
  model_.Clear();
  std::unique_ptr<Recordset> rs =
      gateway_.GetRecordset(Format(LoadStr(kExtraChargesSql), firstDay_, lastDay_));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    model_.AddExtraCharge({f["ChargeID"].AsInteger(), f["SessionDate"].AsInteger(),
                           f["SessTypeID"].AsInteger(), f["ChildID"].AsInteger(),
                           f["Amount"].IsNull() ? Currency() : f["Amount"].AsCurrency()});
  }
  rs->Close();
}

void TExtChgsReport::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Extra Charges";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 70);
  AddFormLabel(header, "lblTitle", "Extra Charges", 0, 0, width - 120, 16, true);
  AddPageNumber(header, width);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 28, width, 11);
  lblDateRange = AddFormLabel(header, "lblDateRange", "", 0, 48, width, 11);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = QString::fromStdString(serviceName_).toUpper().toStdString();
    lblDateRange->Caption = DayNoToText(firstDay_) + " - " + DayNoToText(lastDay_);
  };

  // One record per location, printing nothing of its own.
  auto* locations = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 0);
  // Sends the charge type cursor back to the start for each new location, before the sub-detail
  // below asks for its first row.
  locations->BeforePrint = [this](TQRCustomBand&, bool&) { chargeType_.Restart(); };

  TQRSubDetail* chargeTypes = rep.AddSubDetail("SubDetailChargeType", 44);
  // Step moves to the next charge type of the current location and reports whether there is one; a
  // false answer ends this level and lets the report ask for the next location.
  chargeTypes->OnNeedData = [this](TQRSubDetail&, bool& moreData) {
    moreData = chargeType_.Step(location_->second);
  };
  AddFormLabel(chargeTypes, "lblChargeTypeCaption", "Charge Type:", 0, 8, 100, 10, true);
  lblChargeType = AddFormLabel(chargeTypes, "lblChargeType", "", 105, 8, 200, 10, true);
  AddFormLabel(chargeTypes, "lblLocationCaption", "Location:", 320, 8, 80, 10, true);
  lblLocation = AddFormLabel(chargeTypes, "lblLocation", "", 405, 8, width - 405, 10, true);
  AddFormLine(chargeTypes, "lnChargeType", 30, width);
  // Prepares the level below as well as the captions: without the restart, the charges of this
  // type would be read with a cursor left over from the previous type.
  chargeTypes->BeforePrint = [this](TQRCustomBand&, bool&) {
    charge_.Restart();
    lblChargeType->Caption = NameOf(chargeTypeNames_, chargeType_->first);
    lblLocation->Caption = NameOf(locationNames_, location_->first);
  };

  // Passing chargeTypes as the parent nests this level, so all charges of a type print before the
  // next type is asked for.
  TQRSubDetail* charges = rep.AddSubDetail("SubDetailCharge", 18, chargeTypes);
  // Walks the items of the charge type now current, so chargeType_ must not move until these are
  // used up.
  charges->OnNeedData = [this](TQRSubDetail&, bool& moreData) {
    moreData = charge_.Step(chargeType_->second.Items());
  };
  lblSessionDate = AddFormLabel(charges, "lblSessionDate", "", kDateLeft, 1, 85);
  lblSessionType = AddFormLabel(charges, "lblSessionType", "", kSessTypeLeft, 1, 215);
  lblChildName = AddFormLabel(charges, "lblChildName", "", kChildLeft, 1, 225);
  lblAmount = AddFormLabel(charges, "lblAmount", "", kAmountLeft, 1, kAmountWidth);
  lblAmount->Alignment = TQRAlignment::taRightJustify;
  charges->BeforePrint = [this](TQRCustomBand&, bool&) {
    const TExtChgsRptObj& charge = *charge_;
    lblSessionDate->Caption = DayNoToText(charge.SessionDate);
    lblSessionType->Caption = NameOf(sessTypeNames_, charge.SessTypeID);
    // The child may be missing from the list, in which case the name is left blank and the rest of
    // the row prints as usual.
    const TChildRecord* child = FindChildRecord(*children_, charge.ChildID);
    lblChildName->Caption = child ? child->Name : std::string();
    lblAmount->Caption = Money(charge.Amount);
  };

  // The footer belongs to the charges level, so it follows the last charge of a type while
  // chargeType_ and location_ still point to the pair being totalled.
  TQRCustomBand* footer = charges->AddFooterBand("ChargeTypeFooter", 28);
  AddFormLine(footer, "lnTotal", 2, width);
  lblChargeTypeTotalCaption =
      AddFormLabel(footer, "lblChargeTypeTotalCaption", "", 0, 6, kAmountLeft - 10, 10, true);
  lblChargeTypeTotal =
      AddFormLabel(footer, "lblChargeTypeTotal", "", kAmountLeft, 6, kAmountWidth, 10, true);
  lblChargeTypeTotal->Alignment = TQRAlignment::taRightJustify;
  footer->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblChargeTypeTotalCaption->Caption =
        Format("Total for \"%s\" at location \"%s\"", NameOf(chargeTypeNames_, chargeType_->first),
               NameOf(locationNames_, location_->first));
    // The total comes from the model and not from a SUM expression, as there is no data set for an
    // expression to read.
    lblChargeTypeTotal->Caption = Money(chargeType_->second.Total());
  };

  auto* pageFooter = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  lblPrinted = AddFormLabel(pageFooter, "lblPrinted", "", 0, 2, 300, 8);
  // The server's time is fetched as each page footer prints, so the pages of a long run can show
  // different minutes.
  pageFooter->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblPrinted->Caption =
        FormatDateTime("d mmmm yyyy h:nn am/pm", gateway_.ServerLongTimeAsDateTime());
  };

  // The outer cursor is reset before the model is cleared and refilled, so the run does not start
  // from a position in the old contents. Loading here and not in the constructor makes each run
  // show the charges as they are at that time.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    location_.Restart();
    LoadCharges();
  };
  // Supplies one detail record per location in the model; when there are no charges to load, the
  // first Step finds nothing to move to and no detail is printed.
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) {
    moreData = location_.Step(model_.Locations());
  };
}

}  // namespace qb
