// The invoicing operations on the real data server through the gateway:
// the families a run walks, a run owned by its session, one family's
// charges and invoice in one transaction, and deleting invoices.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "billing_fixture.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "server/vy_data_calls.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::AddBillingFixture;
using test::FaultOf;
using test::kBillNextSunday;
using test::kBillSunday;

// Drives invoicing runs through the gateway and checks them from two sides: by the gateway's
// answers and faults, and by counting rows in the service's database, which the tests open
// directly. SetUp logs on and adds the billing fixture. A run goes from InitInvoicing, which
// returns its id, through PrepareOneInvoice family by family to CloseInvoicing. Faults are
// compared with their message texts, so a refusal for the wrong reason fails too.
class BillingOpsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    AddBillingFixture(Service().Db());
  }

  ServiceDatabase& Service() {
    if (!service_) {
      service_ = Server().Services().Open(test::kLiveService);
    }
    return *service_;
  }

  // Reads the first column of the first row as an integer, and gives 0 when there is no row.
  // Amounts are multiplied by 100 in the SQL, so a balance of 380 is compared as 38000.
  int64_t Count(const std::string& sql) {
    SqliteStatement s = Service().Db().Prepare(sql);
    return s.Step() ? s.Int(0) : 0;
  }

  // A second user's session on the same service.
  int32_t OtherSession() {
    Server().Users().SetPassword("bob", "bob's pass");
    Server().Users().SetServices("bob", {test::kLiveService});
    return GetSessionID("bob", "bob's pass");
  }

  std::unique_ptr<ServiceDatabase> service_;
};

TEST_F(BillingOpsTest, FamiliesToWalkAreAllOrTheUncharged) {
  EXPECT_EQ(CallVyData(Gateway(), VyDataOps().GetAllParents), "1..3");
  // Family 3 has no bookings and drops out. A week earlier the close date is Sunday 1 March,
  // before the first booking, so the list is empty.
  EXPECT_EQ(CallVyData(Gateway(), VyDataOps().GetUnchargedParents, kBillSunday), "1..2");
  EXPECT_EQ(CallVyData(Gateway(), VyDataOps().GetUnchargedParents, kBillSunday - 7), "");

  const std::string run = Gateway().InitInvoicing(kBillSunday);
  // With the last argument false the family is charged but not invoiced: the call returns false,
  // yet family 1 leaves the uncharged list.
  EXPECT_FALSE(Gateway().PrepareOneInvoice(run, 1, kBillSunday, true, false, false));
  Gateway().CloseInvoicing(run);
  TIntegerList after;
  Gateway().GetUnchargedParents(kBillSunday, after);
  ASSERT_EQ(after.Count(), 1);
  EXPECT_EQ(after[0], 2);
  EXPECT_EQ(Count("SELECT Count(*) FROM Invoices"), 0);
}

TEST_F(BillingOpsTest, RunsCloseOnSundaysAndBelongToTheirSession) {
  EXPECT_EQ(FaultOf([&] { Gateway().InitInvoicing(kBillSunday - 1); }),
            Format(LoadStr(70605), DayNoToText(kBillSunday - 1)));
  EXPECT_EQ(FaultOf([&] { Gateway().InitInvoicing(0); }), Format(LoadStr(70605), DayNoToText(0)));

  const std::string run = Gateway().InitInvoicing(kBillSunday);
  // A run keeps the close date it was opened with. Another Sunday, here 15 March against 8 March,
  // is refused with both dates in the message.
  EXPECT_EQ(
      FaultOf([&] { Gateway().PrepareOneInvoice(run, 1, kBillNextSunday, true, false, true); }),
      Format(LoadStr(70606), DayNoToText(kBillNextSunday), DayNoToText(kBillSunday)));
  // An unknown id, another session's run and a closed run are all refused with this same message.
  EXPECT_EQ(
      FaultOf([&] { Gateway().PrepareOneInvoice("INV-guess", 1, kBillSunday, true, false, true); }),
      LoadStr(70600));

  const int32_t mine = Gateway().SessionID();
  Gateway().SetSessionID(OtherSession());
  EXPECT_EQ(FaultOf([&] { Gateway().PrepareOneInvoice(run, 1, kBillSunday, true, false, true); }),
            LoadStr(70600));
  EXPECT_EQ(FaultOf([&] { Gateway().CloseInvoicing(run); }), LoadStr(70600));
  Gateway().SetSessionID(mine);
  EXPECT_EQ(Count("SELECT Count(*) FROM AttendanceRecords"), 0);

  EXPECT_TRUE(Gateway().PrepareOneInvoice(run, 1, kBillSunday, true, false, true));
  Gateway().CloseInvoicing(run);
  // Closing a run a second time is accepted from its own session, though closing it from another
  // session was a fault.
  Gateway().CloseInvoicing(run);
  EXPECT_EQ(FaultOf([&] { Gateway().PrepareOneInvoice(run, 2, kBillSunday, true, false, true); }),
            LoadStr(70600));
}

TEST_F(BillingOpsTest, AKilledClientLeavesWholeFamiliesAndTheNextRunFinishes) {
  const std::string first = Gateway().InitInvoicing(kBillSunday);
  EXPECT_TRUE(Gateway().PrepareOneInvoice(first, 1, kBillSunday, false, false, true));
  Gateway().CloseSessionID();
  LogOn();
  EXPECT_EQ(
      FaultOf([&] { Gateway().PrepareOneInvoice(first, 2, kBillSunday, false, false, true); }),
      LoadStr(70600));

  const std::string second = Gateway().InitInvoicing(kBillSunday);
  TIntegerList all;
  Gateway().GetAllParents(all);
  int made = 0;
  // Walks all three families again. Family 1 already has its invoice for this date and family 3
  // has nothing to charge, so just family 2 adds to the count.
  for (int i = 0; i < all.Count(); ++i) {
    made += Gateway().PrepareOneInvoice(second, all[i], kBillSunday, false, false, true) ? 1 : 0;
  }
  Gateway().CloseInvoicing(second);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Count("SELECT Count(*) FROM (SELECT ParentID FROM Invoices GROUP BY ParentID, "
                  "CloseDate HAVING Count(*) > 1)"),
            0);
  EXPECT_EQ(Count("SELECT Count(*) FROM Invoices"), 2);
  EXPECT_EQ(Count("SELECT Count(*) FROM WeeklyCharges"), 3);
}

TEST_F(BillingOpsTest, AFaultMidFamilyLeavesTheFamilyUntouched) {
  // The trigger fails the write for Ben, the second child of family 1, so whatever the transaction
  // wrote before it must be rolled back.
  Service().Db().ExecScript(
      "CREATE TRIGGER Injected BEFORE INSERT ON WeeklyCharges WHEN NEW.ChildID = 11 BEGIN SELECT "
      "RAISE(ABORT, 'injected fault'); END;");
  const std::string run = Gateway().InitInvoicing(kBillSunday);
  EXPECT_NE(FaultOf([&] {
              Gateway().PrepareOneInvoice(run, 1, kBillSunday, false, false, true);
            }).find("injected fault"),
            std::string::npos);
  for (const char* table :
       {"AttendanceRecords", "BookingCharges", "Charges", "WeeklyCharges", "Invoices"}) {
    EXPECT_EQ(Count(std::string("SELECT Count(*) FROM ") + table), 0) << table;
  }
  Service().Db().ExecScript("DROP TRIGGER Injected;");
  EXPECT_TRUE(Gateway().PrepareOneInvoice(run, 1, kBillSunday, false, false, true));
  Gateway().CloseInvoicing(run);
  EXPECT_EQ(Count("SELECT Count(*) FROM AttendanceRecords"), 2);
}

TEST_F(BillingOpsTest, OnlyTheFamilysLatestLiveInvoiceIsDeleted) {
  const std::string first = Gateway().InitInvoicing(kBillSunday);
  ASSERT_TRUE(Gateway().PrepareOneInvoice(first, 1, kBillSunday, false, false, true));
  Gateway().CloseInvoicing(first);
  const std::string second = Gateway().InitInvoicing(kBillNextSunday);
  ASSERT_TRUE(Gateway().PrepareOneInvoice(second, 1, kBillNextSunday, false, false, true));
  Gateway().CloseInvoicing(second);
  // Amy: Monday alone 100, Tuesday beside Ben 90, absent Wednesday 100;
  // Ben 90; Amy's Monday of the next week estimated at 100.
  EXPECT_EQ(Count("SELECT CloseBal * 100 FROM Invoices WHERE InvoiceNo = 1"), 38000);
  // The estimate stays out of the balance: 100 + 90 + 100 + 90 gives the 380 above, without the
  // 100 for 9 March.
  EXPECT_EQ(Count("SELECT EstFees * 100 FROM Invoices WHERE InvoiceNo = 1"), 10000);
  // Invoice 2 carries the 380 forward and adds the 100 for 9 March.
  EXPECT_EQ(Count("SELECT CloseBal * 100 FROM Invoices WHERE InvoiceNo = 2"), 48000);
  // The zero counts after the deletions prove something only if these rows existed first.
  ASSERT_GT(Count("SELECT Count(*) FROM UnresolvedAttendances WHERE InvoiceNo = 1"), 0);
  ASSERT_GT(Count("SELECT Count(*) FROM AbsencesUsed WHERE InvoiceNo = 1"), 0);

  EXPECT_EQ(FaultOf([&] { Gateway().DeleteInvoice(1); }), LoadStr(70603));
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteInvoice(9); }), Format(LoadStr(70601), 9));
  Gateway().DeleteInvoice(2);
  // A deleted invoice is still known by its number, so deleting it again gives another message
  // than the unused number 9.
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteInvoice(2); }), Format(LoadStr(70602), 2));
  Gateway().DeleteInvoice(1);
  EXPECT_EQ(Count("SELECT Count(*) FROM UnresolvedAttendances"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM AbsencesUsed"), 0);
  EXPECT_EQ(Count("SELECT Count(*) FROM BookingCharges WHERE AttRecNo > 1000000000"), 0);
  // Deleting invoices leaves the charges in place: Amy and Ben for the first week, Amy for the
  // second.
  EXPECT_EQ(Count("SELECT Count(*) FROM WeeklyCharges WHERE ParentID = 1"), 3);
  EXPECT_EQ(Count("SELECT Count(*) FROM Invoices WHERE Cancelled = 0"), 0);
}

}  // namespace
}  // namespace qb
