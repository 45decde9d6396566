/*
 * Reads one close date's uncancelled invoices, joined with their families, into a sorted list and
 * derives from it the counts, checks, file names and texts a print run needs. LoadInvoiceRecords
 * turns Null columns into plain defaults, so the functions that take records test no Nulls. Apart
 * from the two loaders, which query the database, and NextPDFFileName, which looks at the disk,
 * the results depend on the arguments alone. Close dates are day numbers throughout, used as they
 * are in the SQL and decoded for the texts.
 */
#include "billing/inv_print_list.h"

#include <QDir>
#include <QFileInfo>

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr const char* kDebitDateSql =
    "SELECT DebitDate\r\nFROM InvoiceDebitDates\r\nWHERE CloseDate = %d;";
constexpr const char* kInvoicesSql =
    "SELECT Invoices.ParentID, Invoices.IssueDT, Invoices.Printed, "
    "Invoices.CloseBal+Invoices.EstFees AS AmountDue, Invoices.InvoiceNo, Parents.FamilyName, "
    "Parents.EmailInvoice, Parents.EmailAddresses, Parents.UseDirectDebit, "
    "Parents.UseCreditCard, Parents.EzidebitStatusCode\r\nFROM Parents INNER JOIN Invoices ON "
    "Parents.ParentID = Invoices.ParentID\r\nWHERE (((Invoices.CloseDate)=%d) AND "
    "((Invoices.Cancelled)=False));";

// Counts characters through QString rather than bytes, so an accented letter that takes two bytes
// in UTF-8 is not cut in half.
std::string Cut(const std::string& text, size_t chars) {
  return QString::fromStdString(text).left(static_cast<qsizetype>(chars)).toStdString();
}

}  // namespace

TInvoiceRecordList::TInvoiceRecordList() {
  SetCompare([](const TInvoiceRecord* a, const TInvoiceRecord* b) {
    if (a->IssueLT != b->IssueLT) {
      return a->IssueLT < b->IssueLT ? -1 : 1;
    }
    // Records with the same time and name compare equal, so nothing here settles their order among
    // themselves.
    return a->FamilyName.compare(b->FamilyName) < 0 ? -1 : (a->FamilyName == b->FamilyName ? 0 : 1);
  });
}

int32_t LoadBatchDebitDate(TVyDataModule& gateway, int32_t closeDate) {
  auto rs = gateway.GetRecordset(Format(kDebitDateSql, closeDate));
  // Eof is tested first, so no field is read when the query gives no row. A missing row and a Null
  // date both give 0.
  return rs->Eof() || rs->Fields()[0].IsNull() ? 0 : rs->Fields()[0].AsInteger();
}

void LoadInvoiceRecords(TVyDataModule& gateway, int32_t closeDate, TInvoiceRecordList& list) {
  list.Clear();
  auto rs = gateway.GetRecordset(Format(kInvoicesSql, closeDate));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    auto rec = std::make_unique<TInvoiceRecord>();
    rec->InvoiceNo = f["InvoiceNo"].AsInteger();
    rec->ParentID = f["ParentID"].AsInteger();
    rec->IssueLT = f["IssueDT"].IsNull() ? 0 : DateTimeToLongTime(f["IssueDT"].AsDateTime());
    // In SQL a sum with a Null part is itself Null, so an invoice lacking CloseBal or EstFees
    // shows a zero amount.
    rec->AmountDue = f["AmountDue"].IsNull() ? Currency() : f["AmountDue"].AsCurrency();
    rec->Printed = !f["Printed"].IsNull() && f["Printed"].AsBoolean();
    rec->FamilyName =
        f["FamilyName"].IsNull() ? std::string() : Cut(f["FamilyName"].AsString(), 30);
    const bool debit = !f["UseDirectDebit"].IsNull() && f["UseDirectDebit"].AsBoolean();
    // Families paying by credit card count as direct debit here too.
    rec->DirectDebit = debit || (!f["UseCreditCard"].IsNull() && f["UseCreditCard"].AsBoolean());
    rec->EmailInvoice = !f["EmailAddresses"].IsNull() && !f["EmailInvoice"].IsNull() &&
                        f["EmailInvoice"].AsBoolean();
    if (rec->EmailInvoice) {
      rec->EmailAddresses = Cut(f["EmailAddresses"].AsString(), 100);
    }
    if (!f["EzidebitStatusCode"].IsNull()) {
      rec->EzidebitStatus = Cut(f["EzidebitStatusCode"].AsString(), 1);
    }
    // Added last, because the list orders by IssueLT and FamilyName and both must be final by
    // then.
    list.Add(std::move(rec));
  }
}

int CountUnprinted(const TInvoiceRecordList& list) {
  int count = 0;
  for (const TInvoiceRecord* invoice : list) {
    count += invoice->Printed ? 0 : 1;
  }
  return count;
}

bool IsDirectDebitFamily(const TInvoiceRecord& invoice, bool usesPelvoro) {
  return usesPelvoro ? !invoice.EzidebitStatus.empty() : invoice.DirectDebit;
}

bool HasUnprintedDirectDebit(const TInvoiceRecordList& list, bool usesPelvoro) {
  for (const TInvoiceRecord* invoice : list) {
    // Stricter than IsDirectDebitFamily: with usesPelvoro set, a status of "X" passes there but
    // not here.
    if (!invoice->Printed &&
        (usesPelvoro ? invoice->EzidebitStatus == "A" : invoice->DirectDebit)) {
      return true;
    }
  }
  return false;
}

std::string NextPDFFileName(const std::string& folder, const std::string& title) {
  const QDir dir(QString::fromStdString(folder));
  const QString base = QString::fromStdString(title);
  const int count = static_cast<int>(
      dir.entryList({base + QStringLiteral("*.pdf")}, QDir::Files | QDir::NoDotAndDotDot).size());
  if (count == 0) {
    return dir.filePath(base + QStringLiteral(".pdf")).toStdString();
  }
  // With title.pdf and title(2).pdf present the count is 2, title(2).pdf is taken, and the result
  // is title(3).pdf.
  for (int n = count;; ++n) {
    const QString name = dir.filePath(QStringLiteral("%1(%2).pdf").arg(base).arg(n));
    if (!QFileInfo::exists(name)) {
      return name.toStdString();
    }
  }
}

std::string InvoiceTitle(int32_t invoiceNo, int32_t closeDate) {
  // Pads the number to at least five digits: 42 gives 00042, while 123456 keeps all six.
  return Format("INVOICE%5.5d-%s", invoiceNo,
                FormatDateTime("yyyymmdd", static_cast<double>(closeDate)));
}

std::string BatchTitle(const std::string& dataID, int32_t closeDate) {
  return Format("%s Invoices %s", dataID,
                FormatDateTime("dd-mmm-yy", static_cast<double>(closeDate)));
}

std::string InvoiceEmailSubject(const std::string& familyName, int32_t closeDate) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(closeDate, year, month, day);
  // The year keeps two digits with a leading zero, so 2005 gives 05; day and month are not padded.
  return Format("%s - %s", familyName, Format("Invoice to %d/%d/%2.2d", day, month, year % 100));
}

std::string DeletionResultText(int deleted, int failed) {
  std::string text;
  if (deleted > 0) {
    text = deleted == 1 ? "1 invoice was deleted." : Format("%d invoices were deleted.", deleted);
  }
  if (failed > 0) {
    // The line break goes in only when both parts appear, as with 3 deleted and 1 failed.
    if (!text.empty()) {
      text += "\r\n";
    }
    text += failed == 1 ? "1 invoice could not be deleted."
                        : Format("%d invoices could not be deleted.", failed);
  }
  return text;
}

}  // namespace qb
