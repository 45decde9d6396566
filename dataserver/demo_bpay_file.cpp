/*
 * Writes a CSV file of bank payments to try out against the demo database: eight lines with
 * customer references spread over the families, one with an unknown reference and one that repeats
 * a payment already entered. The demo data is read and checked before the file is opened, so when
 * some is lacking the exception leaves an existing file as it was. Dates of the made-up lines
 * count back from today.
 */
#include "dataserver/demo_data.h"

#include <fstream>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"

namespace qb {

namespace {

constexpr int kDemoBPAYLines = 8;
// No demo family has this reference: the service numbers them from 100001.
constexpr const char* kUnknownRef = "0000000";

struct DemoBPAYLine {
  std::string transactionRef;
  std::string amount;
  std::string customerRef;
  std::string datePaid;
};

// "d-Mon-yyyy", the bank's other date form.
std::string MonthNameDate(int32_t dayNo) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(dayNo, year, month, day);
  // The month names are indexed from 0, the decoded month from 1.
  return Format("%d-%s-%d", day, FormatSettings().ShortMonthNames[static_cast<size_t>(month - 1)],
                year);
}

}  // namespace

void WriteDemoBPAYFile(SqliteDb& db, int32_t today, const std::string& fileName) {
  std::vector<std::string> refs;
  SqliteStatement families = db.Prepare(
      "SELECT BPAYCustRef FROM Parents WHERE IFNULL(BPAYCustRef, '') <> '' ORDER BY ParentID");
  while (families.Step()) {
    refs.push_back(families.Text(0));
  }
  // With eight or more references, the index i * size / 8 below picks a different one for each
  // line.
  if (refs.size() < static_cast<size_t>(kDemoBPAYLines)) {
    throw EDataServerError("Too few demo families with a customer reference for " + fileName);
  }
  std::vector<DemoBPAYLine> lines;
  // For i = 3 this gives "BPAY 703703701", "105.50" and yesterday's date, the only one in the
  // month-name form; with 20 references it takes refs[7].
  for (int i = 0; i < kDemoBPAYLines; ++i) {
    const int32_t paid = today - 1 - i % 3;
    lines.push_back({Format("BPAY %09d", 700000000 + i * 1234567),
                     Format("%d.%s", 60 + i * 15, i % 2 ? "50" : "00"),
                     refs[static_cast<size_t>(i) * refs.size() / kDemoBPAYLines],
                     i == 3 ? MonthNameDate(paid) : DayNoToText(paid)});
  }
  lines.push_back({"BPAY 799999999", "45.00", kUnknownRef, DayNoToText(today - 1)});
  // Takes the latest entered payment of Mode 5 that has both details and a customer reference, so
  // the last line matches a row already in Payments.
  SqliteStatement entered = db.Prepare(
      "SELECT P.Details, printf('%.2f', P.Amount), R.BPAYCustRef, P.DatePaid FROM Payments AS P "
      "JOIN Parents AS R ON R.ParentID = P.ParentID WHERE P.Mode = 5 AND IFNULL(P.Details, '') "
      "<> '' AND IFNULL(R.BPAYCustRef, '') <> '' ORDER BY P.EntryDT DESC LIMIT 1");
  if (!entered.Step()) {
    throw EDataServerError("No demo BPAY payment to repeat in " + fileName);
  }
  lines.push_back({entered.Text(0), entered.Text(1), entered.Text(2),
                   DayNoToText(static_cast<int32_t>(entered.Int(3)))});

  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << "Transaction reference,Amount,Customer reference number,Biller code,Payment date\n";
  for (const DemoBPAYLine& line : lines) {
    out << line.transactionRef << ',' << line.amount << ',' << line.customerRef << ",123456,"
        << line.datePaid << '\n';
  }
  // Flushing here brings a failed open or write to light; the stream's destructor would drop the
  // error silently.
  if (!out.flush()) {
    throw EDataServerError("Cannot write " + fileName);
  }
}

}  // namespace qb
