#pragma once
// "Weekly Attendance Summary" and "Weekly Bookings Summary": per week, per
// session type, one row per key (booking type or booking status) with the
// count of each weekday, the row's total and its share of the session
// type, then the session type's and the week's totals. The bookings form
// only names the keys differently.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "reports/weekly_counts.h"
#include "server/lookup_lists.h"

namespace qb {

class TQRLabel;

class TWeeklyAttendanceReportForm {
 public:
  TWeeklyAttendanceReportForm();
  virtual ~TWeeklyAttendanceReportForm();
  TWeeklyAttendanceReportForm(const TWeeklyAttendanceReportForm&) = delete;
  TWeeklyAttendanceReportForm& operator=(const TWeeklyAttendanceReportForm&) = delete;

  // The row's name for a key.
  virtual std::string KeyName(int32_t key) const;

  // Not owned.
  const TWeeklyCountsList* Counts = nullptr;
  const TIDNameList* SessTypeNames = nullptr;
  std::string ServiceName;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblTitle;
  TQRLabel* lblServiceName;
  TQRLabel* lblWeek;
  TQRLabel* lblSessType;
  TQRLabel* lblBkgType;
  TQRLabel* lblDays[kCountedWeekdays];
  TQRLabel* lblBkgTypeTotal;
  TQRLabel* lblBkgTypeAvg;
  TQRLabel* lblSessTypeName;
  TQRLabel* lblSessTypeDays[kCountedWeekdays];
  TQRLabel* lblSessTypeTotal;
  TQRLabel* lblSessTypeAvg;
  TQRLabel* lblWeekDays[kCountedWeekdays];
  TQRLabel* lblWeekTotal;

 protected:
  void SetTitle(const std::string& title);

 private:
  void BuildLayout();
  void WeekNeedData(bool& moreData);
  void SessTypeNeedData(bool& moreData);
  void BookingCountNeedData(bool& moreData);
  void RowBeforePrint();
  void SessTypeFooterBeforePrint();
  void WeekFooterBeforePrint();
  const TWeekEnding& Week() const;
  const TSessionType& SessType() const;
  std::string SessTypeName() const;

  int week_ = -1;
  int sessType_ = -1;
  int bookingCount_ = -1;
};

class TWeeklyBookingsReportForm : public TWeeklyAttendanceReportForm {
 public:
  TWeeklyBookingsReportForm();
  std::string KeyName(int32_t key) const override;
};

}  // namespace qb
