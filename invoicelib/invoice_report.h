#pragma once
// The invoice report library's boundary, included by the library and by the
// program's loader alike: the six loaders the program hands over, the
// report object's operations in their fixed order, and the three exported
// functions. Texts a loader returns are malloc'ed and freed by the library
// with free; lists and history items are freed through their virtual
// destructors.

#include <cstdint>

class QObject;

namespace qb {

class TInvHistList;
class TLocations;
class TQuickRep;
class TShortStringList;

// The service's sites and care types.
using TLocationsLoader = TLocations* (*)();
// The server's undecoded reply to the SQL text, one line per item.
using TRecordsetLoader = TShortStringList* (*)(const char* sql);
// The batch message of a close date (rich or plain text), or null.
using TInvoiceMessageLoader = char* (*)(int32_t closeDate);
// The family's children: first name, ChildID as the item's data.
using TChildrenLoader = TShortStringList* (*)(int32_t parentID);
// LocationID * 256 + CareType of each funding the invoice used, as comma
// text, or null.
using TFundingUsedLoader = char* (*)(int32_t invoiceNo);
// Adds the invoice's history items to the list, which owns them.
using THistoryLoader = void (*)(int32_t invoiceNo, TInvHistList* list);

// A reference-counted report object; the program holds it only through the
// pointer CreateInvoiceReport hands back.
class IInvoiceReport {
 public:
  virtual int32_t QueryInterface(const void* iid, void** object) = 0;
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;

  virtual void LoadRecordset(const char* sql) = 0;
  virtual void SetSort(const char* sort) = 0;
  // Frees the report form once the event loop next runs.
  virtual void ReleaseReport() = 0;
  virtual void SetLocationsLoader(TLocationsLoader loader) = 0;
  virtual TLocationsLoader GetLocationsLoader() = 0;
  virtual void SetRecordsetLoader(TRecordsetLoader loader) = 0;
  virtual TRecordsetLoader GetRecordsetLoader() = 0;
  virtual void SetInvoiceMessageLoader(TInvoiceMessageLoader loader) = 0;
  virtual TInvoiceMessageLoader GetInvoiceMessageLoader() = 0;
  virtual void SetChildrenLoader(TChildrenLoader loader) = 0;
  virtual TChildrenLoader GetChildrenLoader() = 0;
  virtual void SetFundingUsedLoader(TFundingUsedLoader loader) = 0;
  virtual TFundingUsedLoader GetFundingUsedLoader() = 0;
  virtual void SetHistoryLoader(THistoryLoader loader) = 0;
  virtual THistoryLoader GetHistoryLoader() = 0;
  virtual TQuickRep* GetQuickRep() = 0;

 protected:
  ~IInvoiceReport() = default;
};

// The exports, bound by name.
using TInitInvoiceDLL = void (*)(QObject* application, QObject* screen);
using TCreateInvoiceReport = void (*)(IInvoiceReport** report, QObject* owner,
                                      int32_t paymentSlipOption, int16_t bpayCreditCard,
                                      int16_t onlySubmitInvoicedAttRecs);
using TFinaliseInvoiceDLL = void (*)();

inline constexpr const char* kInitInvoiceDLLName = "InitInvoiceDLL";
inline constexpr const char* kCreateInvoiceReportName = "CreateInvoiceReport";
inline constexpr const char* kFinaliseInvoiceDLLName = "FinaliseInvoiceDLL";

// A 16-bit Boolean as the program passes it: all bits set for true.
inline constexpr int16_t kWordTrue = -1;

}  // namespace qb
