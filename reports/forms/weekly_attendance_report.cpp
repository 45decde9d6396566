/*
 * Prints weekly counts from memory, without a data set, by walking three nested levels: weeks,
 * their session types, and the count rows of each type. The cursors week_, sessType_ and
 * bookingCount_ hold the position; a NeedData callback advances its own cursor and sets the next
 * inner one back to -1. The BeforePrint callbacks then copy the current entry into the labels.
 * Counts and SessTypeNames have to be set before printing and must outlive it. The derived form
 * reuses all of this and changes just the title and the names of the keys.
 */
#include "reports/forms/weekly_attendance_report.h"

#include <QString>

#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr double kNameLeft = 0;
constexpr double kKeyLeft = 150;
constexpr double kDayLeft = 260;
constexpr double kColumnWidth = 60;
constexpr int kTotalColumn = kCountedWeekdays;
constexpr int kAvgColumn = kCountedWeekdays + 1;
// Indexed by column number, so the weekdays come first, then the total and the average, matching
// kTotalColumn and kAvgColumn.
constexpr const char* kColumnCaptions[] = {"MON", "TUE", "WED", "THU", "FRI", "TOTAL", "AVG"};

// Column 0 starts at 260 and column 2 at 260 + 2 * 60 = 380.
double ColumnLeft(int column) {
  return kDayLeft + column * kColumnWidth;
}

TQRLabel* AddColumnLabel(TQRCustomBand* band, const std::string& name, int column,
                         bool bold = false) {
  // The label is 4 units narrower than its column, which keeps right-aligned figures apart from
  // the next column.
  TQRLabel* label = AddFormLabel(band, name, "", ColumnLeft(column), 2, kColumnWidth - 4, 10, bold);
  label->Alignment = TQRAlignment::taRightJustify;
  return label;
}

// One label per weekday, named prefix1 to prefix5.
void AddDayLabels(TQRCustomBand* band, const std::string& prefix, TQRLabel** labels,
                  bool bold = false) {
  for (int day = 0; day < kCountedWeekdays; ++day) {
    labels[day] = AddColumnLabel(band, prefix + std::to_string(day + 1), day, bold);
  }
}

}  // namespace

TWeeklyAttendanceReportForm::TWeeklyAttendanceReportForm()
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  // The layout has to come first: SetTitle writes to lblTitle, which is created in BuildLayout.
  BuildLayout();
  SetTitle("Weekly Attendance Summary");
}

TWeeklyAttendanceReportForm::~TWeeklyAttendanceReportForm() = default;

// Sets the report's title and the printed heading together so that they can't differ.
void TWeeklyAttendanceReportForm::SetTitle(const std::string& title) {
  QuickRep1->ReportTitle = title;
  lblTitle->Caption = title;
}

void TWeeklyAttendanceReportForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 60);
  lblTitle = AddFormLabel(header, "lblTitle", "", 0, 0, width, 16, true);
  lblServiceName = AddFormLabel(header, "lblServiceName", "", 0, 32, width, 11);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblServiceName->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
  };

  auto* weekBand = rep.AddBand(TQRBandType::rbDetail, "WeekBand", 50);
  lblWeek = AddFormLabel(weekBand, "lblWeek", "", 0, 4, width, 11, true);
  for (int column = 0; column <= kAvgColumn; ++column) {
    TQRLabel* caption =
        AddFormLabel(weekBand, std::string("lblCaption") + kColumnCaptions[column],
                     kColumnCaptions[column], ColumnLeft(column), 28, kColumnWidth - 4, 9, true);
    caption->Alignment = TQRAlignment::taRightJustify;
  }
  AddFormLine(weekBand, "lnWeek", 47, width);
  // Runs for each week, after WeekNeedData has moved week_, so the dates are those of the week
  // about to print.
  weekBand->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblWeek->Caption =
        Format("Week:  %s - %s", FormatDateTime("dddd, d mmmm yyyy", Week().FirstDay()),
               FormatDateTime("dddd, d mmmm yyyy", Week().LastDay()));
  };

  // The band has no height and no controls; it is there to step through the session types and to
  // carry the week's footer.
  TQRSubDetail* sessTypes = rep.AddSubDetail("SessTypeBand", 0);
  sessTypes->OnNeedData = [this](TQRSubDetail&, bool& moreData) { SessTypeNeedData(moreData); };

  // Passing sessTypes as the master makes these rows run through once for each session type.
  TQRSubDetail* rows = rep.AddSubDetail("BookingCountBand", 20, sessTypes);
  rows->OnNeedData = [this](TQRSubDetail&, bool& moreData) { BookingCountNeedData(moreData); };
  lblSessType = AddFormLabel(rows, "lblSessType", "", kNameLeft, 2, kKeyLeft - 4);
  lblBkgType = AddFormLabel(rows, "lblBkgType", "", kKeyLeft, 2, kDayLeft - kKeyLeft - 4);
  AddDayLabels(rows, "lblDay", lblDays);
  lblBkgTypeTotal = AddColumnLabel(rows, "lblBkgTypeTotal", kTotalColumn);
  lblBkgTypeAvg = AddColumnLabel(rows, "lblBkgTypeAvg", kAvgColumn);
  rows->BeforePrint = [this](TQRCustomBand&, bool&) { RowBeforePrint(); };

  // Attached to the rows, this footer closes a session type; the one attached to sessTypes further
  // down closes the week.
  TQRCustomBand* sessTypeFooter = rows->AddFooterBand("SessTypeFooter", 28);
  AddFormLine(sessTypeFooter, "lnSessType", 1, width);
  lblSessTypeName =
      AddFormLabel(sessTypeFooter, "lblSessTypeName", "", kNameLeft, 4, kDayLeft - 4, 10, true);
  AddDayLabels(sessTypeFooter, "lblSessTypeDay", lblSessTypeDays, true);
  lblSessTypeTotal = AddColumnLabel(sessTypeFooter, "lblSessTypeTotal", kTotalColumn, true);
  lblSessTypeAvg = AddColumnLabel(sessTypeFooter, "lblSessTypeAvg", kAvgColumn, true);
  // AddColumnLabel places labels at 2, so they are moved down to line up with the name label at 4.
  for (TQRLabel* label :
       {lblSessTypeDays[0], lblSessTypeDays[1], lblSessTypeDays[2], lblSessTypeDays[3],
        lblSessTypeDays[4], lblSessTypeTotal, lblSessTypeAvg}) {
    label->Top = 4;
  }
  sessTypeFooter->BeforePrint = [this](TQRCustomBand&, bool&) { SessTypeFooterBeforePrint(); };

  TQRCustomBand* weekFooter = sessTypes->AddFooterBand("WeekFooter", 36);
  AddFormLine(weekFooter, "lnWeekTotal", 1, width, 2);
  AddFormLabel(weekFooter, "lblWeeklyTotal", "Weekly Total:", kNameLeft, 6, kDayLeft - 4, 10, true);
  AddDayLabels(weekFooter, "lblWeekDay", lblWeekDays, true);
  lblWeekTotal = AddColumnLabel(weekFooter, "lblWeekTotal", kTotalColumn, true);
  for (TQRLabel* label : {lblWeekDays[0], lblWeekDays[1], lblWeekDays[2], lblWeekDays[3],
                          lblWeekDays[4], lblWeekTotal}) {
    label->Top = 6;
  }
  weekFooter->BeforePrint = [this](TQRCustomBand&, bool&) { WeekFooterBeforePrint(); };

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // Starting again from -1 lets the same form be run more than once, for instance a preview
  // followed by a print.
  rep.BeforePrint = [this](TQuickRep&, bool&) { week_ = -1; };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { WeekNeedData(moreData); };
}

// Called while a row is printing and not from the constructor, so a derived form's override takes
// effect.
std::string TWeeklyAttendanceReportForm::KeyName(int32_t key) const {
  switch (key) {
    case 1:
      return "Permnt";
    case 2:
      return "Casual";
    case 3:
      return "Make Up Day";
    default:
      return "Other";
  }
}

// Valid only after WeekNeedData has accepted a week; at -1 there is no entry to return.
const TWeekEnding& TWeeklyAttendanceReportForm::Week() const {
  return *(*Counts)[week_];
}

const TSessionType& TWeeklyAttendanceReportForm::SessType() const {
  return *Week().SessTypes[sessType_];
}

std::string TWeeklyAttendanceReportForm::SessTypeName() const {
  return LookupNameByID(*SessTypeNames, SessType().SessTypeID, "");
}

// Looks one entry ahead and moves only if it exists, so week_ never passes the last week. An empty
// list returns before the division below.
void TWeeklyAttendanceReportForm::WeekNeedData(bool& moreData) {
  moreData = week_ + 1 < Counts->Count();
  if (!moreData) {
    return;
  }
  ++week_;
  // Without this the new week would carry on from the previous week's last session type.
  sessType_ = -1;
  if (QuickRep1->QRPrinter()) {
    // Integer percentage of the weeks already finished: at the third of four weeks, 2 * 100 / 4
    // gives 50.
    QuickRep1->QRPrinter()->Progress = week_ * 100 / Counts->Count();
  }
}

void TWeeklyAttendanceReportForm::SessTypeNeedData(bool& moreData) {
  moreData = sessType_ + 1 < Week().SessTypes.Count();
  if (moreData) {
    ++sessType_;
    // Sends the innermost cursor back so that the new session type begins at its first row.
    bookingCount_ = -1;
  }
}

void TWeeklyAttendanceReportForm::BookingCountNeedData(bool& moreData) {
  moreData = bookingCount_ + 1 < SessType().BookingCounts.Count();
  if (moreData) {
    ++bookingCount_;
  }
}

void TWeeklyAttendanceReportForm::RowBeforePrint() {
  const TSessionType& type = SessType();
  const TBookingCount& row = *type.BookingCounts[bookingCount_];
  lblSessType->Caption = SessTypeName();
  // The name shows on the first row of a session type and is hidden on the rest, so it reads as a
  // heading.
  lblSessType->Visible = bookingCount_ == 0;
  lblBkgType->Caption = KeyName(row.Key);
  for (int day = 0; day < kCountedWeekdays; ++day) {
    lblDays[day]->Caption = std::to_string(row.Counts[static_cast<size_t>(day)]);
    // Zero counts are hidden, leaving the cell blank, while the row's total is always shown.
    lblDays[day]->Visible = row.Counts[static_cast<size_t>(day)] != 0;
  }
  lblBkgTypeTotal->Caption = std::to_string(row.Total());
  // In the rows the AVG column holds a share of the session type's total, not an average: 5 out of
  // 8 prints as 62.5%.
  const float share =
      static_cast<float>(row.Total()) * 100 / static_cast<float>(type.SessTypeTotal());
  lblBkgTypeAvg->Caption = Format("%2.1f%%", share);
}

void TWeeklyAttendanceReportForm::SessTypeFooterBeforePrint() {
  const TSessionType& type = SessType();
  lblSessTypeName->Caption = SessTypeName() + " Total:";
  for (int day = 0; day < kCountedWeekdays; ++day) {
    // The labels count from 0 but DayTotal takes days from 1, hence day + 1.
    lblSessTypeDays[day]->Caption = std::to_string(type.DayTotal(day + 1));
  }
  lblSessTypeTotal->Caption = std::to_string(type.SessTypeTotal());
  const int days = type.DaysWithBookings();
  // Here the AVG column is a daily average: a total of 12 over 5 days prints as 2.4. With no days
  // it prints 0.0 instead of dividing by zero.
  lblSessTypeAvg->Caption =
      Format("%2.1f", days == 0 ? 0.0 : static_cast<double>(type.SessTypeTotal()) / days);
}

// Fills the days and the total; the week's footer has no label in the AVG column.
void TWeeklyAttendanceReportForm::WeekFooterBeforePrint() {
  const TWeekEnding& week = Week();
  for (int day = 0; day < kCountedWeekdays; ++day) {
    lblWeekDays[day]->Caption = std::to_string(week.WeekDayTotal(day + 1));
  }
  lblWeekTotal->Caption = std::to_string(week.WeekTotal());
}

TWeeklyBookingsReportForm::TWeeklyBookingsReportForm() {
  // The base constructor has already built the layout and set the attendance title, which this
  // replaces.
  SetTitle("Weekly Bookings Summary");
}

std::string TWeeklyBookingsReportForm::KeyName(int32_t key) const {
  switch (key) {
    case 1:
      return "Present";
    case 2:
      return "Absent";
    case 3:
      return "Late Canc";
    case 4:
      return "Cancelled";
    case 5:
      return "Addtnl Abs";
    case 6:
      return "Cessation";
    default:
      return "Other";
  }
}

}  // namespace qb
