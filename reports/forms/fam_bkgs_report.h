#pragma once
// A family's bookings over a range of weeks: per week one line per child
// and session type with the attendance code of each weekday, the week shown
// on its first line. The creator's lists; the form frees nothing.

#include <cstdint>
#include <string>

#include "platform/report/quick_rep.h"

namespace qb {

class TShortStringList;
class TWeeklyBookingsList;

class TFamBkgsReportForm : public TQuickRep {
 public:
  TFamBkgsReportForm();

  std::string ClassName() const override { return "TFamBkgsReportForm"; }

  std::string ServiceName;  // at most 50 characters
  std::string AccountName;  // at most 80 characters
  int32_t FromDate = 0;     // the Monday of the first week
  int32_t ToDate = 0;       // the Sunday of the last week
  // First names with their ChildIDs, session type names with their ids.
  const TShortStringList* ChildNames = nullptr;
  const TShortStringList* SessTypeNames = nullptr;
  // By week, session type and child.
  const TWeeklyBookingsList* Bookings = nullptr;

 private:
  int Count() const;
  void subdtlFamBookingsBeforePrint();

  int index_ = 0;
  int32_t groupWeek_ = 0;
  int32_t weekShown_ = 0;
};

}  // namespace qb
