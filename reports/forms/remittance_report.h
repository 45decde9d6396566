#pragma once
// "Remittances Report": every CCMS payment line of one clearing number, in
// five sections (enrolment advances, attendance fee reductions,
// service-level SCCB, IS case claims, other payments), each grouped by
// invoice or approval with group and section totals. The report has no
// data of its own: each section prints only when its data set has rows. A
// group footer names the approval of the last row printed before it.

#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/object.h"

namespace qb {

class TLocations;
class TQRLabel;
class TShortStringList;
class TVyDataModule;

// An approval's site and care type, the object of an approval list item.
class TRemittanceFunding : public TObject {
 public:
  TRemittanceFunding(int32_t locationID, int32_t careType)
      : LocationID(locationID), CareType(careType) {}
  int32_t LocationID;
  int32_t CareType;
};

class TRemittanceReportForm {
 public:
  explicit TRemittanceReportForm(TVyDataModule& gateway);
  ~TRemittanceReportForm();
  TRemittanceReportForm(const TRemittanceReportForm&) = delete;
  TRemittanceReportForm& operator=(const TRemittanceReportForm&) = delete;

  // Kept to 80 and 50 characters.
  void SetCriteriaText(const std::string& text);
  void SetServiceName(const std::string& name);

  // The sections' data sets, in print order.
  TDataSet adodsEnrolments{"adodsEnrolments"};
  TDataSet adodsAttendances{"adodsAttendances"};
  TDataSet adodsServiceSCCB{"adodsServiceSCCB"};
  TDataSet adodsISCaseClaims{"adodsISCaseClaims"};
  TDataSet adodsMiscPaymts{"adodsMiscPaymts"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblPrintTime;
  TQRLabel* lblCriteria;
  TQRLabel* lblServiceName;

  void CloseDataSets();

 private:
  struct Section;
  void AddSection(const Section& section, TQRDataSetSource& source);
  void QuickRep1BeforePrint();
  // "CCB Approval Id: <id> (<funding label>)"; empty for no id.
  std::string ApprovalLine(const std::string& approvalId) const;

  TVyDataModule& gateway_;
  std::string criteriaText_;
  std::string serviceName_;
  // The CCBApprovalId of the detail row printed last; empty after a group
  // footer.
  std::string lastApprovalId_;
  std::unique_ptr<TLocations> locations_;
  std::unique_ptr<TShortStringList> approvals_;
  TQRDataSetSource enrolmentsSource_{adodsEnrolments};
  TQRDataSetSource attendancesSource_{adodsAttendances};
  TQRDataSetSource serviceSCCBSource_{adodsServiceSCCB};
  TQRDataSetSource isCaseClaimsSource_{adodsISCaseClaims};
  TQRDataSetSource miscPaymtsSource_{adodsMiscPaymts};
};

}  // namespace qb
