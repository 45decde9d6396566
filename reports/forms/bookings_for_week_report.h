#pragma once
// "Children Booked in Week": for each session type on pages of its own,
// every child booked in the week with a mark for each weekday booked, then
// blank ruled rows for additions (up to 38 rows, or as many rows as the
// page before held), and the session type's number of children at the
// foot of its last page. The grade variant adds each child's class.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "reports/booked_in_week.h"

namespace qb {

class TChildGradeList;
class TIDNameList;
class TQRLabel;

class TBookingsForWeekForm {
 public:
  static constexpr int kBlankRowsTarget = 38;

  TBookingsForWeekForm();
  virtual ~TBookingsForWeekForm();
  TBookingsForWeekForm(const TBookingsForWeekForm&) = delete;
  TBookingsForWeekForm& operator=(const TBookingsForWeekForm&) = delete;

  int32_t WeekEnd = 0;
  // Not owned.
  const TIDNameList* SessTypeNames = nullptr;
  TBookedInWeekList* Bookings = nullptr;

  int32_t CurrSessTypeID = 0;
  int32_t PrevSessTypeID = 0;
  int ItemIndex = 0;
  int SessTypeRows = 0;
  int PageRows = 0;
  int PrevPageRows = 0;
  bool BlankRow = false;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblDateRange;
  TQRLabel* lblSessType;
  TQRLabel* lblChildCaption;
  TQRLabel* lblChildName;
  TQRLabel* lblDays[5];
  TQRLabel* lblTotalCaption;
  TQRLabel* lblTotal;

 protected:
  // The row being printed shows a child (else it is a blank ruled row).
  bool RealRow = false;
  virtual void DetailBeforePrint();

 private:
  void BuildLayout();
  void QuickRep1BeforePrint();
  void MasterNeedData(bool& moreData);
  void DetailNeedData(bool& moreData);
  void DetailAfterPrint();
  void PageFooterBeforePrint();
};

class TBookingsForWeekIncGradeForm : public TBookingsForWeekForm {
 public:
  TBookingsForWeekIncGradeForm();

  // Not owned; ordered by ChildID.
  const TChildGradeList* Grades = nullptr;

  TQRLabel* lblGradeCaption;
  TQRLabel* lblGrade;

 protected:
  void DetailBeforePrint() override;
};

}  // namespace qb
