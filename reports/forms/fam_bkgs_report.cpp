/*
 * Prints a bookings list grouped by week without a data set: one cursor, index_, walks the
 * Bookings list while the report and its sub-detail take turns asking for data. The report's
 * OnNeedData fixes the week of the current item, the sub-detail then prints items until the week
 * changes, and its AfterPrint moves the cursor on. Lists and texts are read through the public
 * members at print time, so they have to be set before printing starts and stay alive until it
 * ends.
 */
#include "reports/forms/fam_bkgs_report.h"

#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "families/weekly_bookings.h"
#include "platform/report/qr_bands.h"
#include "platform/report/qr_controls.h"
#include "platform/report/qr_printer.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
constexpr int kAccountNameMax = 80;

struct Column {
  const char* name;
  const char* caption;
  double left;
  double width;
};
const Column kColumns[] = {{"lblWeekComm", "Week Comm", 0, 90},
                           {"lblChildName", "Child", 95, 130},
                           {"lblSessType", "Session Type", 230, 220},
                           {"lblMon", "Mon", 455, 50},
                           {"lblTue", "Tue", 510, 50},
                           {"lblWed", "Wed", 565, 50},
                           {"lblThu", "Thu", 620, 50},
                           {"lblFri", "Fri", 675, 50}};
// Index of lblMon in kColumns: DayStatus[0] goes to column 3 and DayStatus[4] to column 7, the
// last one, so DayStatus may hold no more than five entries.
constexpr size_t kFirstDay = 3;

}  // namespace

TFamBkgsReportForm::TFamBkgsReportForm() : TQuickRep("QuickRep1") {
  ReportTitle = "Bookings for Family";
  const double width = PaperWidthUnits() - Mm(Page.LeftMargin) - Mm(Page.RightMargin);
  TQRBand* header = AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 92);
  TQRLabel* service = AddFormLabel(header, "lblServiceName", "", 0, 0, 400, 12, true);
  AddFormLabel(header, "lblTitle", "Bookings", 0, 22, 200, 14, true);
  TQRLabel* period = AddFormLabel(header, "lblReportPeriod", "", width - 250, 22, 250, 10);
  period->Alignment = TQRAlignment::taRightJustify;
  AddFormLabel(header, "lblFamily", "Family:", 0, 48, 50, 10, true);
  TQRLabel* account = AddFormLabel(header, "lblAccountName", "", 55, 48, 500, 10, true);
  for (const Column& c : kColumns) {
    // The suffix keeps the heading names apart from the item labels, which are looked up by the
    // plain name at print time.
    AddFormLabel(header, std::string(c.name) + "Head", c.caption, c.left, 72, c.width, 10, true);
  }
  AddFormLine(header, "lnColumns", 89, width);
  header->BeforePrint = [this, service, period, account](TQRCustomBand&, bool&) {
    service->Caption = CutToChars(ServiceName, kServiceNameMax);
    period->Caption = DayNoToText(FromDate) + " - " + DayNoToText(ToDate);
    account->Caption = CutToChars(AccountName, kAccountNameMax);
  };

  // One empty master row per week; the week's items print below it.
  AddBand(TQRBandType::rbDetail, "dtlWeek", 0);
  TQRSubDetail* items = AddSubDetail("subdtlFamBookings", 18);
  for (const Column& c : kColumns) {
    AddFormLabel(items, c.name, "", c.left, 1, c.width);
  }
  items->BeforePrint = [this](TQRCustomBand&, bool&) { subdtlFamBookingsBeforePrint(); };
  // Moving on only after the print keeps index_ on the item whose labels are being filled.
  items->AfterPrint = [this](TQRCustomBand&, bool) { ++index_; };
  TQRCustomBand* footer = items->AddFooterBand("ftrFamBookings", 6);
  AddFormLine(footer, "lnWeek", 2, width);
  footer->AfterPrint = [this](TQRCustomBand&, bool) { weekShown_ = 0; };
  AddPrintedFooter(AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // Each run starts again at the first item, so a second run of the same form does not begin at
  // the end of the list.
  BeforePrint = [this](TQuickRep&, bool&) {
    index_ = 0;
    groupWeek_ = 0;
    weekShown_ = 0;
  };
  OnNeedData = [this](TQuickRep&, bool& moreData) {
    moreData = index_ < Count();
    if (!moreData) {
      return;
    }
    // With weeks A, A, B the first master row takes A and items 0 and 1 print; at index_ 2 the
    // week differs, so the group ends and the next master row takes B. Bookings of one week must
    // therefore be adjacent.
    groupWeek_ = (*Bookings)[index_]->WeekEnd;
    if (QRPrinter()) {
      QRPrinter()->Progress = index_ * 100 / Count();
    }
  };
  items->OnNeedData = [this](TQRSubDetail&, bool& moreData) {
    moreData = index_ < Count() && (index_ == 0 || (*Bookings)[index_]->WeekEnd == groupWeek_);
  };
}

int TFamBkgsReportForm::Count() const {
  return Bookings ? Bookings->Count() : 0;
}

void TFamBkgsReportForm::subdtlFamBookingsBeforePrint() {
  const TWeeklyBooking& item = *(*Bookings)[index_];
  auto* week = Find<TQRLabel>("lblWeekComm");
  // Only the first line of a week differs from weekShown_; the lines after it hide the label.
  week->Visible = item.WeekEnd != weekShown_;
  if (week->Visible) {
    week->Caption = DayNoToText(WeekStartMonday(item.WeekEnd));
    weekShown_ = item.WeekEnd;
  }
  Find<TQRLabel>("lblSessType")->Caption =
      SessTypeNames ? SessTypeNames->StringOfData(item.SessTypeID) : std::string();
  Find<TQRLabel>("lblChildName")->Caption =
      ChildNames ? ChildNames->StringOfData(item.ChildID) : std::string();
  for (size_t day = 0; day < item.DayStatus.size(); ++day) {
    auto* label = Find<TQRLabel>(kColumns[kFirstDay + day].name);
    label->Visible = item.DayStatus[day] != 0;
    label->Caption = DayStatusText(item.DayStatus[day]);
  }
}

}  // namespace qb
