#pragma once
// The invoice report library loaded alone, as the program would: by full
// path, with scripted loaders over a small service database whose query
// results reach the library as the server's recordset lines.

#include <dlfcn.h>

#include <QObject>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "dataserver/service_database.h"
#include "dataserver/service_store.h"
#include "invoicelib/invoice_report.h"
#include "server/inv_hist_list.h"

namespace qb::test {

// What the scripted loaders answer, per invoice and family.
struct InvoiceScript {
  std::map<int32_t, std::vector<std::string>> children;  // ParentID -> "Name=ChildID"
  std::map<int32_t, std::string> fundings;               // InvoiceNo -> comma text
  std::map<int32_t, std::function<void(TInvHistList&)>> history;
  std::string message;
  int locationsAsked = 0;
};

class InvoiceLibraryHost {
 public:
  InvoiceLibraryHost();
  ~InvoiceLibraryHost();

  ServiceDatabase& Db() { return *db_; }
  InvoiceScript& Script() { return script_; }
  void* Handle() const { return handle_; }

  // A report object of the class the three values choose, owned by owner.
  IInvoiceReport* Create(QObject* owner, int32_t slipOption = 1, bool bpayCC = false,
                         bool extended = false);
  // Sets the six loaders.
  static void SetLoaders(IInvoiceReport& report);
  // Prepares the report and answers every page's text, one string per page.
  static std::vector<std::string> PageTexts(IInvoiceReport& report);

 private:
  QTemporaryDir dir_;
  std::unique_ptr<ServiceStore> store_;
  std::unique_ptr<ServiceDatabase> db_;
  InvoiceScript script_;
  void* handle_ = nullptr;
};

}  // namespace qb::test
