#pragma once
// The six invoice classes: the same invoice with a different payment slip
// (standard with the direct-credit line, credit card, BPAY) and, for the
// "extended" two, the estimated fees named "New Charges". Each handler
// calls the inherited one first.

#include "invoicelib/invoice_report_form.h"

namespace qb {

class TInvoiceReportStandard : public TInvoiceReportForm {
 public:
  explicit TInvoiceReportStandard(QObject* owner);
  std::string ClassName() const override { return "TInvoiceReportStandard"; }

 protected:
  void QuickRep1BeforePrint(bool& printReport) override;
  void InvoiceFooterBeforePrint(bool& printBand) override;
};

class TInvoiceReportExtend : public TInvoiceReportStandard {
 public:
  explicit TInvoiceReportExtend(QObject* owner);
  std::string ClassName() const override { return "TInvoiceReportExtend"; }
};

class TInvoiceReportCreditCard : public TInvoiceReportForm {
 public:
  explicit TInvoiceReportCreditCard(QObject* owner);
  std::string ClassName() const override { return "TInvoiceReportCreditCard"; }

 protected:
  void QuickRep1BeforePrint(bool& printReport) override;
  void InvoiceFooterBeforePrint(bool& printBand) override;

 private:
  double fullSlipHeight_ = 0;
};

class TInvoiceReportExtendCC : public TInvoiceReportCreditCard {
 public:
  explicit TInvoiceReportExtendCC(QObject* owner);
  std::string ClassName() const override { return "TInvoiceReportExtendCC"; }
};

class TInvoiceReportBPAY : public TInvoiceReportForm {
 public:
  explicit TInvoiceReportBPAY(QObject* owner, bool creditCard = false);
  std::string ClassName() const override { return "TInvoiceReportBPAY"; }

 protected:
  void QuickRep1BeforePrint(bool& printReport) override;
  void InvoiceFooterBeforePrint(bool& printBand) override;
};

class TInvoiceReportBPAYCC : public TInvoiceReportBPAY {
 public:
  explicit TInvoiceReportBPAYCC(QObject* owner);
  std::string ClassName() const override { return "TInvoiceReportBPAYCC"; }
};

// The class [User Details] chooses.
TInvoiceReportForm* CreateInvoiceReportForm(QObject* owner, int32_t paymentSlipOption,
                                            bool bpayCreditCard, bool onlySubmitInvoicedAttRecs);

}  // namespace qb
