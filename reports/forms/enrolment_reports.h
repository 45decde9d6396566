#pragma once
// The enrolment listings of the CCMS branch of the reports page.
//
// "Incomplete Enrolments" (also titled "Informal Enrolments"): each
// enrolment of the creator's set with its child's and parent's dates of
// birth and CRNs, so that missing details can be seen. The creator fills
// the four data sets; each enrolment's child, parent and site are looked up.
//
// "Formal Enrolments": the formal enrolments active on the as-at day,
// grouped by funding and numbered within each group, with their enrolment
// ids and the unacquitted advances by funding and in all.

#include <cstdint>
#include <memory>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TLocations;
class TQRLabel;
class TVyDataModule;

class TIncompleteEnrolmentsReportForm {
 public:
  TIncompleteEnrolmentsReportForm();
  ~TIncompleteEnrolmentsReportForm();
  TIncompleteEnrolmentsReportForm(const TIncompleteEnrolmentsReportForm&) = delete;
  TIncompleteEnrolmentsReportForm& operator=(const TIncompleteEnrolmentsReportForm&) = delete;

  // ChildID, LocationID, CareType, StartDate, EndDate; looked up FullName,
  // ChildDOB, ParentDOB, ChildCRN, ParentCRN, SiteAbbrev; calculated
  // CareTypeAbbrev, EnrolStart, EnrolEnd.
  TDataSet adodsIncompleteEnrolmts{"adodsIncompleteEnrolmts"};
  // ChildID, FirstName, LastName, ChildCRN, Birthdate, ParentID; looked up
  // ParentCRN, ParentDOB; calculated FullName, ChildDOB.
  TDataSet adodsChildren{"adodsChildren"};
  // ParentID, DateOfBirth, CustomerCRN; calculated ParentDOB.
  TDataSet adodsParents{"adodsParents"};
  // LocationID, SiteAbbrev.
  TDataSet adodsLocations{"adodsLocations"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblTitle;

  void CloseDataSets();

 private:
  TQRDataSetSource enrolmentsSource_{adodsIncompleteEnrolmts};
};

class TFormalEnrolmentsReport {
 public:
  TFormalEnrolmentsReport(TVyDataModule& gateway, int32_t asAtDay);
  ~TFormalEnrolmentsReport();
  TFormalEnrolmentsReport(const TFormalEnrolmentsReport&) = delete;
  TFormalEnrolmentsReport& operator=(const TFormalEnrolmentsReport&) = delete;

  const int32_t AsAtDay;

  // LocationID, CareType, StartDate, LastName, FirstName, ChildCRN,
  // Birthdate, FaCSIAEnrolmentId, AdvanceAmount; calculated EnrolStart,
  // ChildDOB, ChildName.
  TDataSet adodsEnrolmts{"adodsEnrolmts"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblAsAt;
  TQRLabel* lblFundingName;
  TQRLabel* lblContinued;
  TQRLabel* lblRowNo;

 private:
  std::string FundingName() const;

  TVyDataModule& gateway_;
  // The row's number within its funding group; 0 between groups.
  int rowNo_ = 0;
  std::unique_ptr<TLocations> locations_;
  TQRDataSetSource enrolmentsSource_{adodsEnrolmts};
};

}  // namespace qb
