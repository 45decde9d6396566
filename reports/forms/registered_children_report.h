#pragma once
// "Active Children": the names of every active child of the service in
// alphabetical order (case ignored), with their number. The form loads the
// children itself when the report starts and frees them after printing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "sessions/child_records.h"

namespace qb {

class TQRLabel;
class TVyDataModule;

class TRegisteredChildrenReportForm {
 public:
  explicit TRegisteredChildrenReportForm(TVyDataModule& gateway);
  ~TRegisteredChildrenReportForm();
  TRegisteredChildrenReportForm(const TRegisteredChildrenReportForm&) = delete;
  TRegisteredChildrenReportForm& operator=(const TRegisteredChildrenReportForm&) = delete;

  TChildRecordList Children;
  // The line being printed; -1 before the first.
  int Cursor = -1;
  int32_t ReportDay = 0;
  std::string ServiceName;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* qrlblServiceName;
  TQRLabel* lblChildName;
  TQRLabel* lblDate;
  TQRLabel* lblTotalActive;

 private:
  void QuickRep1BeforePrint();
  void QuickRep1NeedData(bool& moreData);

  TVyDataModule& gateway_;
};

}  // namespace qb
