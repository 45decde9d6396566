/*
 * Declares the report operations as function signatures with parameter names, along with the
 * structs that two of them return. The other seven operations return their result as one string.
 * Amounts in the structs are text too, so a caller has to convert them before doing arithmetic.
 */
#pragma once
// IReportServices: figures and recordsets for reports.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

struct DebtRecSums {
  std::string SumOfRounding;
  std::string SumOfPayments;
  std::string SumOfArcDebt;
  std::string SumOfReleased;
  QB_SOAP_STRUCT(DebtRecSums, kReportServicesTypes, SumOfRounding, SumOfPayments, SumOfArcDebt,
                 SumOfReleased);
};

struct UnpaidUnmatchedAttRecsTotal {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  std::string Unpaid;
  std::string Unmatched;
  QB_SOAP_STRUCT(UnpaidUnmatchedAttRecsTotal, kReportServicesTypes, LocationID, CareType, Unpaid,
                 Unmatched);
};

using UnpaidUnmatchedAttRecsTotalsArray = std::vector<UnpaidUnmatchedAttRecsTotal>;

// Wraps the array so that GetUnpaidAttRecsTotals returns a struct with one member; a default-built
// one holds an empty list.
struct VyUnpaidUnmatchedAttRecsTotals {
  UnpaidUnmatchedAttRecsTotalsArray Totals;
  QB_SOAP_STRUCT(VyUnpaidUnmatchedAttRecsTotals, kReportServicesTypes, Totals);
};

struct IReportServices {
  soap::InterfaceInfo info{"IReportServices", std::string(kReportServicesOps),
                           std::string(kReportServicesTypes), soap::HeaderKind::Service};

  QB_SOAP_OP(GetInvFundingUsed, std::string(int32_t), "InvoiceNo");
  QB_SOAP_OP(GetDebtRecSums, DebtRecSums(int32_t, int32_t), "FromLT", "ToLT");
  QB_SOAP_OP(GetInvHistItems, std::string(int32_t), "InvoiceNo");
  QB_SOAP_OP(GetWklyChgsSummary, std::string(int32_t, int32_t, int32_t), "ParentID", "FromWeekEnd",
             "ToWeekEnd");
  QB_SOAP_OP(GetLatestInvoices, std::string());
  // The range has two ends, each given as an LT and a week, LT first. All five arguments are
  // int32_t, so swapped ones still compile.
  QB_SOAP_OP(GetReceiptWklyChgs, std::string(int32_t, int32_t, int32_t, int32_t, int32_t),
             "ParentID", "RecptFromLT", "RecptFromWeek", "RecptUpToLT", "RecptUpToWeek");
  QB_SOAP_OP(GetPaymentBatchTotals, std::string(int32_t, int32_t), "FromLT", "ToLT");
  QB_SOAP_OP(GetUnpaidAttRecsAsAt, std::string(int32_t), "AsAtDate");
  QB_SOAP_OP(GetUnpaidAttRecsTotals, VyUnpaidUnmatchedAttRecsTotals(int32_t), "AsAtDate");

  static const IReportServices& Get();
};

}  // namespace qb::contracts
