#pragma once
// "CCB Statement": for one funding approval and one four-week period, a
// Child Care Benefit statement per child (each child but the first on a
// new page): the service, the family's name and address, the child's
// enrolment id, the five weekdays of each week with the hours charged, the
// gross fee and an absence mark, each week's hours, fee and benefit, the
// period's totals and absence days, and the signature block. The creator
// gives the attendance records and the children; the rest is read when
// the report starts.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/report/quick_rep.h"
#include "reports/ccb_statement_lists.h"

namespace qb {

class TQRImage;
class TQRLabel;
class TVyDataModule;

class TChildCareBenefitsReportForm {
 public:
  TChildCareBenefitsReportForm(TVyDataModule& gateway, int32_t locationID, int32_t careType,
                               int32_t periodEnd, const TStmtAttRecList& attRecs,
                               const TChildDetailsList& children);
  ~TChildCareBenefitsReportForm();
  TChildCareBenefitsReportForm(const TChildCareBenefitsReportForm&) = delete;
  TChildCareBenefitsReportForm& operator=(const TChildCareBenefitsReportForm&) = delete;

  // The folder that may hold "signature.bmp".
  std::string SignatureFolder;

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblIssueDate;
  TQRLabel* lblStmtPeriod;
  TQRLabel* lblServiceName;
  TQRLabel* lblCCBApprovalID;
  TQRLabel* lblABN;
  TQRLabel* lblAcctName;
  TQRLabel* lblHAddress1;
  TQRLabel* lblHAddress2;
  TQRLabel* lblChildName;
  TQRLabel* lblEnrolmentId;
  TQRLabel* lblTotalFeeForPeriod;
  TQRLabel* lblTotalCCBJFA;
  TQRLabel* lblSessDate1;
  TQRLabel* lblSessDate2;
  TQRLabel* lblDayOfWeek;
  TQRLabel* lblChgStdHrs;
  TQRLabel* lblGrossFee;
  TQRLabel* lblAbsent;
  TQRLabel* lblWeekStart;
  TQRLabel* lblWeekEnd;
  TQRLabel* lblWkhours;
  TQRLabel* lblWkChgStdHrs;
  TQRLabel* lblTotalFee;
  TQRLabel* lblCCBJFA;
  TQRImage* QRImage1;
  TQRLabel* lblAbsInPeriod;
  TQRLabel* lblAbsDays;
  TQRLabel* lblDate;

 private:
  void BuildHeader(double width);
  void BuildDetail(double width);
  void BuildWeeks(double width);
  void BuildChildSummary();
  void ReportBeforePrint();
  void NextChild(bool& moreData);
  void ChildBeforePrint(TQRCustomBand& band);
  void DayBeforePrint();
  void WeekFooterBeforePrint();
  void ChildSummaryBeforePrint();
  const TStmtChildDetails& Child() const;
  const TStmtAttRec& Week() const;

  TVyDataModule& gateway_;
  const int32_t locationID_;
  const int32_t careType_;
  // A Sunday.
  const int32_t periodEnd_;
  const TStmtAttRecList& attRecs_;
  const TChildDetailsList& children_;
  int32_t reportDay_ = 0;
  int32_t financialYear_ = 0;
  bool firstChild_ = true;
  // From 1 while a child prints.
  int childIndex_ = 0;
  // From 1 while a week prints.
  int weekIndex_ = 0;
  // 1 to 5, Monday to Friday.
  int dayIndex_ = 0;
  std::unique_ptr<TWklyChgsList> wklyChgs_;
  std::unique_ptr<TMaxAbsDayUpdatesList> maxAbsDayUpdates_;
};

}  // namespace qb
