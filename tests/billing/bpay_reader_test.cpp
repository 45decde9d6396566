// Reading the bank's BPAY file: line breaks, dates, the header row and the
// payment lines, each unreadable line logged with its reason.

#include <gtest/gtest.h>

#include <QBuffer>
#include <string>
#include <vector>

#include "billing/bpay_error_log.h"
#include "billing/cba_bpay_import.h"
#include "billing/dosify.h"
#include "core/day_numbers.h"
#include "platform/rtl/currency_text.h"

namespace qb {
namespace {

// Covers the text side of the BPAY import over in-memory input: converting line breaks, parsing a
// date, and reading a whole file into payment lines. The first two are called directly; the file
// cases go through Read, which flattens the parsed lines and the logged errors into strings.
// Failures take two routes: a header problem throws out of the reader and ends the read, while a
// bad payment line is logged and reading goes on. The refusal texts that ParseBPAYDate throws turn
// up again in that log, behind the line number.
TEST(Dosify, EveryMixOfBreaksComesOutAsCRLF) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The output ends in a break even where the input does not: "abc" gains a CRLF and the empty
  // text becomes one CRLF. LF followed by CR counts as a single break, so "a\n\rb" gives two
  // lines, not three.
  const Case cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb\r\n"},
      {"a\r\n\r\nb", "a\r\n\r\nb\r\n"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\nb", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\n\rb\n\r", "a\r\nb\r\n"},
      {"a\n\rb", "a\r\nb\r\n"},
      // Different counts: pairs where one break directly follows the other.
      {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},
      {"\n\r\n", "\r\n\r\n"},
      {"a\r\rb\n", "a\r\n\r\nb\r\n"},
      // The last LF without its CR next breaks alone; "c" is kept.
      {"a\n\rb\nc\r", "a\r\nb\r\nc\r\r\n"},
      {"abc", "abc\r\n"},
      {"", "\r\n"},
  };
  for (const Case& c : cases) {
    // PrintToString shows CR and LF as escapes, so a failing input can be told from its neighbours
    // in the message.
    EXPECT_EQ(TDosify::Convert(c.in), c.out) << testing::PrintToString(c.in);
  }
  QByteArray source("x\ny");
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray converted;
  QBuffer out(&converted);
  out.open(QIODevice::WriteOnly);
  // The device form needs both buffers open beforehand. QBuffer writes straight into its byte
  // array, so the result can be compared without closing it.
  TDosify::Convert(in, out);
  EXPECT_EQ(converted, QByteArray("x\r\ny\r\n"));
}

TEST(ParseBPAYDate, DayMonthYearWithSlashOrDash) {
  struct Case {
    const char* text;
    int year, month, day;
  };
  // Two-digit years land in the 2000s ("14" is 2014), month names match in either case, and 2199
  // is the last year taken, as the refusals below show for 2200.
  for (const Case& c : {Case{"15/06/2014", 2014, 6, 15}, Case{"15-06-2014", 2014, 6, 15},
                        Case{"5/6/2014", 2014, 6, 5}, Case{"15-Jun-2014", 2014, 6, 15},
                        Case{"5-jun-14", 2014, 6, 5}, Case{"05/06/14", 2014, 6, 5},
                        Case{"29/02/2016", 2016, 2, 29}, Case{"31/12/2199", 2199, 12, 31}}) {
    EXPECT_EQ(ParseBPAYDate(c.text), EncodeDayNo(c.year, c.month, c.day)) << c.text;
  }
}

TEST(ParseBPAYDate, EachRefusalSaysWhy) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Most rows pass the earlier checks and fail a single one. The second separator must repeat the
  // first, so "15-06/2014" is refused. Month 0 is reported as an unknown name but 13 as too high.
  // "20x4" has the right length and fails only as a year, with a message that lacks the "Invalid
  // date format" lead.
  const Case cases[] = {
      {"5/6/14", "Invalid date format:\r\nDate \"5/6/14\" is too short"},
      {"15.06.2014", "Invalid date format:\r\nMonth separator \"/\" or \"-\" not found."},
      {"0/06/2014", "Invalid date format:\r\nDay of month not valid integer"},
      {"1x/06/2014", "Invalid date format:\r\nDay of month not valid integer"},
      {"32-06-2014", "Invalid date format:\r\nDay of month not valid integer"},
      {"15/0620145", "Invalid date format:\r\nMonth/Year separator \"/\" not found."},
      {"15-06/2014", "Invalid date format:\r\nMonth/Year separator \"-\" not found."},
      {"15-Jux-2014", "Invalid date format:\r\nAbbreviated month \"Jux\" not recognised."},
      {"15/0/2014", "Invalid date format:\r\nAbbreviated month \"0\" not recognised."},
      {"15/13/2014", "Invalid date format:\r\nMonth number \"13\" is too high. U.S. date format?"},
      {"15/06/201", "Invalid date format:\r\nYear string \"201\" has incorrect length."},
      {"15/06/20145", "Invalid date format:\r\nYear string \"20145\" has incorrect length."},
      {"15/06/1999", "Date \"15/06/1999\" has invalid year."},
      {"15/06/2200", "Date \"15/06/2200\" has invalid year."},
      {"15/06/20x4", "Date \"15/06/20x4\" has invalid year."},
      {"31/02/2014", "Invalid date format:\r\nThere is no day 31 in month 2."},
      {"29/02/2015", "Invalid date format:\r\nThere is no day 29 in month 2."},
  };
  for (const Case& c : cases) {
    try {
      ParseBPAYDate(c.text);
      // Reached only when nothing was thrown; without it a wrongly accepted date would pass
      // unnoticed. The loop still goes on to the next case.
      ADD_FAILURE() << c.text << " was read";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
  }
}

// Flat text lets one comparison cover a whole read, including the order of its entries.
struct ReadResult {
  std::vector<std::string> lines;   // "day/month/year|customer|transaction|amount"
  std::vector<std::string> errors;  // "transaction: problem"
};

// An exception from ReadBPAYLines passes through to the caller, which the missing-header test
// relies on. The default empty prefix takes lines of every customer.
ReadResult Read(const std::string& file, const std::string& prefix = "") {
  QByteArray bytes = QByteArray::fromStdString(file);
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  TCBABPAYList lines;
  TBPAYErrorLog errors;
  ReadBPAYLines(stream, prefix, lines, errors);
  ReadResult result;
  for (const auto& line : lines) {
    // The amount is formatted from the number, not copied from the file, so "12.50" comes back as
    // "12.5".
    result.lines.push_back(DayNoToText(line->DatePaid) + "|" + line->CustomerRef + "|" +
                           line->TransactionRef + "|" + CurrToStr(line->Amount));
  }
  for (const TBPAYError& e : errors.Entries()) {
    result.errors.push_back(e.TransactionRef + ": " + e.Problem);
  }
  return result;
}

using Lines = std::vector<std::string>;

// Columns are found by name. The first Amount column holds "junk", which would be logged as an
// error if it were read; the unknown Bank column is ignored. The quotes keep the comma in "T,2"
// inside its field, and a negative amount is accepted.
TEST(BPAYReader, HeadersInAnyOrderTheLaterOfTwoColumnsCounts) {
  const ReadResult r = Read(
      "Amount,Bank,\"Transaction reference\",Customer reference number,Payment date,Amount\n"
      "junk,CBA,T1,1001,15/06/2014,12.50\n"
      "junk,CBA,\"T,2\",1002,1-Jul-14,-3\n");
  EXPECT_EQ(r.lines, (Lines{"15/06/2014|1001|T1|12.5", "1/07/2014|1002|T,2|-3"}));
  EXPECT_TRUE(r.errors.empty());
}

// Header names match with their case, so the lower-case "customer reference number" counts as
// missing. In the second case the payment line itself is taken for the header row, and all four
// names are reported.
TEST(BPAYReader, AFileWithoutItsHeadersStopsBeforeAnyLine) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"Payment date,Amount,customer reference number\r\n15/06/2014,1,2\r\n",
       "The following column headers were missing\r\nfrom the first row of the CSV file:\r\n"
       "Customer reference number, Transaction reference"},
      {"15/06/2014,1001,T1,12.50\n",
       "The following column headers were missing\r\nfrom the first row of the CSV file:\r\n"
       "Payment date, Customer reference number, Transaction reference, Amount"},
      {"", "The CSV file is empty: it has no header row."},
  };
  for (const Case& c : cases) {
    try {
      Read(c.file);
      ADD_FAILURE() << c.file;
    } catch (const EBPAYFileError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// The prefix is compared with the customer reference and its case counts: "AB" takes AB1 but not
// ab2. Lines left out this way are not checked for errors here.
TEST(BPAYReader, OnlyLinesWithThePrefixAreTaken) {
  const std::string file =
      "Payment date,Customer reference number,Transaction reference,Amount\r\n"
      "1/06/2014,1001,A,1\r\n1/06/2014,2001,B,2\r\n1/06/2014,AB1,C,3\r\n1/06/2014,ab2,D,4\r\n";
  EXPECT_EQ(Read(file, "10").lines, Lines{"1/06/2014|1001|A|1"});
  EXPECT_EQ(Read(file, "AB").lines, Lines{"1/06/2014|AB1|C|3"});
  EXPECT_EQ(Read(file, "").lines.size(), 4u);
}

TEST(BPAYReader, AnUnreadableLineIsLoggedAndTheGoodOnesRead) {
  const ReadResult r = Read(
      "Payment date,Customer reference number,Transaction reference,Amount\n"
      "1/06/2014,1001,Good1,10.05\n"
      "1/06/2014,1002,Few\n"
      "31/06/2014,1003,BadDate,1\n"
      "1/06/2014,1004,Cents,12.345\n"
      "1/06/2014,1005,Thousands,\"1,200.00\"\n"
      "1/06/2014,1006,Dollar,$5\n"
      "1/06/2014,1007,Zero,0.00\n"
      "1/06/2014,1234567890123456,LongRef,1\n"
      "1/06/2014,1008,LongAmount,00000012.50\n"
      "01/06/2014      ,1009,LongDate,1\n"
      "1/06/2014,1010," +
      std::string(51, 'x') +
      ",1\n"
      "\n"
      "1/06/2014,1011,Caf\xe9,7\n");
  EXPECT_EQ(r.lines, (Lines{"1/06/2014|1001|Good1|10.05", "1/06/2014|1011|Caf\u00e9|7"}));
  EXPECT_EQ(r.errors,
            (Lines{"BadDate: Line 4: Invalid date format:\r\nThere is no day 31 in month 6.",
                   "Cents: Line 5: amount \"12.345\" is not a number with at most two decimals.",
                   "Dollar: Line 7: amount \"$5\" is not a number with at most two decimals.",
                   "Few: Line 3 has 3 fields; the header row names 4.",
                   "LongAmount: Line 10: the Amount is longer than 10 characters.",
                   "LongDate: Line 11: the Payment date is longer than 15 characters.",
                   "LongRef: Line 9: the Customer reference number is longer than 15 characters.",
                   "Thousands: Line 6: amount \"1,200.00\" is not a number with at most two "
                   "decimals.",
                   std::string(50, 'x') +
                       ": Line 12: the Transaction reference is longer than 50 characters.",
                   "Zero: Line 8: a payment of $0.00 cannot be imported."}));
}

}  // namespace
}  // namespace qb
