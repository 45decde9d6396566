// The invoicing and receipting runs' progress form against a scripted
// server: the calls it makes, what it shows while the families are
// invoiced, cancelling, and how the run's end reaches the window that
// started it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "billing/ui/progress_bar_form.h"
#include "platform/soap/envelope_writer.h"
#include "platform/ui/window_messages.h"
#include "server/contracts/vy_data_server.h"
#include "server/gateway_fixture.h"
#include "shell/message_window.h"
#include "support/event_loop.h"

namespace qb {
namespace {

// Runs the progress form against a server whose replies come from Answer(), which also records
// what the form asked for. The run makes its calls off the test's thread, so the script's state is
// guarded by a mutex, and a PrepareOneInvoice call can be held there while the test looks at the
// form or closes it. A test sets up the script, starts a run, waits for the message posted to the
// notify window and then compares the calls, the count and the error text.
const auto& V() {
  return contracts::IVyDataServer::Get();
}

constexpr int32_t kCloseDate = 45164;

// A scripted server for one run: the families it lists, the families whose
// invoice it refuses or makes nothing for, faults of whole operations, and
// PrepareOneInvoice calls beyond a limit held until the limit is raised.
class ProgressFormTest : public ::testing::Test {
 protected:
  ProgressFormTest()
      : fixture_([this](const test::SoapCall& call, const soap::Request& request) {
          return Answer(call.operation, request);
        }) {
    fixture_.LogOn();
  }
  // Lifts the limit so that a call still held can return; otherwise its thread would wait on while
  // the fixture is being destroyed.
  ~ProgressFormTest() override { Allow(-1); }

  // The lock is held for the whole reply, apart from the wait for a held invoice. Faults are
  // looked up before anything is recorded, so an operation that faults here leaves no trace in
  // listed_ or closed_.
  std::string Answer(const std::string& op, const soap::Request& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (const auto fault = faults_.find(op); fault != faults_.end()) {
      return soap::WriteFault(fault->second);
    }
    if (op == "InitInvoicing") {
      return V().InitInvoicing.WriteReply("RUN-7");
    }
    if (op == "GetAllParents" || op == "GetUnchargedParents") {
      // Tells the tests which of the two lists the run asked for: all families when invoices are
      // prepared, the uncharged ones otherwise.
      listed_ = op;
      return op == "GetAllParents" ? V().GetAllParents.WriteReply(parents_)
                                   : V().GetUnchargedParents.WriteReply(parents_);
    }
    if (op == "PrepareOneInvoice") {
      const auto [token, parentID, closeDate, overrideInterval, doReminder, prepareInv] =
          V().PrepareOneInvoice.ReadArguments(request);
      // Recorded before the hold and before a refusal, so a family that is held or fails is among
      // the prepared ones too.
      prepared_.push_back(parentID);
      const int call = static_cast<int>(prepared_.size());
      ++waiting_;
      changed_.notify_all();
      // The call's own number is compared with the limit. With a limit of 0 the first call waits
      // here, and raising it to 1 frees that call but holds the second. Waiting releases the
      // mutex, so Allow and Prepared can get in.
      changed_.wait(lock, [&] { return limit_ < 0 || call <= limit_; });
      --waiting_;
      if (parentID == failing_) {
        return soap::WriteFault("Family " + std::to_string(parentID) + " cannot be invoiced");
      }
      // The three flags are written as digits without spaces: override on, reminder off and
      // invoices on give "101".
      lastArgs_ = token + " " + std::to_string(closeDate) + " " + std::to_string(overrideInterval) +
                  std::to_string(doReminder) + std::to_string(prepareInv);
      // False tells the form that there was nothing to invoice for this family, which is not a
      // failure.
      return V().PrepareOneInvoice.WriteReply(nothingFor_.count(parentID) == 0);
    }
    if (op == "CloseInvoicing") {
      const auto [token] = V().CloseInvoicing.ReadArguments(request);
      closed_.push_back(token);
      return V().CloseInvoicing.WriteReply({});
    }
    if (op == "InitReceipting") {
      return V().InitReceipting.WriteReply("RCT-3");
    }
    if (op == "GetPaymentCount") {
      return V().GetPaymentCount.WriteReply(payments_);
    }
    if (op == "ReceiptPayment") {
      const auto [token, paymentNo] = V().ReceiptPayment.ReadArguments(request);
      // Payment numbers go into the same list as family numbers, so Prepared serves both kinds of
      // run.
      prepared_.push_back(paymentNo);
      return V().ReceiptPayment.WriteReply({});
    }
    if (op == "CloseReceipting") {
      const auto [token] = V().CloseReceipting.ReadArguments(request);
      closed_.push_back(token);
      return V().CloseReceipting.WriteReply({});
    }
    // A call the script does not know becomes a fault, so it shows up as a failed run instead of
    // passing unnoticed.
    return soap::WriteFault("Unexpected " + op);
  }

  // PrepareOneInvoice calls answered in all; -1: no limit.
  void Allow(int calls) {
    std::lock_guard<std::mutex> lock(mutex_);
    limit_ = calls;
    changed_.notify_all();
  }
  // A call waits beyond the limit.
  bool WaitHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A waiting call alone proves nothing, as one just freed may not have woken yet. After
    // Allow(1) the first call can still be counted in waiting_, but one prepared family is not
    // more than 1, so this holds on until the second call has arrived.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      return waiting_ > 0 && static_cast<int>(prepared_.size()) > limit_;
    });
  }
  std::vector<int32_t> Prepared() {
    // Copied under the lock because the run may still be adding families.
    std::lock_guard<std::mutex> lock(mutex_);
    return prepared_;
  }

  // A form as the batches page makes it, started; false when no end
  // message arrived.
  bool RunToEnd(bool prepareInv = true) {
    Start(prepareInv);
    return WaitForEnd();
  }
  void Start(bool prepareInv = true) {
    // A new form for each start; the one before is destroyed. The window to notify is set before
    // the run begins, so that even a very short run can report its end.
    form_ = std::make_unique<TProgressBarForm>(nullptr, fixture_.Gateway());
    form_->NotifyWnd = WindowHandle(&notify_);
    form_->show();
    form_->StartInvoicing(kCloseDate, true, false, prepareInv);
  }
  bool WaitForEnd() {
    // Any message already in the list ends the wait at once, so a test with several runs has to
    // empty the list before each.
    return RunLoopUntil([&] { return !notify_.Messages.empty(); }, 10000);
  }
  // The first message to the starting window, with its WParam.
  std::pair<unsigned, WPARAM> EndMessage() const {
    // Without a message the parameter is 9, which matches neither the 1 of a success nor the 0 of
    // a failure.
    return notify_.Messages.empty() ? std::make_pair(0u, WPARAM(9))
                                    : std::make_pair(notify_.Messages[0], notify_.WParams[0]);
  }

  // Guards the script's state below. The tests read listed_, lastArgs_ and closed_ without it,
  // which works because they do so only when no run is under way any more.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string parents_ = "1..3";
  int32_t payments_ = 7;
  std::set<int32_t> nothingFor_;
  int32_t failing_ = 0;
  std::map<std::string, std::string> faults_;
  int limit_ = -1;
  int waiting_ = 0;
  std::string listed_;
  std::vector<int32_t> prepared_;
  std::string lastArgs_;
  std::vector<std::string> closed_;

  test::GatewayFixture fixture_;
  test::TMessageWindow notify_;
  // Declared last so that it is destroyed first, while its gateway and the window it notifies
  // still exist.
  std::unique_ptr<TProgressBarForm> form_;
};

const std::pair<unsigned, WPARAM> kSucceeded{WM_INVOICINGDONE, 1};
const std::pair<unsigned, WPARAM> kFailed{WM_INVOICINGDONE, 0};

TEST_F(ProgressFormTest, ThreeFamiliesShowThirdsAndTheBarMovesOnlyAtAHundred) {
  nothingFor_ = {2};
  // Set before the start so that the first family is held and the initial text can still be read.
  Allow(0);
  Start();
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Preparing Invoices ..."));
  EXPECT_EQ(form_->lblProgressStatus->text(), QStringLiteral("Initialising ..."));
  std::vector<int> barValues;
  // Connected after the start, so only changes made during the run are collected.
  QObject::connect(form_->ProgressBar1, &QProgressBar::valueChanged,
                   [&](int value) { barValues.push_back(value); });
  QLabel* label = form_->lblProgressStatus;
  // Frees one family at a time. One of three rounds to 33 and two of three to 67; the label shows
  // each step, the bar none of them.
  for (int done = 1; done <= 2; ++done) {
    ASSERT_TRUE(WaitHeld());
    Allow(done);
    const QString expected = QString::fromLatin1(done == 1 ? "33% Complete" : "67% Complete");
    EXPECT_TRUE(RunLoopUntil([&] { return label->text() == expected; })) << done;
  }
  EXPECT_TRUE(barValues.empty());
  Allow(-1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(RunLoopUntil([&] { return label->text() == "100% Complete"; }));
  EXPECT_EQ(barValues, std::vector<int>{100});
  EXPECT_EQ(EndMessage(), kSucceeded);
  // Three families less number 2, for which nothing was made.
  EXPECT_EQ(form_->Count, 2) << "a family with nothing to invoice does not count";
  EXPECT_FALSE(form_->Cancelled);
  EXPECT_EQ(Prepared(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(listed_, "GetAllParents");
  EXPECT_EQ(lastArgs_, "RUN-7 45164 101");
  EXPECT_EQ(closed_, std::vector<std::string>{"RUN-7"});
}

TEST_F(ProgressFormTest, EmptyListClosesTheRunAsASuccessOfNone) {
  // An empty list is no error: no family is asked for, yet the run that was opened must still be
  // closed on the server.
  parents_ = "";
  ASSERT_TRUE(RunToEnd(false));
  EXPECT_EQ(EndMessage(), kSucceeded);
  EXPECT_EQ(form_->Count, 0);
  EXPECT_TRUE(Prepared().empty());
  EXPECT_EQ(listed_, "GetUnchargedParents");
  EXPECT_EQ(closed_, std::vector<std::string>{"RUN-7"});
}

TEST_F(ProgressFormTest, CloseBoxCancelsAfterTheFamilyUnderWay) {
  parents_ = "1..10";
  // Three families are answered and the fourth is held, so the form is closed in the middle of a
  // call.
  Allow(3);
  Start();
  ASSERT_TRUE(WaitHeld());
  form_->close();
  EXPECT_TRUE(form_->isVisible()) << "the run's end still has to be reported";
  Allow(-1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(EndMessage(), kSucceeded);
  EXPECT_TRUE(form_->Cancelled);
  // The fourth family is finished and counted, while families 5 to 10 are never asked for. The end
  // message is that of a success; only Cancelled tells the difference.
  EXPECT_EQ(form_->Count, 4);
  EXPECT_EQ(Prepared(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(closed_, std::vector<std::string>{"RUN-7"});
}

TEST_F(ProgressFormTest, AFailureInTheLoopOrAtTheCloseIsReportedWithItsText) {
  // Each case breaks the run at another point. The refused family 2 is in the list of prepared
  // ones but stops the run before 3, while a fault at the close comes after all three.
  const struct {
    const char* name;
    int32_t failing;
    const char* faultOp;
    const char* error;
    std::vector<int32_t> prepared;
  } cases[] = {
      {"family", 2, "", "Family 2 cannot be invoiced", {1, 2}},
      {"list", 0, "GetAllParents", "no list", {}},
      {"close", 0, "CloseInvoicing", "the run is gone", {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture serves all the cases, and a message left from the last one would end the next
    // wait at once.
    notify_.Messages.clear();
    notify_.WParams.clear();
    prepared_.clear();
    closed_.clear();
    failing_ = c.failing;
    faults_.clear();
    if (*c.faultOp) {
      faults_[c.faultOp] = c.error;
    }
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(EndMessage(), kFailed);
    EXPECT_EQ(form_->ErrorText, c.error);
    EXPECT_EQ(Prepared(), c.prepared);
    // In the close case the script faults before it records the token, so closed_ cannot show that
    // the call was made.
    if (std::string(c.faultOp) != "CloseInvoicing") {
      EXPECT_EQ(closed_, std::vector<std::string>{"RUN-7"}) << "the run is closed after a failure";
    }
  }
}

TEST_F(ProgressFormTest, AReceiptingRunReceiptsEachPaymentByNumberAndReportsTheClose) {
  // The first round has no fault, the second faults only the close, after all the payments have
  // been receipted.
  for (const char* closeFault : {"", "the run is gone"}) {
    SCOPED_TRACE(closeFault);
    notify_.Messages.clear();
    notify_.WParams.clear();
    prepared_.clear();
    closed_.clear();
    faults_.clear();
    if (*closeFault) {
      faults_["CloseReceipting"] = closeFault;
    }
    form_ = std::make_unique<TProgressBarForm>(nullptr, fixture_.Gateway());
    form_->NotifyWnd = WindowHandle(&notify_);
    form_->StartReceipting(0);
    ASSERT_TRUE(WaitForEnd());
    // A count of 7 gives the numbers 0 to 6, as payments are addressed from zero.
    EXPECT_EQ(Prepared(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    if (*closeFault) {
      EXPECT_EQ(EndMessage(), std::make_pair(WM_RECEIPTINGDONE, WPARAM(0)));
      EXPECT_EQ(form_->ErrorText, closeFault);
    } else {
      EXPECT_EQ(EndMessage(), std::make_pair(WM_RECEIPTINGDONE, WPARAM(1)));
      EXPECT_EQ(form_->Count, 7);
      EXPECT_EQ(closed_, std::vector<std::string>{"RCT-3"});
    }
  }
}

TEST_F(ProgressFormTest, AFailedStartRaisesToTheCallerAndPostsNothing) {
  faults_["InitInvoicing"] = "Close date must be a Sunday";
  TProgressBarForm form(nullptr, fixture_.Gateway());
  form.NotifyWnd = WindowHandle(&notify_);
  // The run is opened within the call itself, so the fault reaches the caller as an exception
  // before a thread exists.
  EXPECT_THROW(form.StartInvoicing(kCloseDate, false, false, true), std::exception);
  EXPECT_EQ(form.InvoicingThread, nullptr);
  // Posted messages arrive only through the event loop, so it runs for a moment before their
  // absence means anything.
  RunLoopFor(50);
  EXPECT_TRUE(notify_.Messages.empty());
  EXPECT_TRUE(closed_.empty());
}

TEST_F(ProgressFormTest, AFormWhoseCallerHasGoneFreesItselfOnceTheRunIsClosed) {
  auto caller = std::make_unique<test::TMessageWindow>();
  // Created without a parent or an owner because it has to delete itself; the QPointer turns null
  // when it does.
  QPointer<TProgressBarForm> form = new TProgressBarForm(nullptr, fixture_.Gateway());
  form->NotifyWnd = WindowHandle(caller.get());
  Allow(0);
  form->StartInvoicing(kCloseDate, false, false, true);
  // The held call makes sure that the caller disappears while the run is under way.
  ASSERT_TRUE(WaitHeld());
  caller.reset();
  Allow(-1);
  EXPECT_TRUE(RunLoopUntil([&] { return form.isNull(); }, 10000));
  // Freeing itself must not cut the run short: the server's run is closed first.
  EXPECT_EQ(closed_, std::vector<std::string>{"RUN-7"});
}

}  // namespace
}  // namespace qb
