#pragma once
// "Payments Entered": the payments entered in a range, then those among
// them paid before the range, then those entered after it but paid in it,
// and the reconciliation of the three totals to the payments by date paid.
// The creator sets the range and the service name and gives the three
// data sets (FamilyName, AccountName, EntryDT, Amount, DatePaid, Mode) their
// rows and sort; the report has no rows of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/currency.h"

namespace qb {

class TQRLabel;

class TPaymentsEnteredReportForm {
 public:
  TPaymentsEnteredReportForm();
  ~TPaymentsEnteredReportForm();
  TPaymentsEnteredReportForm(const TPaymentsEnteredReportForm&) = delete;
  TPaymentsEnteredReportForm& operator=(const TPaymentsEnteredReportForm&) = delete;

  std::string ServiceName;  // at most 50 characters
  int32_t FirstDay = 0;
  int32_t LastDay = 0;

  TDataSet adodsPaymentsEntered{"adodsPaymentsEntered"};
  TDataSet adodsPaymtEntriesRetroInput{"adodsPaymtEntriesRetroInput"};
  TDataSet adodsPaymtEntriesLateInput{"adodsPaymtEntriesLateInput"};

  std::unique_ptr<TQuickRep> QuickRep1;

 private:
  // One section: its rows, their running sum and the sum kept once the
  // section's footer has printed.
  struct Section {
    TDataSet& rows;
    TQRDataSetSource source;
    Currency running;
    Currency kept;
    explicit Section(TDataSet& ds) : rows(ds), source(ds) {}
  };

  void AddSection(Section& section, const std::string& name, bool printIfEmpty,
                  std::function<std::string()> caption, double width);
  void AddReconciliation(double width);

  Section entered_{adodsPaymentsEntered};
  Section retro_{adodsPaymtEntriesRetroInput};
  Section late_{adodsPaymtEntriesLateInput};
};

}  // namespace qb
