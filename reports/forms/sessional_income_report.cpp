/*
 * Prints gross fees as a week band, a line per session type beneath it and a weekly totals footer.
 * Load must run first: it builds nested maps from week end to session type to session date, and
 * these drive the printing instead of a data set. The report's data events move one cursor over
 * the weeks and a second over the session types of the current week. The band handlers read
 * whatever the two cursors point at, so the week cursor has to move before the inner one is used.
 */
#include "reports/forms/sessional_income_report.h"

#include <iterator>

#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "sessions/sess_type_list.h"

namespace qb {

namespace {

constexpr int kGrossFeesSql = 71721;
constexpr int kWeekdays = 5;
constexpr double kDayLeft = 260;
constexpr double kDayWidth = 75;
// The total column follows the five day columns: 260 + 5 * 75 = 635.
constexpr double kTotalLeft = kDayLeft + kWeekdays * kDayWidth;
const char* const kDayNames[kWeekdays] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
const char* const kNotes[] = {
    "1. CHARGES SHOWN ARE TAKEN DIRECTLY FROM THE GROSS FEES FOR BOOKINGS CALCULATED BY THE "
    "PROGRAM.",
    "2. THE BOOKING CHARGES REPRESENTED INCLUDE THOSE RELATING TO BOTH SUBMITTED AND UNSUBMITTED "
    "ATTENDANCE RECORDS, BUT NOT THOSE RELATED TO ATTENDANCE RECORDS THAT HAVE BEEN CANCELLED.",
    "3. THE VALUES SHOWN COULD CHANGE IF BOOKINGS ARE ALTERED IN THOSE PERIODS BUT ARE NOT "
    "AFFECTED BY CCB AMOUNTS OR THE TIMING OF SUBSEQUENT CCMS OPERATIONS."};

std::string Money(Currency value) {
  return CurrToStrF(value, TFloatFormat::ffCurrency, 2);
}

// The label is 4 units narrower than its column, which leaves a gap between neighbouring
// right-justified amounts.
TQRLabel* AddAmount(TQRCustomBand* band, const std::string& name, double left, bool bold) {
  TQRLabel* label = AddFormLabel(band, name, "", left, 2, kDayWidth - 4, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

}  // namespace

// Sites and session types are read once here and not again by Load, so later changes to them do
// not show in an existing form.
TrptSessionalIncome::TrptSessionalIncome(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")),
      gateway_(gateway),
      locations_(LoadLocations(gateway)),
      sessTypes_(std::make_unique<TSessTypeList>()) {
  sessTypes_->Load(gateway, false);
  BuildLayout();
}

TrptSessionalIncome::~TrptSessionalIncome() = default;

// Replaces the weeks of an earlier call. Clearing the map invalidates the cursors' iterators, so
// they must be restarted before use, as the report does when it begins to print.
bool TrptSessionalIncome::Load(int32_t firstDay, int32_t lastDay) {
  weeks_.clear();
  std::unique_ptr<Recordset> rs =
      gateway_.GetRecordset(Format(LoadStr(kGrossFeesSql), firstDay, lastDay));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    // A null sum is stored as zero, so that day prints a zero amount, while a date with no row at
    // all prints blank.
    const Currency amount =
        f["SumOfGrossFee"].IsNull() ? Currency() : f["SumOfGrossFee"].AsCurrency();
    // The maps sort by key, so weeks and session types print in ascending order whatever the
    // query's order. The amount is assigned, not added: a second row with the same week, type and
    // date would replace the first.
    weeks_[f["WeekEnd"].AsInteger()][f["SessTypeID"].AsInteger()][f["SessionDate"].AsInteger()] =
        amount;
  }
  rs->Close();
  return !weeks_.empty();
}

void TrptSessionalIncome::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Sessional Income";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* title = rep.AddBand(TQRBandType::rbTitle, "TitleBand1", 30);
  AddFormLabel(title, "lblTitle", "Sessional Income", 0, 0, width, 16, true);

  auto* weekBand = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 44);
  lblWeekEnd = AddFormLabel(weekBand, "lblWeekEnd", "", 0, 4, kDayLeft - 4, 11, true);
  for (int day = 0; day < kWeekdays; ++day) {
    AddFormLabel(weekBand, std::string("lbl") + kDayNames[day], kDayNames[day],
                 kDayLeft + day * kDayWidth, 24, kDayWidth - 4, 10, true)
        ->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormLabel(weekBand, "lblTotal", "Total", kTotalLeft, 24, kDayWidth - 4, 10, true)->Alignment =
      TQRAlignment::taRightJustify;
  AddFormLine(weekBand, "lnWeek", 41, width);
  weekBand->BeforePrint = [this](TQRCustomBand&, bool&) {
    // The week's key goes to FormatDateTime as a date, so WeekEnd must be a day number on that
    // function's scale.
    lblWeekEnd->Caption = "Week Ending " + FormatDateTime("d mmmm yyyy", week_->first);
  };

  TQRSubDetail* sessTypes = rep.AddSubDetail("QRSubDetail1", 20);
  // After each week band the report keeps asking this handler for lines until it returns false,
  // then prints the footer added below.
  sessTypes->OnNeedData = [this](TQRSubDetail&, bool& moreData) { SessTypeNeedData(moreData); };
  lblSessType = AddFormLabel(sessTypes, "lblSessType", "", 0, 2, kDayLeft - 4);
  for (int day = 0; day < kWeekdays; ++day) {
    lblDayFees[day] = AddAmount(sessTypes, std::string("lbl") + kDayNames[day] + "Fee",
                                kDayLeft + day * kDayWidth, false);
  }
  lblTotalFee = AddAmount(sessTypes, "lblTotalFee", kTotalLeft, false);
  sessTypes->BeforePrint = [this](TQRCustomBand&, bool&) { SessTypeBeforePrint(); };

  TQRCustomBand* weekFooter = sessTypes->AddFooterBand("GroupFooterBand1", 34);
  AddFormLine(weekFooter, "lnWeekTotal", 1, width);
  AddFormLabel(weekFooter, "lblWeeklyTotal", "Weekly Total", 0, 6, kDayLeft - 4, 10, true);
  for (int day = 0; day < kWeekdays; ++day) {
    lblDayTotals[day] = AddAmount(weekFooter, std::string("lbl") + kDayNames[day] + "Total",
                                  kDayLeft + day * kDayWidth, true);
    lblDayTotals[day]->Top = 6;
  }
  lblWeekTotal = AddAmount(weekFooter, "lblWeekTotal", kTotalLeft, true);
  lblWeekTotal->Top = 6;
  weekFooter->BeforePrint = [this](TQRCustomBand&, bool&) { WeekFooterBeforePrint(); };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 30);
  // The memo starts 17 units high and stretches to fit the wrapped notes.
  auto* notes = summary->Add<TQRMemo>("QRMemo1", 0, 10, width, 17);
  notes->Lines.assign(std::begin(kNotes), std::end(kNotes));
  notes->Font.Size = 8;
  notes->AutoSize = false;
  notes->WordWrap = true;
  notes->AutoStretch = true;

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // Runs at the start of each printing, so a form that was already printed or previewed begins
  // again at its first week.
  rep.BeforePrint = [this](TQuickRep&, bool&) {
    week_.Restart();
    weekIndex_ = 0;
  };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { WeekNeedData(moreData); };
}

void TrptSessionalIncome::WeekNeedData(bool& moreData) {
  moreData = week_.Step(weeks_);
  if (!moreData) {
    return;
  }
  ++weekIndex_;
  // The inner cursor still stands at the end of the previous week's map. Without the restart it
  // would be compared with another map's end and the new week would not start at its first session
  // type.
  sessType_.Restart();
  // Progress is updated only while a printer object exists. The second of 8 weeks gives 2 * 100 /
  // 8 = 25; the division cannot be by zero because a week was just found.
  if (QuickRep1->QRPrinter()) {
    QuickRep1->QRPrinter()->Progress = weekIndex_ * 100 / static_cast<int>(weeks_.size());
  }
}

void TrptSessionalIncome::SessTypeNeedData(bool& moreData) {
  // Relies on week_ standing on a real week, which holds because lines are asked for only after
  // WeekNeedData has found one.
  moreData = sessType_.Step(week_->second);
}

// The session type's name, after its site's abbreviation when the service
// has two or more sites; a session type no longer listed by its id.
std::string TrptSessionalIncome::SessTypeName(int32_t sessTypeID) const {
  const TSessType* type = sessTypes_->FindByID(sessTypeID);
  if (!type) {
    return Format("(session type %d)", sessTypeID);
  }
  // The site prefix is also left out when the type's location is not in the list, since there is
  // no abbreviation to look up.
  if (locations_->CountLocations() < 2 || !locations_->FindByID(type->LocationID)) {
    return type->SessionType;
  }
  return locations_->SiteAbbrev(type->LocationID) + " - " + type->SessionType;
}

void TrptSessionalIncome::SessTypeBeforePrint() {
  lblSessType->Caption = SessTypeName(sessType_->first);
  const TDays& days = sessType_->second;
  Currency total;
  for (int day = 0; day < kWeekdays; ++day) {
    // The key is the Sunday that ends the week, so key - 6 is Monday and key - 2 is Friday: 45004
    // covers 44998 to 45002. Saturday and Sunday are not looked up, so a type with weekend fees
    // alone still gets a line, with a zero total.
    const auto found = days.find(week_->first - 6 + day);
    // The same labels serve each line, so visibility is set both ways. A hidden label keeps the
    // caption of an earlier line.
    lblDayFees[day]->Visible = found != days.end();
    if (found != days.end()) {
      lblDayFees[day]->Caption = Money(found->second);
      total += found->second;
    }
  }
  lblTotalFee->Caption = Money(total);
}

// Totals are worked out again from the week's map rather than gathered while lines print, so they
// do not depend on how often a line's handler ran. The day offsets must match those in
// SessTypeBeforePrint, or the totals would stand under the wrong days.
void TrptSessionalIncome::WeekFooterBeforePrint() {
  Currency week;
  for (int day = 0; day < kWeekdays; ++day) {
    Currency dayTotal;
    for (const auto& [sessTypeID, days] : week_->second) {
      if (const auto found = days.find(week_->first - 6 + day); found != days.end()) {
        dayTotal += found->second;
      }
    }
    // A day without fees prints a zero total here, unlike the blank in the lines above. The week
    // total is the sum of these five day totals, so it too leaves out the weekend.
    lblDayTotals[day]->Caption = Money(dayTotal);
    week += dayTotal;
  }
  lblWeekTotal->Caption = Money(week);
}

}  // namespace qb
