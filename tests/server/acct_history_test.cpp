/*
 * Checks how account history travels from packed bytes to a finished statement. Records are built
 * by hand, compressed and decoded into typed items, which are then put in order and given running
 * balances. The last two tests run the same work on a thread object: one through a gateway with a
 * scripted server, the other with a loader that is held up while the thread is stopped. A list
 * passes from the thread to its taker once, and not at all after a failure or a stop.
 */
#include "server/acct_history.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "dataserver/payload.h"
#include "gateway_fixture.h"
#include "packed_record.h"
#include "server/contracts/vy_data_server.h"

namespace qb {
namespace {

using namespace AcctHist;
using test::PackedRecord;

Currency Money(double amount) {
  return Currency::FromDouble(amount);
}

// Every record is 96 bytes: amount at 0, description at 8, entry time at 64 and kind at 68. The
// bytes from 72 on mean different things for different kinds, so the tests chain further setters
// onto the returned record.
PackedRecord AcctRecord(int32_t kind, int32_t entryLT, double amount,
                        const std::string& description = "") {
  PackedRecord r(96);
  r.Curr(0, Money(amount)).ShortStr(8, description).Int32(64, entryLT).Int32(68, kind);
  return r;
}

// Owns the items of a list that does not own them.
struct OwnedList {
  TAcctHistoryList list;
  // The destructor body runs before the member is destroyed, so the list already owns its items
  // when its own destructor frees them.
  ~OwnedList() { list.SetOwnsObjects(true); }
};

void Load(const std::string& bytes, TAcctHistoryList& list) {
  AddAcctHistRecords(CompressedPayload(bytes), list);
}

// The text "ignored" is put into records whose kind has no description, to show that the reader
// leaves it out and does not merely find it empty.
TEST(AcctHistoryTest, EachKindReadsItsOwnFields) {
  std::string bytes;
  bytes += AcctRecord(0, 100, 250.5, "ignored").Bytes();
  bytes += AcctRecord(1, 200, 40, "Amy Smith")
               .Int32(72, 7)
               .Int32(76, 3)
               .Int32(80, 4)
               .Int32(84, 45000)
               .Int32(88, 9)
               .Int32(92, 2)
               .Bytes();
  // The description arrives in a single-byte code page, where \xe9 is an e with an acute accent.
  // The item holds it as UTF-8, the two bytes c3 a9 checked below.
  bytes += AcctRecord(3, 300, 30, "Cash \xe9").Int32(72, 45010).Byte(76, 2).Bytes();
  bytes += AcctRecord(4, 400, 0.05, "ignored").Int32(72, 45007).Int32(76, 812).Byte(80, 1).Bytes();
  bytes += AcctRecord(5, 500, -12, "Discount").Bytes();
  bytes += AcctRecord(8, 550, 99).Bytes();  // unknown kind: skipped
  bytes += AcctRecord(7, 600, 20, "ignored").Bytes();
  OwnedList owned;
  Load(bytes, owned.list);
  TAcctHistoryList& list = owned.list;
  // Seven records go in and six items come out. Kind 8 leaves no gap, so the kind 7 record behind
  // it is found at index 5.
  ASSERT_EQ(list.Count(), 6);

  // An opening balance keeps its money in Balance, and Amount stays zero.
  EXPECT_EQ(list[0]->Kind, akBalance);
  EXPECT_EQ(list[0]->Balance, Money(250.5));
  EXPECT_EQ(list[0]->Amount, Currency());
  EXPECT_EQ(list[0]->Description, "");

  // The cast checks that the reader made the class belonging to the kind, which a look at Kind
  // alone would not show.
  auto* w = dynamic_cast<TWeeklyChgsItem*>(list[1]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Amount, Money(40));
  EXPECT_EQ(w->Description, "Amy Smith");
  EXPECT_EQ(w->Value72, 7);
  EXPECT_EQ(w->LocationID, 3);
  EXPECT_EQ(w->CareType, 4);
  EXPECT_EQ(w->WeekEnd, 45000);
  EXPECT_EQ(w->Value88, 9);
  EXPECT_EQ(w->ChargeKind, 2);

  auto* p = dynamic_cast<TPaymtItem*>(list[2]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Description, "Cash \xc3\xa9");
  EXPECT_EQ(p->DatePaid, 45010);
  EXPECT_EQ(p->PaymentMethod, 2);

  auto* inv = dynamic_cast<TInvoiceItem*>(list[3]);
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv->Amount, Money(0.05));
  EXPECT_EQ(inv->Description, "");
  EXPECT_EQ(inv->CloseDate, 45007);
  EXPECT_EQ(inv->InvoiceNo, 812);
  EXPECT_TRUE(inv->NoBalanceEffect);

  EXPECT_NE(dynamic_cast<TAdjmtItem*>(list[4]), nullptr);
  EXPECT_EQ(list[4]->Description, "Discount");
  EXPECT_NE(dynamic_cast<TReleasedDeposit*>(list[5]), nullptr);
  EXPECT_EQ(list[5]->Description, "");
  EXPECT_EQ(list[5]->EntryLT, 600);
}

TEST(AcctHistoryTest, ACutRecordFailsTheLoad) {
  OwnedList owned;
  // One whole record followed by 95 bytes, a single byte short of a second. The load throws at the
  // cut, but the item read before it stays in the list.
  const std::string bytes = AcctRecord(3, 1, 1).Bytes() + std::string(95, '\0');
  EXPECT_THROW(Load(bytes, owned.list), EReadError);
  EXPECT_EQ(owned.list.Count(), 1);
}

TEST(AcctHistoryTest, OrderAndRunningBalances) {
  std::string bytes;
  // Sent out of order on purpose.
  bytes += AcctRecord(2, 50, 15, "est").Int32(84, 45014).Bytes();
  // Fees b comes before fees a in the bytes and shares its time, kind and week, so LocationID 2
  // against 1 is what has to turn them round.
  bytes += AcctRecord(1, 50, 25, "fees b").Int32(84, 45007).Int32(76, 2).Bytes();
  bytes += AcctRecord(1, 50, 10, "fees a").Int32(84, 45007).Int32(76, 1).Bytes();
  bytes += AcctRecord(3, 50, 30, "payment").Bytes();
  bytes += AcctRecord(0, 10, 100).Bytes();
  bytes += AcctRecord(4, 60, 5).Int32(76, 1).Byte(80, 1).Bytes();
  bytes += AcctRecord(4, 70, 0.25).Int32(76, 2).Bytes();
  bytes += AcctRecord(6, 80, 40, "not counted").Bytes();
  bytes += AcctRecord(7, 90, 20).Bytes();
  bytes += AcctRecord(5, 95, -3).Bytes();
  OwnedList owned;
  Load(bytes, owned.list);
  TAcctHistoryList& list = owned.list;
  list.ComputeBalances();
  ASSERT_EQ(list.Count(), 10);

  struct Expected {
    int32_t kind;
    const char* description;
    double balance;
  };
  // The sums run 100 - 30 = 70, + 10 = 80, + 25 = 105, + 15 = 120. The flagged invoice of 5
  // changes nothing, the next adds 0.25, kind 6 is passed over, then 120.25 - 20 = 100.25 and
  // 100.25 - 3 = 97.25.
  const Expected expected[] = {
      {0, "", 100},        // opening balance
      {3, "payment", 70},  // the payment before the fees of its moment
      {1, "fees a", 80},   // by WeekEnd, then LocationID
      {1, "fees b", 105},
      {2, "est", 120},
      {4, "", 120},     // invoice without effect on the balance
      {4, "", 120.25},  // invoice rounding added
      {6, "not counted", 120.25},
      {7, "", 100.25},  // released deposit subtracted
      {5, "", 97.25},   // adjustment added
  };
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]->Kind, expected[i].kind);
    EXPECT_EQ(list[i]->Description, expected[i].description);
    EXPECT_EQ(list[i]->Balance, Money(expected[i].balance));
  }
}

// At one moment payments and adjustments rank equal and come first, an opening balance follows,
// and weekly fees come last. The order matters because the balance shown on a line depends on the
// lines above it.
TEST(AcctHistoryTest, CompareItemsAtTheSameMoment) {
  TWeeklyChgsItem fees;
  fees.Kind = akWeeklyFees;
  fees.EntryLT = 5;
  TPaymtItem payment;
  payment.Kind = akPayment;
  payment.EntryLT = 5;
  TAdjmtItem adjustment;
  adjustment.Kind = akAdjustment;
  adjustment.EntryLT = 5;
  TAcctBalHistory balance;
  balance.EntryLT = 5;
  EXPECT_GT(TAcctHistoryList::CompareItems(&fees, &payment), 0);
  EXPECT_LT(TAcctHistoryList::CompareItems(&payment, &fees), 0);
  EXPECT_EQ(TAcctHistoryList::CompareItems(&payment, &adjustment), 0);
  EXPECT_LT(TAcctHistoryList::CompareItems(&balance, &fees), 0);
  EXPECT_GT(TAcctHistoryList::CompareItems(&balance, &payment), 0);
  TWeeklyChgsItem other = fees;
  // The two fees now differ in Value88 alone, which shows that it still decides when the other
  // fields are equal.
  other.Value88 = 1;
  EXPECT_LT(TAcctHistoryList::CompareItems(&fees, &other), 0);
  other = fees;
  // An earlier entry time outweighs the week: other has the later WeekEnd, yet it sorts before
  // fees.
  other.EntryLT = 4;
  other.WeekEnd = 99;
  EXPECT_GT(TAcctHistoryList::CompareItems(&fees, &other), 0);
}

// Runs the load on a worker, as the page does, and waits for it to return.
void RunOnWorker(TAcctHistThread& load) {
  std::thread worker([&load] { load.Execute(); });
  // The join makes the worker's results visible to this thread, so the tests can read them
  // afterwards without a lock.
  worker.join();
}

TEST(AcctHistThreadTest, LoadsThroughTheGatewayAndHandsTheListOver) {
  // Atomic because the test changes it while the handler that reads it may run on another thread.
  std::atomic<bool> fail{false};
  test::GatewayFixture f([&](const test::SoapCall& c, const soap::Request& r) -> std::string {
    const auto& op = contracts::IVyDataServer::Get().GetAcctHistory;
    if (c.operation != "GetAcctHistory") {
      throw std::runtime_error("Unexpected " + c.operation);
    }
    if (fail) {
      throw std::runtime_error("Login As another user");
    }
    const int32_t parentID = std::get<0>(op.ReadArguments(r));
    // The parent's number serves as the opening balance, so the reply proves that the argument
    // arrived. The payment is sent ahead of the balance to make the load sort: 120 comes first,
    // then 120 - 30 = 90.
    const std::string bytes = AcctRecord(3, 20, 30).Bytes() + AcctRecord(0, 10, parentID).Bytes();
    return op.WriteReply(CompressedPayload(bytes));
  });
  f.LogOn();
  TVyDataModule& gw = f.Gateway();
  const auto loader = [&gw](int32_t parentID, TAcctHistoryList& list) {
    gw.GetAcctHistory(parentID, list);
  };

  TAcctHistThread thread(120, loader);
  RunOnWorker(thread);
  EXPECT_FALSE(thread.Failed());
  // The list now belongs to the test and owns its items, so no OwnedList is needed. Taking it
  // empties the thread, and a second call gives null.
  std::unique_ptr<TAcctHistoryList> list = thread.TakeList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->OwnsObjects());
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Items(0)->Balance, Money(120));
  EXPECT_EQ(list->Items(1)->Balance, Money(90));
  EXPECT_EQ(thread.TakeList(), nullptr);

  fail = true;
  TAcctHistThread failing(7, loader);
  // The server's error does not escape from Execute on the worker. It is kept as a message, in
  // which the server's text can still be found.
  RunOnWorker(failing);
  EXPECT_TRUE(failing.Failed());
  EXPECT_NE(failing.ErrorMessage().find("Login As"), std::string::npos);
  EXPECT_EQ(failing.TakeList(), nullptr);
}

// The two flags under one mutex fix the order: the loader is entered, the thread is stopped, and
// only then may the loader finish.
TEST(AcctHistThreadTest, AStoppedThreadDropsWhatItLoaded) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  bool entered = false;
  TAcctHistThread thread(1, [&](int32_t, TAcctHistoryList& list) {
    std::unique_lock<std::mutex> lock(m);
    entered = true;
    cv.notify_all();
    // Waiting gives up the mutex, so the test can take it to see entered and later to set release.
    cv.wait(lock, [&] { return release; });
    // An item is added even after the stop, so the null list at the end means that loaded data was
    // dropped and not that there was none.
    auto item = std::make_unique<TAcctBalHistory>();
    list.Add(item.release());
  });
  std::thread worker([&thread] { thread.Execute(); });
  {
    std::unique_lock<std::mutex> lock(m);
    // The predicate covers the case where the worker signalled before this wait began.
    cv.wait(lock, [&] { return entered; });
  }
  // Stop has to come before release is set; otherwise the loader could finish first and the list
  // would be handed over in the normal way.
  thread.Stop();
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  worker.join();
  EXPECT_TRUE(thread.Stopped());
  // A stop does not count as a failure, so a caller can tell the two apart although neither yields
  // a list.
  EXPECT_FALSE(thread.Failed());
  EXPECT_EQ(thread.TakeList(), nullptr);
}

}  // namespace
}  // namespace qb
