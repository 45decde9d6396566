#pragma once
// The detailed waiting list report: every waiting child grouped by session
// type, with birth date, age, priority, dates, weekdays, the parent's name,
// the contact lines and, under the child, its note when it has one.

#include <cstdint>
#include <string>

#include "core/short_string_list.h"
#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TVyDataModule;

class TChildWaitingReportForm : public TQuickRep {
 public:
  explicit TChildWaitingReportForm(TVyDataModule& gateway);
  ~TChildWaitingReportForm() override;

  std::string ClassName() const override { return "TChildWaitingReportForm"; }

  int32_t ReportDate = 0;
  // Session-type texts with the SessTypeID as data.
  TShortStringList SessTypeNames;
  std::string ServiceName;
  TDataSet adodsChildWaiting;

  // The contact lines of the current row.
  static std::string ContactDetails(const TDataSet& row);

 private:
  void adodsChildWaitingCalcFields(TDataSet& dataSet);

  TVyDataModule& gateway_;
  TQRDataSetSource source_;
};

}  // namespace qb
