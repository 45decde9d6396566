#pragma once
// Loads the invoice report library for one print, preview or e-mail action,
// binds its three exports, has it create one invoice report and hands the
// report the six loaders through which the library asks the program for
// its data. The library is loaded by full path only: the default from the
// program's folder, or a configured custom library given as an existing
// absolute path.

#include <string>

#include "invoicelib/invoice_report.h"

class QObject;

namespace qb {

class TVyDataModule;

// The library file for the service: the per-user settings' section
// "CustomInvoiceDLL", key dataID, else section "Settings", key
// "CustomInvoiceDLL"; a name that is not an absolute path of an existing
// file gives the default library in programDir.
std::string InvoiceLibraryFileName(const std::string& dataID, const std::string& programDir);

class TInvoiceLoader {
 public:
  explicit TInvoiceLoader(TVyDataModule& gateway);
  ~TInvoiceLoader();
  TInvoiceLoader(const TInvoiceLoader&) = delete;
  TInvoiceLoader& operator=(const TInvoiceLoader&) = delete;

  // Loads the library (programDir empty: the program's folder), creates a
  // report owned by owner and installs the loaders; with noMessages the
  // report gets no invoice message. Raises Exception with the system's text
  // when the library cannot be loaded, and names a missing export without
  // calling anything of the library.
  IInvoiceReport* CreateInvoiceReport(QObject* owner, bool noMessages,
                                      const std::string& programDir = std::string());
  // Finalises and unloads a loaded library; nothing otherwise.
  void Unload();

  void* Handle = nullptr;
  TFinaliseInvoiceDLL FinaliseProc = nullptr;

 private:
  TVyDataModule& gateway_;
};

// Releases the report, lets pending deletions run while the library is
// still loaded, drops the reference and unloads.
void ReleaseInvoiceReport(TInvoiceLoader& loader, IInvoiceReport*& report);

// One action's report: the library loaded and the report made with its
// loaders on construction; released and unloaded on destruction, also after
// a failure.
class TInvoiceReportSession {
 public:
  TInvoiceReportSession(TVyDataModule& gateway, QObject* owner, bool noMessages);
  ~TInvoiceReportSession();
  TInvoiceReportSession(const TInvoiceReportSession&) = delete;
  TInvoiceReportSession& operator=(const TInvoiceReportSession&) = delete;

  IInvoiceReport& Report() { return *report_; }
  TQuickRep& QuickRep() { return *report_->GetQuickRep(); }
  // The SQL text's invoices become the report's rows.
  void LoadRecordset(const std::string& sql);

 private:
  TInvoiceLoader loader_;
  IInvoiceReport* report_ = nullptr;
};

}  // namespace qb
