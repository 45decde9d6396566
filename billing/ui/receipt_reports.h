#pragma once
// The receipt reports behind one small interface, so that callers need not
// know which receipt they print: the full receipt, or the brief one when
// the service option "UseBriefReceipt" is set.

#include <memory>
#include <string>

namespace qb {

class TQuickRep;
class TVyDataModule;

class ISimpleReport {
 public:
  virtual ~ISimpleReport() = default;
  // Runs the SQL and gives its rows to the form's receipts data set.
  virtual void LoadRecordset(const std::string& sql) = 0;
  virtual TQuickRep& GetQuickRep() = 0;
  virtual void CloseDataSets() = 0;
  // Frees the form; the object then serves nothing more.
  virtual void ReleaseReport() = 0;
};

// Closes the report's data sets and releases its form when it goes out of
// scope, also when printing failed.
class TReportRelease {
 public:
  explicit TReportRelease(ISimpleReport& report) : report_(report) {}
  ~TReportRelease() {
    report_.CloseDataSets();
    report_.ReleaseReport();
  }
  TReportRelease(const TReportRelease&) = delete;
  TReportRelease& operator=(const TReportRelease&) = delete;

 private:
  ISimpleReport& report_;
};

// The receipt SQL with a condition ("Receipts.ReceiptNo = 5").
std::string ReceiptSql(const std::string& condition);

std::unique_ptr<ISimpleReport> CreateReceiptReport(TVyDataModule& gateway);
std::unique_ptr<ISimpleReport> CreateBriefReceipt(TVyDataModule& gateway);
// The brief receipt when the service asks for it, else the full one.
std::unique_ptr<ISimpleReport> CreateServiceReceipt(TVyDataModule& gateway);

}  // namespace qb
