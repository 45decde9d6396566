// What the invoice library reads of an invoice, on the real data server
// through the gateway: the history since the previous invoice ending at
// the invoice's balance, the fundings it used and the batch message.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "billing_fixture.h"
#include "core/message_table.h"
#include "dataserver/billing_ccb.h"
#include "dataserver/payload.h"
#include "platform/rtl/format.h"
#include "server/inv_hist_list.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using namespace InvHistList;
using test::AddBillingFixture;
using test::BillTime;
using test::kBillMonday;
using test::kBillNextSunday;
using test::kBillSunday;

// Runs invoicing through the gateway and compares what the gateway then reports of an invoice with
// the rows in the service's own tables. The fixture logs on and holds a direct database handle
// beside the gateway, so a test can insert rows by SQL, close one or more invoice runs and look up
// the resulting numbers and balances. The order matters: rows that an invoice should include must
// be stored before its run.
class InvoiceReportOpsTest : public test::LiveServerTest {
 protected:
  // The base set-up comes first because the log-on and Server() rely on it, and service_ must be
  // open before Db() can hand it to the billing fixture.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    service_ = Server().Services().Open(test::kLiveService);
    AddBillingFixture(Db());
  }

  SqliteDb& Db() { return service_->Db(); }

  // One complete run for families 1 and 2. The string from InitInvoicing ties the steps together,
  // so each prepare call and the close must get the same one.
  void Invoice(int32_t closeDate) {
    const std::string run = Gateway().InitInvoicing(closeDate);
    for (int32_t parentID : {1, 2}) {
      Gateway().PrepareOneInvoice(run, parentID, closeDate, false, false, true);
    }
    Gateway().CloseInvoicing(run);
  }

  // Gives 0 when the family has no invoice for that date, so callers can assert on the number
  // before using it.
  int32_t InvoiceOf(int32_t parentID, int32_t closeDate) {
    SqliteStatement s =
        Db().Prepare("SELECT InvoiceNo FROM Invoices WHERE ParentID = ? AND CloseDate = ?");
    s.Bind(1, int64_t{parentID}).Bind(2, int64_t{closeDate});
    return s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
  }

  // A missing invoice reads as a zero balance here, so check the number first where that
  // difference matters.
  Currency CloseBal(int32_t invoiceNo) {
    SqliteStatement s = Db().Prepare("SELECT CloseBal FROM Invoices WHERE InvoiceNo = ?");
    s.Bind(1, int64_t{invoiceNo});
    return s.Step() ? Currency::FromDouble(s.Real(0)) : Currency();
  }

  // The balance the invoice report walks to: payments and releases lower
  // it, deposits leave it alone, everything else raises it.
  static Currency RunningBalance(const TInvHistItemList& list) {
    // With the rows of the history test, the payment of 40 and the release of 25 come off, the
    // adjustment of 12.50 goes on and the deposit is skipped: the total is the charges less 52.50.
    Currency total;
    for (const TInvHistItem* item : list) {
      if (item->Kind == 3 || item->Kind == 6) {
        total -= item->Amount;
      } else if (item->Kind != 5) {
        total += item->Amount;
      }
    }
    return total;
  }

  // Owns the handle behind Db(), so references from Db() last only as long as this does.
  std::unique_ptr<ServiceDatabase> service_;
};

TEST_F(InvoiceReportOpsTest, HistoryRunsFromThePreviousBalanceToTheInvoicesBalance) {
  const int32_t t = BillTime(kBillMonday);
  // SQLite's datetime reads Unix seconds, so the offset is added to the BillTime values. The
  // entries lie one second apart, at t, t + 1 and t + 2, and the deposit is released at t + 60.
  Db().ExecScript(Format(
      "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID) "
      "VALUES (10, 1, 4, %d, 'EN-10');"
      "INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, MaxCCBHours, "
      "Child1) VALUES (10, 1, 4, %d, 0, 50, 85);"
      "INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Deposit, Released) VALUES "
      "(1, datetime(946684800 + %d, 'unixepoch'), 40, %d, 5, 0, NULL), (1, datetime(946684800 + "
      "%d, 'unixepoch'), 25, %d, 1, -1, %d);"
      "INSERT INTO Adjustments (ParentID, EntryDT, Description, Amount) VALUES (1, "
      "datetime(946684800 + %d, 'unixepoch'), 'Late pick-up', 12.5);",
      kBillMonday - 30, kBillMonday - 30, t, kBillMonday, t + 1, kBillMonday, t + 60, t + 2));
  Invoice(kBillSunday);
  // The second run needs the first one closed, as its history must open at that invoice's balance.
  Invoice(kBillNextSunday);
  const int32_t first = InvoiceOf(1, kBillSunday);
  const int32_t second = InvoiceOf(1, kBillNextSunday);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);

  TInvHistItemList history;
  Gateway().GetInvHistItems(first, history);
  std::map<int32_t, int> kinds;
  for (const TInvHistItem* item : history) {
    ++kinds[item->Kind];
  }
  // Seven items: the opening balance, two weekly charges, and one each of payment, adjustment,
  // deposit and release. The deposit appears twice, once when paid and once when released.
  EXPECT_EQ(kinds, (std::map<int32_t, int>{{1, 1}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
  EXPECT_EQ(history[0]->Kind, 1);
  // No invoice precedes this one, so it opens at zero.
  EXPECT_EQ(history[0]->Amount, Currency());
  EXPECT_EQ(RunningBalance(history), CloseBal(first));
  // Without this flag the loop would pass even if child 10, the only one with an enrolment ID and
  // assessment, had no charge.
  bool sawEnrolment = false;
  for (const TInvHistItem* item : history) {
    if (const auto* w = dynamic_cast<const TWklyChgItem*>(item)) {
      EXPECT_EQ(w->WeekEnd, kBillSunday);
      EXPECT_EQ(w->ChildText1, "LDC");
      EXPECT_EQ(w->ChildText2, w->ChildID == 10 ? "EN-10" : "");
      EXPECT_EQ(w->ChargeKind, 1);
      EXPECT_GT(w->Days, 0);
      // The assessed child's percentage column: its CCB percentage times
      // the loading of its CCB hours; nothing for the child without one.
      if (w->ChildID == 10) {
        EXPECT_GT(w->CCBHrs, 0.0f);
        EXPECT_FLOAT_EQ(w->CCBPct, 85.0f);
        // PctFactor2 holds the loading alone as a percentage, so a loading of 1 reads as 100,
        // while the assessed 85 stays in CCBPct. The 4 is the care type of the inserted
        // assessment.
        EXPECT_FLOAT_EQ(w->PctFactor2, CCBLoading(4, w->CCBHrs) * 100.0f);
        EXPECT_FLOAT_EQ(w->PctFactor3, w->PctFactor2);
      } else {
        EXPECT_EQ(w->CCBPct, 0.0f);
        EXPECT_EQ(w->PctFactor2, 0.0f);
        EXPECT_EQ(w->CCBHrs, 0.0f);
      }
      EXPECT_GT(w->ChgHrs, 0.0f) << "the hours charged, with or without CCB";
      sawEnrolment |= w->ChildID == 10;
    } else if (const auto* p = dynamic_cast<const TPaymtItem*>(item)) {
      EXPECT_EQ(p->DatePaid, kBillMonday);
      // These are the Mode values inserted above: 5 for the ordinary payment, 1 for the deposit.
      EXPECT_EQ(p->PaymentMethod, item->Kind == 3 ? 5 : 1);
    } else if (const auto* a = dynamic_cast<const TAdjmtItem*>(item)) {
      EXPECT_EQ(a->Description, "Late pick-up");
    } else if (const auto* r = dynamic_cast<const TReleaseItem*>(item)) {
      EXPECT_EQ(r->ReleaseDate, kBillMonday);
      EXPECT_EQ(r->Amount, Currency::FromInt(25));
    }
  }
  EXPECT_TRUE(sawEnrolment);

  TInvHistItemList next;
  Gateway().GetInvHistItems(second, next);
  // Stops the test before next[0] is read from a short list, and demands at least one charge after
  // the opening balance.
  ASSERT_GE(next.Count(), 2);
  EXPECT_EQ(next[0]->Kind, 1);
  EXPECT_EQ(next[0]->Amount, CloseBal(first));
  EXPECT_EQ(RunningBalance(next), CloseBal(second));
  // The payment, deposit, release and adjustment belong to the first invoice and must not be
  // counted again here.
  for (int i = 1; i < next.Count(); ++i) {
    EXPECT_EQ(next[i]->Kind, 2);
  }

  // An unknown invoice number is a fault carrying that number, not an empty history.
  EXPECT_EQ(test::FaultOf([&] {
              TInvHistItemList none;
              Gateway().GetInvHistItems(999, none);
            }),
            Format(LoadStr(70601), 999));
}

TEST_F(InvoiceReportOpsTest, FundingsUsedAreTheChargedAndEstimatedSitesAndCareTypes) {
  Invoice(kBillSunday);
  // Family 1 books long day care (site 1, LDC 4); family 2 after school
  // care (site 1, ASC 1), charged and estimated.
  EXPECT_EQ(Gateway().GetInvFundingUsed(InvoiceOf(1, kBillSunday)), "260");
  // Site and care type share one number, site * 256 + care type: 1 * 256 + 4 = 260 for family 1,
  // and 1 * 256 + 1 = 257 here. Being charged and estimated still lists the pair once.
  EXPECT_EQ(Gateway().GetInvFundingUsed(InvoiceOf(2, kBillSunday)), "257");
  Db().ExecScript(
      "INSERT INTO Parents (ParentID, FamilyName) VALUES (9, 'Empty');"
      "INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, CloseBal, EstFees, "
      "Cancelled) VALUES (90, 9, '2026-03-09 09:00:00', 46088, 0, 0, 0);");
  // An invoice that exists but has no charges gives an empty string, whereas the unknown 999 below
  // is a fault.
  EXPECT_EQ(Gateway().GetInvFundingUsed(90), "");
  EXPECT_EQ(test::FaultOf([&] { Gateway().GetInvFundingUsed(999); }), Format(LoadStr(70601), 999));
}

TEST_F(InvoiceReportOpsTest, InvoiceMessageIsTheStoredTextOfItsCloseDateAndFormat) {
  // The text is stored as a compressed payload, and the gateway must return it as plain RTF.
  Db().Prepare("INSERT INTO InvoiceMessageTexts (InvMsgID, InvMessage) VALUES (1, ?)")
      .Bind(1, CompressedPayload("{\\rtf1 Happy holidays}"))
      .Run();
  Db().ExecScript(Format("INSERT INTO InvoiceBatchMessage VALUES (%d, 1, 1);", kBillSunday));
  EXPECT_EQ(Gateway().GetInvoiceMessage(kBillSunday, 1), "{\\rtf1 Happy holidays}");
  // A format or close date without a message gives an empty string rather than a fault.
  EXPECT_EQ(Gateway().GetInvoiceMessage(kBillSunday, 0), "");
  EXPECT_EQ(Gateway().GetInvoiceMessage(kBillNextSunday, 1), "");
}

}  // namespace
}  // namespace qb
