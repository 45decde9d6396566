#pragma once
// The invoices of one batch as the invoice print list shows them, and the
// rules of the list that need no window: the order, the unprinted count,
// the direct-debit guard, the names of the PDF files and the texts of the
// e-mails and of a deletion.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

class TVyDataModule;

class TInvoiceRecord {
 public:
  virtual ~TInvoiceRecord() = default;
  int32_t InvoiceNo = 0;
  int32_t ParentID = 0;
  int32_t IssueLT = 0;
  Currency AmountDue;
  bool Printed = false;
  std::string FamilyName;  // at most 30 characters
  bool DirectDebit = false;
  bool EmailInvoice = false;
  std::string EmailAddresses;  // at most 100 characters
  bool Queued = false;
  bool SendError = false;
  std::string EzidebitStatus;  // one character or empty
};

// Ordered by issue time, then family name (case-sensitive).
class TInvoiceRecordList : public TSortedObjectList<TInvoiceRecord> {
 public:
  TInvoiceRecordList();
};

// The batch's live invoices with their families.
void LoadInvoiceRecords(TVyDataModule& gateway, int32_t closeDate, TInvoiceRecordList& list);
// The batch's debit date, 0 when it has none.
int32_t LoadBatchDebitDate(TVyDataModule& gateway, int32_t closeDate);

int CountUnprinted(const TInvoiceRecordList& list);
// A family paying by direct debit (with Pelvoro: any Ezidebit status).
bool IsDirectDebitFamily(const TInvoiceRecord& invoice, bool usesPelvoro);
// An unprinted invoice of a direct-debit family (with Pelvoro: status "A").
bool HasUnprintedDirectDebit(const TInvoiceRecordList& list, bool usesPelvoro);

// The PDF of a batch in folder: title.pdf when no title*.pdf exists yet,
// else title(n).pdf with n the number of such files, or the next number
// no file has yet.
std::string NextPDFFileName(const std::string& folder, const std::string& title);
// "INVOICE00042-20140615" and the batch title "ABCDE Invoices 15-Jun-14".
std::string InvoiceTitle(int32_t invoiceNo, int32_t closeDate);
std::string BatchTitle(const std::string& dataID, int32_t closeDate);
// "Lee - Invoice to 15/6/14".
std::string InvoiceEmailSubject(const std::string& familyName, int32_t closeDate);
// What a deletion of several invoices reports, "" when nothing was tried.
std::string DeletionResultText(int deleted, int failed);

}  // namespace qb
