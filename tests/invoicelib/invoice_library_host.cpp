#include "invoice_library_host.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <variant>

#include "core/windows_1252.h"
#include "dataserver/payload.h"
#include "dataserver/service_store.h"
#include "platform/report/quick_rep.h"
#include "sessions/locations.h"

namespace qb::test {

namespace {

InvoiceLibraryHost* current = nullptr;

char* Copy(const std::string& text) {
  if (text.empty()) {
    return nullptr;
  }
  const std::string ansi = Utf8ToWin1252(text);
  char* out = static_cast<char*>(std::malloc(ansi.size() + 1));
  std::memcpy(out, ansi.c_str(), ansi.size() + 1);
  return out;
}

TLocations* LoadSites() {
  ++current->Script().locationsAsked;
  auto sites = std::make_unique<TLocations>();
  auto rec = std::make_unique<TLocationRec>();
  rec->LocationID = 1;
  SetLocationName(*rec, "Main Street");
  SetLocationAbbrev(*rec, "MAIN");
  rec->CareTypes[4] = 1;
  sites->Add(std::move(rec));
  return sites.release();
}

TShortStringList* LoadLines(const char* sql) {
  auto lines = std::make_unique<TShortStringList>();
  lines->SetAsText(RecordsetPayload(current->Db().Select(sql)));
  return lines.release();
}

char* LoadMessage(int32_t) {
  return Copy(current->Script().message);
}

TShortStringList* LoadChildren(int32_t parentID) {
  auto list = std::make_unique<TShortStringList>();
  for (const std::string& entry : current->Script().children[parentID]) {
    const size_t eq = entry.find('=');
    list->AddWithData(entry.substr(0, eq), std::stoi(entry.substr(eq + 1)));
  }
  return list.release();
}

char* LoadFundings(int32_t invoiceNo) {
  return Copy(current->Script().fundings[invoiceNo]);
}

void LoadHistory(int32_t invoiceNo, TInvHistList* list) {
  auto found = current->Script().history.find(invoiceNo);
  if (found != current->Script().history.end()) {
    found->second(*list);
  }
}

template <class F>
F Bind(void* handle, const char* name) {
  auto* f = reinterpret_cast<F>(dlsym(handle, name));
  if (!f) {
    throw std::runtime_error(std::string("missing export ") + name);
  }
  return f;
}

}  // namespace

InvoiceLibraryHost::InvoiceLibraryHost() {
  store_ = std::make_unique<ServiceStore>(dir_.path().toStdString());
  store_->CreateService("INVLB", "Invoice Library");
  db_ = store_->Open("INVLB");
  handle_ = dlopen(QB_INVOICE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    throw std::runtime_error(dlerror());
  }
  Bind<TInitInvoiceDLL>(handle_, kInitInvoiceDLLName)(QCoreApplication::instance(), nullptr);
  current = this;
}

InvoiceLibraryHost::~InvoiceLibraryHost() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Bind<TFinaliseInvoiceDLL>(handle_, kFinaliseInvoiceDLLName)();
  dlclose(handle_);
  current = nullptr;
}

IInvoiceReport* InvoiceLibraryHost::Create(QObject* owner, int32_t slipOption, bool bpayCC,
                                           bool extended) {
  IInvoiceReport* report = nullptr;
  Bind<TCreateInvoiceReport>(handle_, kCreateInvoiceReportName)(&report, owner, slipOption,
                                                                bpayCC ? kWordTrue : int16_t{0},
                                                                extended ? kWordTrue : int16_t{0});
  return report;
}

void InvoiceLibraryHost::SetLoaders(IInvoiceReport& report) {
  report.SetLocationsLoader(&LoadSites);
  report.SetRecordsetLoader(&LoadLines);
  report.SetInvoiceMessageLoader(&LoadMessage);
  report.SetChildrenLoader(&LoadChildren);
  report.SetFundingUsedLoader(&LoadFundings);
  report.SetHistoryLoader(&LoadHistory);
}

std::vector<std::string> InvoiceLibraryHost::PageTexts(IInvoiceReport& report) {
  TQuickRep* rep = report.GetQuickRep();
  rep->Prepare();
  std::vector<std::string> pages;
  const TQRPageList& list = rep->QRPrinter()->Pages();
  for (int p = 1; p <= list.PageCount(); ++p) {
    std::string text;
    for (const TQRPageItem& item : list.GetPage(p).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item)) {
        text += t->Text + "\n";
      }
    }
    pages.push_back(text);
  }
  return pages;
}

}  // namespace qb::test
