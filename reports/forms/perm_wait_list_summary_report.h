#pragma once
// The summary of the children listed on the waiting list page, in the
// page's order: name, session, priority, needs, age, dates and weekdays.

#include <cstdint>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "platform/report/quick_rep.h"
#include "sessions/child_waiting.h"

namespace qb {

class TPermWaitListSummaryReport : public TQuickRep {
 public:
  TPermWaitListSummaryReport();

  std::string ClassName() const override { return "TPermWaitListSummaryReport"; }

  std::string ServiceName;
  int32_t ReportDate = 0;
  // The page's; not owned.
  const TShortStringList* SessTypeAbbrevs = nullptr;
  std::string SessionTypesText;
  // The page's children; not owned.
  std::vector<const TChildWaiting*> Items;

 private:
  void DetailBand1BeforePrint();
  std::string Abbrev(int32_t sessTypeID) const;

  int counter_ = 0;
};

}  // namespace qb
