#pragma once
// "Birthdays": the children whose birthday falls in a date range, in
// birthday order, with the age each reaches by the range's last day. The
// creator hands over the range and the list, which it keeps.

#include <cstdint>
#include <memory>

#include "platform/report/quick_rep.h"

namespace qb {

class TBirthdaysList;
class TQRLabel;

class TBirthdaysReportForm {
 public:
  TBirthdaysReportForm();
  ~TBirthdaysReportForm();
  TBirthdaysReportForm(const TBirthdaysReportForm&) = delete;
  TBirthdaysReportForm& operator=(const TBirthdaysReportForm&) = delete;

  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  const TBirthdaysList* Birthdays = nullptr;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblPeriod;
  TQRLabel* lblName;
  TQRLabel* lblBirthday;
  TQRLabel* lblAge;

 private:
  void DetailBand1BeforePrint();
  int Count() const;

  int row_ = -1;
};

}  // namespace qb
