#pragma once
// The bank's BPAY payment file ("CBA BPAY CSV file"): comma-separated
// records with any line breaks, a first row of column headers in any order,
// then one payment a line. The file comes from outside: every field of a
// line is checked before it is used, and a line that cannot be read is put
// into the error log with its line number and reason instead of being cut
// or half read.

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_reader.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exception.h"

class QIODevice;

namespace qb {

class TBPAYErrorLog;

// One payment line of the file.
struct TCBABPAY {
  int32_t DatePaid = 0;  // day number
  std::string CustomerRef;
  std::string TransactionRef;
  Currency Amount;
};

using TCBABPAYList = std::vector<std::unique_ptr<TCBABPAY>>;

// Field widths: a longer field makes its line unreadable.
constexpr int kBPAYDateWidth = 15;
constexpr int kBPAYCustomerRefWidth = 15;
constexpr int kBPAYTransactionRefWidth = 50;
constexpr int kBPAYAmountWidth = 10;

// A file that cannot be imported at all: a header missing, no header row.
class EBPAYFileError : public Exception {
  using Exception::Exception;
};

// The 0-based columns of the four required headers.
struct TBPAYHeaders {
  int PaymentDate = -1;
  int CustomerRef = -1;
  int TransactionRef = -1;
  int Amount = -1;

  int HighestColumn() const;
};

// The day number of a "d/m/y" or "d-m-y" date (day and month of one or two
// digits or a three-letter month name; year of two or four digits, 2000 to
// 2199). Raises EConvertError with the reason.
int32_t ParseBPAYDate(std::string_view text);

// The first three letters of a month's short name, any case: 1 to 12, else 0.
int MonthOfShortName(std::string_view text);

// The file's bytes with their line breaks made CR LF, read record by record.
class TBPAYReader {
 public:
  explicit TBPAYReader(QIODevice& file);
  TBPAYReader(const TBPAYReader&) = delete;
  TBPAYReader& operator=(const TBPAYReader&) = delete;

  // Reads the first record and finds each required header in it (matched
  // exactly; a header named twice takes the later column). Raises
  // EBPAYFileError naming the missing headers, or for an empty file.
  TBPAYHeaders ReadHeaders();

  // After ReadHeaders: every later record whose customer reference begins
  // with prefix (case counts; an empty prefix takes all) becomes a line
  // appended to lines, or, when one of its fields cannot be read, an entry
  // in errors. Blank lines are passed over.
  void ReadLines(const TBPAYHeaders& headers, std::string_view prefix, TCBABPAYList& lines,
                 TBPAYErrorLog& errors);

 private:
  QByteArray data_;
  QBuffer buffer_;
  TCharBuffer reader_;
  int record_ = 0;
};

// A whole file: the header row checked, then the lines read as ReadLines
// reads them.
void ReadBPAYLines(QIODevice& file, std::string_view prefix, TCBABPAYList& lines,
                   TBPAYErrorLog& errors);

}  // namespace qb
