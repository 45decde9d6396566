#pragma once
// The receipt forms: the full receipt, which lists the weekly charges a
// payment paid for with a reconciliation of the family's money, and the
// brief receipt. Both print one receipt per page from adodsReceipts (the
// receipt SQL's rows, which the caller gives them) and read the service's
// name, ABN, carer number, options and notes when the report is prepared.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"

namespace qb {

class TVyDataModule;

// An ABN of exactly 11 characters in groups of 2, 3, 3 and 3; any other
// length unchanged.
std::string FormatABN(const std::string& abn);

// The footer's texts of a receipt: the paid-up-to week, the future-charges
// label and the total label, from RecptUpToWeek, UnpaidUpToWeek,
// InvoicedUpTo (0 for none), EstFees and the total.
struct TReceiptFooterTexts {
  std::string WeekLabel;
  std::string FutureLabel;
  std::string TotalLabel;
};
TReceiptFooterTexts ReceiptFooterTexts(int32_t recptUpToWeek, int32_t unpaidUpToWeek,
                                       int32_t invoicedUpTo, Currency estFees, Currency total);

// What the two forms share: the receipt group (a new page per ReceiptNo)
// with the service heading, the detail with the payer and the payment, the
// carer band and the start-of-run reads.
class TReceiptFormBase {
 public:
  virtual ~TReceiptFormBase();
  TReceiptFormBase(const TReceiptFormBase&) = delete;
  TReceiptFormBase& operator=(const TReceiptFormBase&) = delete;

  TDataSet adodsReceipts{"adodsReceipts"};
  std::unique_ptr<TQuickRep> QuickRep1;

  // Read once per run.
  bool CarerFound = false;
  bool ParentReceiptMessage = false;
  bool ShowPaymentDetails = false;

  // Closes the data sets the form reads.
  virtual void CloseDataSets();

 protected:
  explicit TReceiptFormBase(TVyDataModule& gateway);

  TVyDataModule& gateway_;
  TQRDataSetSource receiptsSource_{adodsReceipts};
  double width_ = 0;
  TQRCustomBand* detail_ = nullptr;
  TQRImage* signature_ = nullptr;
  TQRMemo* memo_ = nullptr;

  // The signature picture and the message memo of the receipt footer,
  // placed by the form.
  void AddFooterPicture(TQRCustomBand* footer, double top);
  void AddMessageMemo(TQRCustomBand* footer, double top);
  // "Signed:" and "Date of issue:" with the receipt's issue date.
  void AddSignedAndIssued(TQRCustomBand* footer, double top);
  // The footer's values of the current receipt, with its total.
  TReceiptFooterTexts FooterTexts(Currency total) const;
  // The note to the parent or the payment details, as the options say.
  void FillMessageMemo();

 private:
  void QuickRep1BeforePrint();
  void CalcFields(TDataSet& d);

  TQRLabel* serviceLabel_ = nullptr;
  TQRLabel* abnLabel_ = nullptr;
  TQRLabel* carerNumber_ = nullptr;
  bool useSignature_ = false;
};

class TReceiptReportForm : public TReceiptFormBase {
 public:
  explicit TReceiptReportForm(TVyDataModule& gateway);
  ~TReceiptReportForm() override;

  TDataSet adodsWklyChgs{"adodsWklyChgs"};
  void CloseDataSets() override;

  // The receipt's totals of TotalFee, CCB, JFA, NetFee and CCR.
  Currency Totals[5];

 private:
  void LoadWeeklyCharges();
  void CalcChargeFields(TDataSet& d);

  TQRDataSetSource chargesSource_{adodsWklyChgs};
};

class TBriefReceiptForm : public TReceiptFormBase {
 public:
  explicit TBriefReceiptForm(TVyDataModule& gateway);
  ~TBriefReceiptForm() override;
};

}  // namespace qb
