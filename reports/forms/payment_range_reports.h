#pragma once
// The CCMS payment reports over a range of days paid, one kind of payment
// each, grouped by CCB approval: IS case claim payments, service-level
// SCCB (also by child), sustainability assistance and the summary of
// remittances as the recipient-created tax invoices show them. Each names
// the approval's location and care type: the first two by a label list the
// launcher builds, the other two by the funding abbreviation they look up.
// Group footers that name their group use the last row printed, since the
// data set has moved on to the next group when they print.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;
class TShortStringList;

class TPaymentRangeReportForm {
 public:
  virtual ~TPaymentRangeReportForm();
  TPaymentRangeReportForm(const TPaymentRangeReportForm&) = delete;
  TPaymentRangeReportForm& operator=(const TPaymentRangeReportForm&) = delete;

  // The first and last day paid (day numbers) and the service's name.
  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  std::string ServiceName;

  std::unique_ptr<TQuickRep> QuickRep1;

  virtual void CloseDataSets() = 0;

 protected:
  TPaymentRangeReportForm(const char* title, bool landscape);
  // The two days as text joined by the word.
  std::string PeriodText(const char* joiner) const;
  // The title band of the ISS and SCCB reports: the service name, the
  // report title and the period.
  void AddPeriodTitle();
  // A money sum of a field.
  static TQRExpr* AddSum(TQRCustomBand* band, const std::string& name,
                         const std::string& expression, double left, double top, double width);

  const double width_;
};

// The value of the approval in a label list (name-value), "" when absent.
std::string ApprovalLabel(const TShortStringList* labels, const std::string& approvalId);

class TISPaymentsReportForm : public TPaymentRangeReportForm {
 public:
  TISPaymentsReportForm();
  ~TISPaymentsReportForm() override;

  // Approval labels by CCB approval id; the launcher owns it.
  const TShortStringList* LabelList = nullptr;

  // CCBApprovalId, CaseId, DatePaid, GSTExclusiveAmount, ClearingNumber,
  // PaymentType, RemittanceDescription, CaseClaimId; calculated
  // FundingAbbrev, PaymentTypeName; looked up HoursPaid.
  TDataSet adodsISPaymts{"adodsISPaymts"};
  // ISCaseClaimId, HoursPaid.
  TDataSet adodsISCaseClaim{"adodsISCaseClaim"};

  void CloseDataSets() override;

 private:
  TQRDataSetSource paymentsSource_{adodsISPaymts};
};

class TServiceLevelSCCBReportForm : public TPaymentRangeReportForm {
 public:
  TServiceLevelSCCBReportForm();
  ~TServiceLevelSCCBReportForm() override;

  // Approval labels by CCB approval id, and the children's names with
  // their ids as data; the launcher owns both.
  const TShortStringList* LabelList = nullptr;
  const TShortStringList* ChildNames = nullptr;

  // ChildID, LocationID, CareType, CCBApprovalId, GSTExclusiveAmount,
  // AttendanceId, DatePaid, ClearingNumber, RemittanceDescription;
  // calculated FundingAbbrev.
  TDataSet adodsSCCB{"adodsSCCB"};

  void CloseDataSets() override;

 private:
  std::string ChildName(int32_t childID) const;

  // The child names by id, indexed when the report starts printing.
  std::unordered_map<int32_t, int> childIndex_;
  // The last detail row's child, approval and funding.
  int32_t lastChildID_ = 0;
  std::string lastApprovalId_;
  std::string lastFundingAbbrev_;
  TQRDataSetSource sccbSource_{adodsSCCB};
};

// The sustainability report and the remittances summary: the funding
// abbreviation and the payment type names they look up.
class TFundedPaymentsReportForm : public TPaymentRangeReportForm {
 public:
  ~TFundedPaymentsReportForm() override;

  // Whether the service has more than one site.
  bool Multisite = false;

  // LocationID, SiteAbbrev, CCBApprovalId, CareType.
  TDataSet adodsFunding{"adodsFunding"};
  // PaymentTypeID, PaymentType.
  TDataSet adodsPaymentTypes{"adodsPaymentTypes"};

 protected:
  using TPaymentRangeReportForm::TPaymentRangeReportForm;
  // The payments' fields: the data fields named, FundingAbbrev and the
  // payment type's name.
  void AddPaymentFields(TDataSet& payments, std::initializer_list<const char*> names);
  // "SITE-CODE" on a service of several sites, else "CODE"; "UNK" for a
  // care type without a code or an approval not in Funding.
  std::string FundingAbbrev(const std::string& approvalId);
  // The group of each approval: "Funding Type:" with the abbreviation and
  // "CCB Approval Id:" with the id.
  TQRGroup* AddApprovalGroup(TQRDataSetSource& payments);
  void CloseLookups();
};

class TSustainabilityReportForm : public TFundedPaymentsReportForm {
 public:
  TSustainabilityReportForm();
  ~TSustainabilityReportForm() override;

  // CCBApprovalId, DatePaid, ClearingNumber, PaymentType,
  // GSTExclusiveAmount, OrganisationInvoiceNumber, RemittanceDescription;
  // calculated FundingAbbrev; looked up PaymentTypeName.
  TDataSet adodsSustain{"adodsSustain"};

  void CloseDataSets() override;

 private:
  TQRDataSetSource sustainSource_{adodsSustain};
};

class TRemittanceSummaryForm : public TFundedPaymentsReportForm {
 public:
  TRemittanceSummaryForm();
  ~TRemittanceSummaryForm() override;

  // CCBApprovalId, DatePaid, ClearingNumber, OrganisationInvoiceNumber,
  // PaymentType, PaymentOrRefund, RemittanceDescription,
  // SumOfGSTExclusiveAmount; calculated FundingAbbrev, PaymtTitle; looked
  // up PaymentTypeName.
  TDataSet adodsRemittances{"adodsRemittances"};

  void CloseDataSets() override;

 private:
  TQRDataSetSource remittancesSource_{adodsRemittances};
};

}  // namespace qb
