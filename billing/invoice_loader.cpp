/*
 * Connects the program to the invoice report library: it picks the file, loads it, binds its
 * exports, creates a report and installs the callbacks that feed it data. The callbacks are plain
 * functions without a context argument, so they reach the database through the shared
 * loaderGateway, and one loader at a time can serve a report. Text is UTF-8 in the program and
 * Windows-1252 in the library, and is converted at each crossing. Teardown runs in reverse:
 * release the report, finalise the library, unload it.
 */
#include "billing/invoice_loader.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>

#include "core/message_table.h"
#include "core/settings_file.h"
#include "core/windows_1252.h"
#include "platform/rtl/format.h"
#include "server/inv_hist_list.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr const char* kDefaultLibrary = "libQbInvoiceReports.so";
constexpr int kMissingExportText = 70660;

// The gateway the loaders use; set while a report is being created and
// prepared (main thread only).
TVyDataModule* loaderGateway = nullptr;

// A NUL-terminated 8-bit copy for the library to free, null for "".
char* LibraryText(const std::string& utf8) {
  if (utf8.empty()) {
    return nullptr;
  }
  const std::string ansi = Utf8ToWin1252(utf8);
  auto* text = static_cast<char*>(std::malloc(ansi.size() + 1));
  // The extra byte copies the terminating NUL along with the text.
  std::memcpy(text, ansi.c_str(), ansi.size() + 1);
  return text;
}

TLocations* LoadSites() {
  // release() hands the list to the library as a raw pointer; this side keeps no owner. The other
  // list loaders do the same.
  return LoadLocations(*loaderGateway).release();
}

TShortStringList* LoadInvoiceSQLLines(const char* sql) {
  return loaderGateway->GetRecordsetLines(Win1252ToUtf8(sql)).release();
}

char* LoadInvoiceMessage(int32_t closeDate) {
  // The message stored under 1 wins, and the one under 0 is used when that is empty. If both are
  // empty the library gets null.
  std::string message = loaderGateway->GetInvoiceMessage(closeDate, 1);
  if (message.empty()) {
    message = loaderGateway->GetInvoiceMessage(closeDate, 0);
  }
  return LibraryText(message);
}

// Installed for noMessages, so the report still has a loader to call and receives null.
char* NoInvoiceMessage(int32_t) {
  return nullptr;
}

TShortStringList* LoadChildren(int32_t parentID) {
  return LoadParentChildren(*loaderGateway, parentID).release();
}

char* LoadInvFundingUsed(int32_t invoiceNo) {
  return LibraryText(loaderGateway->GetInvFundingUsed(invoiceNo));
}

void LoadInvHistItems(int32_t invoiceNo, TInvHistList* list) {
  loaderGateway->GetInvHistItems(invoiceNo, *list);
}

template <class F>
F Export(void* handle, const char* name) {
  // dlsym gives null for a name the library does not export, so the result must be tested before
  // it is called.
  return reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

std::string InvoiceLibraryFileName(const std::string& dataID, const std::string& programDir) {
  std::string name = ReadSettingString("CustomInvoiceDLL", dataID, "");
  if (name.empty()) {
    name = ReadSettingString("Settings", "CustomInvoiceDLL", "");
  }
  const QFileInfo custom(QString::fromStdString(name));
  // A bare name would make dlopen search the system's library directories, so a name that is not
  // absolute falls through to the default.
  if (!name.empty() && custom.isAbsolute() && custom.isFile()) {
    return name;
  }
  return programDir + "/" + kDefaultLibrary;
}

TInvoiceLoader::TInvoiceLoader(TVyDataModule& gateway) : gateway_(gateway) {}

TInvoiceLoader::~TInvoiceLoader() {
  Unload();
}

IInvoiceReport* TInvoiceLoader::CreateInvoiceReport(QObject* owner, bool noMessages,
                                                    const std::string& programDir) {
  auto rs = gateway_.GetRecordset(
      "SELECT PaymentSlipOption, BPAYCreditCard, OnlySubmitInvoicedAttRecs FROM [User Details];");
  Fields& f = rs->Fields();
  const int32_t slipOption = f[0].IsNull() ? 0 : f[0].AsInteger();
  const bool bpayCC = !f[1].IsNull() && f[1].AsBoolean();
  const bool extended = !f[2].IsNull() && f[2].AsBoolean();
  rs->Close();

  const std::string dir =
      programDir.empty() ? QCoreApplication::applicationDirPath().toStdString() : programDir;
  const std::string fileName = InvoiceLibraryFileName(gateway_.DataID(), dir);
  // RTLD_NOW makes an unresolved function fail here rather than in the middle of a print.
  // RTLD_LOCAL keeps the library's symbols from being used to resolve libraries loaded later.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    throw Exception(dlerror());
  }
  // Stored before the exports are checked, so that Unload can close the library after a throw.
  Handle = handle;
  const auto init = Export<TInitInvoiceDLL>(handle, kInitInvoiceDLLName);
  const auto create = Export<TCreateInvoiceReport>(handle, kCreateInvoiceReportName);
  const auto finalise = Export<TFinaliseInvoiceDLL>(handle, kFinaliseInvoiceDLLName);
  for (const auto& [found, name] : {std::pair{init != nullptr, kInitInvoiceDLLName},
                                    std::pair{create != nullptr, kCreateInvoiceReportName},
                                    std::pair{finalise != nullptr, kFinaliseInvoiceDLLName}}) {
    if (!found) {
      throw Exception(Format(LoadStr(kMissingExportText), fileName, name));
    }
  }
  // Set once all three exports are known to exist, so Unload does not finalise a library that was
  // never initialised.
  FinaliseProc = finalise;
  init(QCoreApplication::instance(), nullptr);
  IInvoiceReport* report = nullptr;
  create(&report, owner, slipOption, bpayCC ? kWordTrue : int16_t{0},
         extended ? kWordTrue : int16_t{0});
  // Must be set before the report loads any data, since each data loader dereferences it.
  loaderGateway = &gateway_;
  report->SetLocationsLoader(&LoadSites);
  report->SetRecordsetLoader(&LoadInvoiceSQLLines);
  report->SetInvoiceMessageLoader(noMessages ? &NoInvoiceMessage : &LoadInvoiceMessage);
  report->SetChildrenLoader(&LoadChildren);
  report->SetFundingUsedLoader(&LoadInvFundingUsed);
  report->SetHistoryLoader(&LoadInvHistItems);
  return report;
}

void TInvoiceLoader::Unload() {
  // Makes a second call harmless, as when the destructor runs after ReleaseInvoiceReport has
  // already unloaded.
  if (!Handle) {
    return;
  }
  if (FinaliseProc) {
    FinaliseProc();
  }
  dlclose(Handle);
  Handle = nullptr;
  FinaliseProc = nullptr;
  loaderGateway = nullptr;
}

void ReleaseInvoiceReport(TInvoiceLoader& loader, IInvoiceReport*& report) {
  if (report) {
    report->ReleaseReport();
    // Objects queued by deleteLater may have their destructors in the library; run after dlclose,
    // those would jump into unmapped code.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report->Release();
    report = nullptr;
  }
  loader.Unload();
}

TInvoiceReportSession::TInvoiceReportSession(TVyDataModule& gateway, QObject* owner,
                                             bool noMessages)
    : loader_(gateway) {
  // If this throws, the session's destructor does not run, but loader_ is already constructed and
  // its own destructor unloads the library.
  report_ = loader_.CreateInvoiceReport(owner, noMessages);
}

TInvoiceReportSession::~TInvoiceReportSession() {
  ReleaseInvoiceReport(loader_, report_);
}

void TInvoiceReportSession::LoadRecordset(const std::string& sql) {
  // The converted text is a temporary, so the pointer is good only until this call returns.
  report_->LoadRecordset(Utf8ToWin1252(sql).c_str());
}

}  // namespace qb
