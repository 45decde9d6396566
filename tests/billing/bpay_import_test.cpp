// Adding a BPAY file's payments against the stand-in data server: matching
// by customer reference, the duplicate test, the wait between two payments
// of a family, refusals and a failed look-up, and the error log as HTML.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "billing/bpay_error_log.h"
#include "billing/bpay_import.h"
#include "billing/cba_bpay_import.h"
#include "core/day_numbers.h"
#include "dataserver/demo_data.h"
#include "platform/rtl/format.h"
#include "support/call_gate.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

const char* const kFile =
    "Payment date,Customer reference number,Transaction reference,Amount\n"
    "15/06/2026,1001,TX1,12.50\n"
    "15/06/2026,1002,TX2,7\n"
    "16/06/2026,1001,TX3,20.00\n"
    "15/06/2026,9999,<b>&x</b>,1\n"
    "15/06/2026,1003,TX-OLD,5.00\n";

// Time stands still unless the import waits; every wait is kept.
struct FakeClock {
  TBPAYClock::TimePoint now{};
  std::vector<TBPAYClock::TimePoint> waits;
  TBPAYClock Clock() {
    return {[this] { return now; },
            [this](TBPAYClock::TimePoint until) {
              waits.push_back(until);
              now = std::max(now, until);
            }};
  }
};

class BPAYImportTest : public test::ServiceRowsTest {
 protected:
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, BPAYCustRef) VALUES "
        "(1, 'Lee', 'Mrs J Lee', '1001'), (2, 'Ng', NULL, '1002'), (3, 'Ma', 'M Ma', '1003');"
        "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, ReceiptTo) "
        "VALUES (3, " +
        test::StoredLongTime(100) + ", 5, " + std::to_string(EncodeDayNo(2026, 6, 15)) +
        ", 5, 'TX-OLD', 'M Ma');");
  }

  TCBABPAYList Lines(const std::string& file) {
    QByteArray bytes = QByteArray::fromStdString(file);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TCBABPAYList lines;
    TBPAYErrorLog unread;
    ReadBPAYLines(stream, "", lines, unread);
    return lines;
  }
  int Import(const std::string& file, TBPAYErrorLog& log) {
    return AddBPAYPayments(Gateway(), Lines(file), log, clock_.Clock());
  }
  static std::vector<std::string> Entries(const TBPAYErrorLog& log) {
    std::vector<std::string> out;
    for (const TBPAYError& e : log.Entries()) {
      out.push_back(e.TransactionRef + ": " + e.Problem);
    }
    return out;
  }
  std::string Imported() {
    return Rows(
        "SELECT ParentID, printf('%.2f', Amount), DatePaid, Mode, Details, ReceiptTo, Deposit "
        "FROM Payments WHERE Details <> 'TX-OLD' ORDER BY Details");
  }

  FakeClock clock_;
  QTemporaryDir dir_;
};

TEST_F(BPAYImportTest, MatchedLinesBecomeBPAYPaymentsAndASecondRunFindsThemAll) {
  TBPAYErrorLog log;
  EXPECT_EQ(Import(kFile, log), 3);
  const std::string june15 = std::to_string(EncodeDayNo(2026, 6, 15));
  const std::string june16 = std::to_string(EncodeDayNo(2026, 6, 16));
  EXPECT_EQ(Imported(), "1|12.50|" + june15 + "|5|TX1|Mrs J Lee|0;2|7.00|" + june15 +
                            "|5|TX2|Ng|0;1|20.00|" + june16 + "|5|TX3|Mrs J Lee|0");
  EXPECT_EQ(Entries(log),
            (Texts{"<b>&x</b>: No customer matching Cust Ref 9999 could be found.",
                   "TX-OLD: Duplicate: Payment on 15/06/2026 for $5.00 already exists for M Ma."}));
  // Family 1's second payment waited a second after its first.
  EXPECT_EQ(clock_.waits, std::vector<TBPAYClock::TimePoint>{TBPAYClock::TimePoint{} + 1s});
  EXPECT_EQ(Rows("SELECT Count(DISTINCT EntryDT) FROM Payments WHERE ParentID = 1"), "2");

  TBPAYErrorLog again;
  EXPECT_EQ(Import(kFile, again), 0);
  EXPECT_EQ(
      Entries(again),
      (Texts{"<b>&x</b>: No customer matching Cust Ref 9999 could be found.",
             "TX-OLD: Duplicate: Payment on 15/06/2026 for $5.00 already exists for M Ma.",
             "TX1: Duplicate: Payment on 15/06/2026 for $12.50 already exists for Mrs J Lee.",
             "TX2: Duplicate: Payment on 15/06/2026 for $7.00 already exists for Ng.",
             "TX3: Duplicate: Payment on 16/06/2026 for $20.00 already exists for Mrs J Lee."}));
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "4");
}

TEST_F(BPAYImportTest, ARefusedPaymentIsLoggedAndTheNextLineFollows) {
  const std::string refusal(100, 'r');
  Gate().Fail([](const soap::Request& request) { return request.Operation() == "AddPayment"; },
              refusal);
  TBPAYErrorLog log;
  EXPECT_EQ(Import("Payment date,Customer reference number,Transaction reference,Amount\n"
                   "15/06/2026,1001,TX1,12.50\n15/06/2026,1002,TX2,7\n",
                   log),
            0);
  ASSERT_EQ(log.Count(), 2);
  for (const TBPAYError& e : log.Entries()) {
    EXPECT_EQ(e.Problem.size(), 80u);
    EXPECT_NE(e.Problem.find("rrrr"), std::string::npos) << e.Problem;
  }
  EXPECT_TRUE(clock_.waits.empty());
}

TEST_F(BPAYImportTest, AFailedLookUpStopsAndImportingAgainCompletes) {
  Gate().Fail(test::RecordsetContaining("'1002'"), "look-up refused");
  TBPAYErrorLog log;
  try {
    Import(kFile, log);
    ADD_FAILURE() << "the import went on";
  } catch (const EBPAYImportStopped& e) {
    EXPECT_EQ(e.Imported, 1);
    EXPECT_NE(e.Message().find("look-up refused"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Rows("SELECT Details FROM Payments WHERE Details <> 'TX-OLD'"), "TX1");

  Gate().Fail(nullptr);
  TBPAYErrorLog again;
  EXPECT_EQ(Import(kFile, again), 2);
  EXPECT_EQ(Rows("SELECT Details FROM Payments WHERE Details <> 'TX-OLD' ORDER BY Details"),
            "TX1;TX2;TX3");
}

TEST_F(BPAYImportTest, TheDemoFileAddsEightPaymentsAndLogsTheOtherTwo) {
  for (int id = 4; id <= 10; ++id) {
    Run(Format(
        "INSERT INTO Parents (ParentID, FamilyName, BPAYCustRef) VALUES (%d, 'F%d', '10%02d')", id,
        id, id));
  }
  const std::string file = dir_.filePath(QStringLiteral("bpay-sample.csv")).toStdString();
  const int32_t today = EncodeDayNo(2026, 7, 1);
  WriteDemoBPAYFile(Db(), today, file);
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "Transaction reference,Amount,Customer reference number,Biller code,Payment date");

  TBPAYErrorLog log;
  EXPECT_EQ(Import(text, log), 8);
  EXPECT_EQ(Entries(log),
            (Texts{"BPAY 799999999: No customer matching Cust Ref 0000000 could be found.",
                   "TX-OLD: Duplicate: Payment on 15/06/2026 for $5.00 already exists for M Ma."}));
  EXPECT_EQ(Rows("SELECT Count(DISTINCT ParentID), Min(DatePaid) >= " + std::to_string(today - 3) +
                 ", Max(DatePaid) < " + std::to_string(today) +
                 " FROM Payments WHERE Details <> 'TX-OLD' AND Mode = 5"),
            "8|1|1");
}

TEST(BPAYErrorLog, TheLogIsHTMLWhoseTextsStayText) {
  TBPAYErrorLog log;
  log.Add("<b>&\"", "No customer matching Cust Ref <i> could be found.");
  log.Add("", "Line 3 has 1 fields; the header row names 4.");
  log.Add("a", "second of a");
  log.Add("A", "first & only \"A\"");
  const std::string html = log.Html("Kids & Co <Main>");
  EXPECT_EQ(html.substr(0, 64),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n");
  EXPECT_NE(html.find("<TR><TD>&lt;b&gt;&amp;&quot;</TD><TD>No customer matching Cust Ref "
                      "&lt;i&gt; could be found.</TD></TR>\r\n"),
            std::string::npos);

  QTextDocument doc;
  doc.setHtml(QString::fromUtf8(html));
  EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), QStringLiteral("Kids & Co <Main>"));
  QTextTable* table = nullptr;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    table = table ? table : qobject_cast<QTextTable*>(frame);
  }
  ASSERT_NE(table, nullptr);
  std::vector<std::string> cells;
  for (int row = 0; row < table->rows(); ++row) {
    for (int column = 0; column < table->columns(); ++column) {
      const QTextTableCell cell = table->cellAt(row, column);
      QTextCursor cursor = cell.firstCursorPosition();
      cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      cells.push_back(cursor.selectedText().toStdString());
    }
  }
  // Sorted by reference ignoring case; equal references keep their order.
  EXPECT_EQ(cells,
            (std::vector<std::string>{"Payment Reference", "Problem", "",
                                      "Line 3 has 1 fields; the header row names 4.", "<b>&\"",
                                      "No customer matching Cust Ref <i> could be found.", "a",
                                      "second of a", "A", "first & only \"A\""}));
}

}  // namespace
}  // namespace qb
