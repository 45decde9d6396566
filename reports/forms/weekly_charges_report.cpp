/*
 * Prints weekly charges grouped by site and care type, adding up the money columns itself instead
 * of using report expressions. At the start of a run the totals are cleared and the children's
 * names are fetched in one query. Each detail row is then added to group_ just before it prints,
 * and each group footer shows group_, adds it to report_ and clears it, so the summary finds the
 * full sum in report_. One index from 0 to kMoneyFields - 1 ties columns, field names, labels and
 * totals together, so their orders must agree.
 */
#include "reports/forms/weekly_charges_report.h"

#include <array>
#include <set>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kChildNamesSql = 71526;

struct Column {
  const char* head;
  double left;
  double width;
};

constexpr Column kWeekEnd{"Week Ending", 0, 88};
constexpr Column kChild{"Child Name", 95, 160};
// In the same order as kMoneyFieldNames; swapping entries in one table alone would print amounts
// under the wrong heading.
constexpr Column kMoneyColumns[] = {{"Gross Fee", 255, 70},
                                    {"CCB", 330, 65},
                                    {"JFA", 400, 60},
                                    {"Net Fee", 465, 70},
                                    {"CCR", 540, 60}};
constexpr double kChargeTypeLeft = 610;
// The money fields, in the order of their columns and totals.
constexpr const char* kMoneyFieldNames[kMoneyFields] = {"TotalFee", "CCBAmt", "JFAAmt", "NetFee",
                                                        "CCR"};

std::string Money(Currency value) {
  return CurrToStrF(value, TFloatFormat::ffCurrency, 2);
}

// The labels are taken as a reference to an array of fixed size, so passing an array of another
// length does not compile.
void ShowTotals(TQRLabel* const (&labels)[kMoneyFields],
                const std::array<Currency, kMoneyFields>& totals) {
  for (size_t i = 0; i < kMoneyFields; ++i) {
    labels[i]->Caption = Money(totals[i]);
  }
}

const char* ChargeTypeText(int32_t chargeType) {
  switch (chargeType) {
    case 1:
      return "Booking Fees";
    case 2:
      return "Reversal";
    case 3:
      return "CCB Adjustmt";
    default:
      return "Unknown";
  }
}

// The money labels of a totals band, under their columns.
void AddTotals(TQRCustomBand* band, const char* const (&names)[kMoneyFields],
               TQRLabel* (&labels)[kMoneyFields]) {
  for (size_t i = 0; i < kMoneyFields; ++i) {
    const Column& c = kMoneyColumns[i];
    // The label starts 20 units further left but keeps the column's right edge: Gross Fee runs
    // from 235 to 325 instead of 255 to 325. Larger totals get room and still line up with the
    // heading.
    labels[i] = AddFormLabel(band, names[i], "", c.left - 20, 6, c.width + 20, 10, true);
    labels[i]->Alignment = TQRAlignment::taRightJustify;
  }
}

}  // namespace

// The gateway is kept by reference and used again at each run, so it has to outlive this object.
// The locations are loaded once, here.
TrptWeeklyCharges::TrptWeeklyCharges(TVyDataModule& gateway, int32_t startDay, int32_t dayAfterEnd)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      gateway_(gateway),
      locations_(LoadLocations(gateway)),
      startDay_(startDay),
      dayAfterEnd_(dayAfterEnd) {
  ADODataSet1.AddDataField("CreatedDT", DataType::Date);
  // Affects the displayed text alone; the field keeps the day number.
  ADODataSet1.AddDataField("WeekEnd", DataType::Integer).OnGetText =
      [](const TField& field, std::string& text, bool) { text = DayNoToText(field.AsInteger()); };
  for (const char* name : {"LocationID", "CareType", "ChildID", "ChargeType"}) {
    ADODataSet1.AddDataField(name, DataType::Integer);
  }
  for (const char* name : kMoneyFieldNames) {
    ADODataSet1.AddDataField(name, DataType::Currency).SetCurrency(true);
  }

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Bookings Income";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &source_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  // A second run, such as printing after a preview, would otherwise add its amounts to those of
  // the first. The names are read here because the rows are supplied after construction.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    group_ = {};
    report_ = {};
    LoadChildNames();
  };

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 50);
  AddFormLabel(title, "lblTitle", "Bookings Income", 0, 0, width, 16, true);
  lblDateRange = AddFormLabel(title, "lblDateRange", "", 0, 28, width, 11);
  title->BeforePrint = [this](TQRCustomBand&, bool&) {
    // The range is held with an exclusive end, so one is taken off for display: days 100 to 107
    // are shown as 100 to 106 inclusive.
    lblDateRange->Caption = Format("Charges raised between %s and %s inclusive.",
                                   DayNoToText(startDay_), DayNoToText(dayAfterEnd_ - 1));
  };

  // Site 3 with care type 2 gives 302. A new group starts whenever the value changes, so unsorted
  // rows would split a funding into several groups.
  TQRGroup* group = rep.AddGroup("QRGroup1", 44, "100 * LocationID + CareType");
  lblFundingAbbrev = AddFormLabel(group, "lblFundingAbbrev", "", 0, 2, width, 11, true);
  AddFormLabel(group, "lblWeekEndHead", kWeekEnd.head, kWeekEnd.left, 22, kWeekEnd.width, 10, true);
  AddFormLabel(group, "lblChildHead", kChild.head, kChild.left, 22, kChild.width, 10, true);
  for (const Column& c : kMoneyColumns) {
    AddFormLabel(group, std::string("lbl") + c.head + "Head", c.head, c.left, 22, c.width, 10, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormLine(group, "lnGroup", 40, width);
  group->BeforePrint = [this](TQRCustomBand&, bool&) {
    // Kept for the footer, so that its "Total for" line names the same group as this header.
    groupName_ = GroupName();
    lblFundingAbbrev->Caption = groupName_;
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 18);
  AddFormDBText(detail, "dbtxtWeekEnd", &source_, "WeekEnd", kWeekEnd.left, 1, kWeekEnd.width);
  lblChildName = AddFormLabel(detail, "lblChildName", "", kChild.left, 1, kChild.width);
  const char* names[] = {"dbtxtTotalFee", "dbtxtCCB", "dbtxtJFA", "dbtxtNetFee", "dbtxtCCR"};
  for (size_t i = 0; i < kMoneyFields; ++i) {
    const Column& c = kMoneyColumns[i];
    AddFormDBText(detail, names[i], &source_, kMoneyFieldNames[i], c.left - 20, 1, c.width + 20)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  lblChargeType = AddFormLabel(detail, "lblChargeType", "Booking Fees", kChargeTypeLeft, 1,
                               width - kChargeTypeLeft);
  detail->BeforePrint = [this](TQRCustomBand&, bool& printBand) {
    // Past the last row there is nothing to read, so the band is suppressed and nothing is added
    // to the totals.
    if (ADODataSet1.Eof()) {
      printBand = false;
      return;
    }
    const auto found = childNames_.find(ADODataSet1.FieldByName("ChildID").AsInteger());
    // A child missing from the names prints with a blank name, and the amounts still count.
    lblChildName->Caption = found == childNames_.end() ? std::string() : found->second;
    lblChargeType->Caption = ChargeTypeText(ADODataSet1.FieldByName("ChargeType").AsInteger());
    // The group's totals grow here, as a side effect of printing the row.
    for (size_t i = 0; i < kMoneyFields; ++i) {
      group_[i] += ADODataSet1.FieldByName(kMoneyFieldNames[i]).AsCurrency();
    }
  };

  TQRCustomBand* footer = group->AddFooterBand("QRBand1", 28);
  AddFormLine(footer, "lnFooter", 2, width);
  lblGroupTotal =
      AddFormLabel(footer, "lblGroupTotal", "", 0, 6, kMoneyColumns[0].left - 25, 10, true);
  AddTotals(footer, {"lblFdgTotalFee", "lblFundingCCB", "lblFdgJFA", "lblFdgNetFee", "lblFdgCCR"},
            GroupTotals);
  footer->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblGroupTotal->Caption = Format("Total for %s", groupName_);
    ShowTotals(GroupTotals, group_);
  };
  // Done after printing because BeforePrint still needs group_. Groups of 120.00 and 80.00 leave
  // 200.00 in report_, and clearing group_ lets the next group start from zero.
  footer->AfterPrint = [this](TQRCustomBand&, bool) {
    for (size_t i = 0; i < kMoneyFields; ++i) {
      report_[i] += group_[i];
    }
    group_ = {};
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 30);
  AddFormLine(summary, "lnSummary", 2, width, 2);
  AddFormLabel(summary, "lblAllFunding", "Total all funding approvals", 0, 6,
               kMoneyColumns[0].left - 25, 10, true);
  AddTotals(summary, {"lblTotalGross", "lblTotalCCB", "lblTotalJFA", "lblTotalNet", "lblTotalCCR"},
            ReportTotals);
  // Reads report_ alone, so it relies on the last group's footer having been printed and added
  // first.
  summary->BeforePrint = [this](TQRCustomBand&, bool&) { ShowTotals(ReportTotals, report_); };

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TrptWeeklyCharges::~TrptWeeklyCharges() = default;

// The names of the children the rows name, read from a second cursor.
void TrptWeeklyCharges::LoadChildNames() {
  childNames_.clear();
  // A set, so a child with charges in several weeks is asked for once.
  std::set<int32_t> childIDs;
  TDataSet rows;
  // Walking a clone leaves ADODataSet1 on its own row, which the report depends on.
  rows.Clone(ADODataSet1);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    childIDs.insert(rows.FieldByName("ChildID").AsInteger());
  }
  // Without rows there are no IDs to put into the query, so it is skipped and the map stays empty.
  if (childIDs.empty()) {
    return;
  }
  std::string ids;
  for (int32_t id : childIDs) {
    // The comma goes before every ID but the first: 3, 7 and 12 become "3,7,12".
    ids += (ids.empty() ? "" : ",") + std::to_string(id);
  }
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(LoadStr(kChildNamesSql), ids));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    // A null name is read as empty text, so a child without a first name shows as "Smith, ".
    const auto text = [&f](const char* name) {
      return f[name].IsNull() ? std::string() : f[name].AsString();
    };
    childNames_[f["ChildID"].AsInteger()] = text("LastName") + ", " + text("FirstName");
  }
  rs->Close();
}

// The care type's name, after the site's abbreviation when the service has
// more than one site.
std::string TrptWeeklyCharges::GroupName() const {
  const int32_t location = ADODataSet1.FieldByName("LocationID").AsInteger();
  const char* careType = TLocations::CareTypeName(ADODataSet1.FieldByName("CareType").AsInteger());
  // With a single site the abbreviation would be the same in every heading, so it is left out.
  if (locations_->CountLocations() == 1) {
    return careType;
  }
  return Format("%s - %s", locations_->SiteAbbrev(location), careType);
}

}  // namespace qb
