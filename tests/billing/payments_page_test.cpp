// The Payments page against the stand-in data server, hosted in a page
// control as the main menu hosts it and used as a user would: the batch
// box and its windows, the list with receipts and totals, the loads'
// order, add, edit and delete, closing, splitting and unclosing batches
// and the batch listing read back from a PDF.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "billing/ui/add_paymt_dlg.h"
#include "billing/ui/payments_frame.h"
#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "payments_page_host.h"
#include "platform/rtl/format.h"
#include "server/vy_data_calls.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/controls/status_bar_pro.h"
#include "shell/modal_script.h"
#include "shell/preview/preview_pdf_text.h"
#include "support/event_loop.h"
#include "support/scoped_env.h"
#include "support/service_rows_test.h"

namespace qb {
namespace {

// AddPayment stores this day as the DatePaid of its rows, so it is the date paid the tests expect
// unless a test enters another.
const int32_t kMay1 = EncodeDayNo(2026, 5, 1);
// 10 am on 1 May 2026, and what the page shows of it.
const int32_t kT0 = DayNoToLongTime(kMay1) + 36000;

// The fixture shared by the page tests. A test inserts its rows first, then calls OpenPage,
// because the page reads them while it loads. Message boxes and dialogs are answered by steps
// queued in script_, and those must be queued before the click that opens the modal. Results are
// then checked twice where it matters: in what the page shows and in what the tables hold.
class PaymentsPageTest : public test::ServiceRowsTest {
 protected:
  // Family 1 has an address and takes invoices by email, family 2 has neither, which is what the
  // Emailable check needs. No family 9 exists, so a payment by parent 9 stands for a family
  // missing from the names.
  void SetUp() override {
    ServiceRowsTest::SetUp();
    LogOn();
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, EmailInvoice, EmailAddresses) "
        "VALUES (1, 'Lee', 'Mrs J Lee', 1, 'lee@example.net'), (2, 'Ng', 'Sam Ng', 0, NULL);"
        "INSERT INTO Child (ChildID, ParentID, FirstName, Active) VALUES (10, 1, 'Amy', 1), "
        "(20, 2, 'Cal', 0);");
    host_ = std::make_unique<test::PaymentsPageHost>();
  }
  // The host goes before the base class is torn down, since its page was opened on the base's
  // Gateway() and must not outlive it. From here on page_ no longer points at a usable page.
  void TearDown() override {
    host_.reset();
    ServiceRowsTest::TearDown();
  }

  // The amount, mode and details are put into the statement as SQL text. That lets a test pass
  // "NULL" for a missing mode, but a details text has to bring its own quotes, as in "'Till'".
  void AddPayment(int parentID, int32_t lt, const char* amount, const char* mode,
                  const char* details = "NULL") {
    Run(
        Format("INSERT INTO Payments (ParentID, EntryDT, Amount, DatePaid, Mode, Details, "
               "ReceiptTo) VALUES (%d, %s, %s, %d, %s, %s, 'Payer')",
               parentID, test::StoredLongTime(lt), amount, kMay1, mode, details));
  }
  // A receipt belongs to a payment when the family and the time agree, so lt has to equal the
  // payment's entry time for the two to show on one row. The time is stored as a date while
  // recptUpTo goes in as SQL text, a plain long time or "NULL".
  void AddReceipt(int receiptNo, int parentID, int32_t lt, const char* totPaymts,
                  const char* recptUpTo = "NULL", int printed = 0, int cancelled = 0) {
    Run(Format(
        "INSERT INTO Receipts (ReceiptNo, ParentID, PaymtDate, TotPaymts, RecptUpTo, "
        "Printed, Cancelled) VALUES (%d, %d, %s, %s, %s, %d, %d)",
        receiptNo, parentID, test::StoredLongTime(lt), totPaymts, recptUpTo, printed, cancelled));
  }
  // The batch time is the last moment inside the batch: with a batch at kT0 + 60, a payment
  // entered at exactly kT0 + 60 is still in it and one at kT0 + 120 is in the next.
  void AddBatch(int32_t lt) {
    Run(Format("INSERT INTO PaymentBatches (BatchDT) VALUES (%s)", test::StoredLongTime(lt)));
  }

  // A fresh page in the host, activated and shown; waits for its loads.
  TPaymentsFrame* OpenPage(bool wait = true) {
    // Opening again replaces page_, which is how tests make the page see batches inserted after
    // the first opening. Pass wait as false when a load is held back or refused, because WaitLoads
    // would then wait for something that cannot come yet.
    page_ = host_->Open(Gateway());
    if (wait) {
      WaitLoads();
    }
    return page_;
  }
  void WaitLoads() {
    // The batches, the names and the running loads are separate conditions, as payments can arrive
    // while the names are still missing. A timeout is recorded as a failure but the ASSERT leaves
    // just this helper, so the calling test carries on.
    ASSERT_TRUE(RunLoopUntil([this] {
      return page_->BatchesLoaded && page_->RunningLoads() == 0 && page_->NamesLoaded;
    }));
    QCoreApplication::processEvents();
  }

  // Each row's nine cells joined by "|"; "*" marks the selected row.
  std::vector<std::string> Shown() const {
    std::vector<std::string> rows;
    QAbstractItemModel* model = page_->lvwPayments->model();
    // selectedRows reports rows whose every column is selected, which is why SelectRow selects by
    // whole rows. The first of them gets the mark.
    const QModelIndexList selected = page_->lvwPayments->selectionModel()->selectedRows();
    for (int r = 0; r < model->rowCount(); ++r) {
      std::string row = !selected.isEmpty() && selected.front().row() == r ? "*" : "";
      for (int c = 0; c < model->columnCount(); ++c) {
        row += c ? "|" : "";
        row += model->index(r, c).data().toString().toStdString();
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Entry-time seconds after kT0 of the rows shown.
  std::vector<int32_t> ShownTimes() const {
    std::vector<int32_t> times;
    // This walks the page's own Payments list and not the view's model, so the sort tests check
    // the order of the list itself. Offsets from kT0 keep the expected values short: 60 is the
    // payment shown at 10:01:00am.
    for (const TPaymentItem* item : *page_->Payments) {
      times.push_back(item->EntryLT - kT0);
    }
    return times;
  }
  // Panel 0 is the number of payments in brackets, panels 1 to 6 are the sums by method and panel
  // 7 is the total.
  std::vector<std::string> Panels() const {
    std::vector<std::string> texts;
    for (int i = 0; i < page_->StatusBarPro1->Panels().Count(); ++i) {
      texts.push_back(page_->StatusBarPro1->Panels().Items(i)->Text().toStdString());
    }
    return texts;
  }
  QStringList Batches() const {
    QStringList items;
    for (int i = 0; i < page_->cboBatches->count(); ++i) {
      items << page_->cboBatches->itemText(i);
    }
    return items;
  }
  // Setting the index from code does not make a combo box emit activated, so the signal is sent by
  // hand to act as a user's choice. The index is set first so that the page finds the new one when
  // the signal arrives.
  void PickBatch(int index) {
    page_->cboBatches->setCurrentIndex(index);
    Q_EMIT page_->cboBatches->activated(index);
  }
  void SelectRow(int row) {
    page_->lvwPayments->selectionModel()->select(
        page_->lvwPayments->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  // The next modal is a box: "caption: text" kept, the button pressed.
  void OnBox(QMessageBox::StandardButton button = QMessageBox::Ok) {
    // The caption and text are read before the click, as the click closes the box. The button
    // asked for must be one the box really has, otherwise button() gives null.
    script_.Then([this, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr) << modal->metaObject()->className();
      boxes_.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      box->button(button)->click();
    });
  }
  // The next modal is the payment dialog: the step fills it in.
  void OnDialog(std::function<void(TAddPaymentDlg&)> fill) {
    script_.Then([fill = std::move(fill)](QWidget* modal) {
      auto* dlg = qobject_cast<TAddPaymentDlg*>(modal);
      ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
      // A widget gets the keyboard focus only inside the active window, and Type depends on
      // setFocus to reach its field.
      QApplication::setActiveWindow(dlg);
      fill(*dlg);
    });
  }
  // An empty script is not enough, since the last dialog may still be closing or may have opened
  // one more. Waiting for no active modal as well makes sure that the page can be used again;
  // false means that this did not happen in time.
  bool ScriptDone() {
    return RunLoopUntil([&] { return script_.Done() && !QApplication::activeModalWidget(); });
  }
  // Key strokes are used and not setText because setText skips the field's validator and does not
  // emit textEdited. The old text is selected and deleted first so that the new text replaces it.
  static void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // The click waits for the next turn of the event loop, after the script step has returned.
  // Clicked directly, a box opened by the button's handler would run nested inside the step that
  // filled in the dialog. The timer is bound to the button and lapses if the button is destroyed.
  static void ClickLater(QAbstractButton* button) {
    QTimer::singleShot(0, button, &QAbstractButton::click);
  }

  // The statements and typed writes the page sends from now on.
  void RecordWrites() {
    // The gate's test for requests to refuse is used here as a listener: it looks at each request
    // and notes the writes. Statements are kept as their SQL text, the three typed calls by their
    // names.
    Gate().Fail([this](const soap::Request& request) {
      const std::string op = request.Operation();
      if (op == "ExecuteSQL") {
        const auto [sql] = VyDataOps().ExecuteSQL.ReadArguments(request);
        std::lock_guard<std::mutex> lock(writesLock_);
        writes_.push_back(sql);
      } else if (op == "CancelParentReceiptsPaymtDate" || op == "AddPayment" ||
                 op == "DeletePaymentLT") {
        std::lock_guard<std::mutex> lock(writesLock_);
        writes_.push_back(op);
      }
      // False lets the request through, so recording does not change what the page gets back.
      return false;
    });
  }
  // A copy is returned under the lock, so a test can index it while the page goes on sending. The
  // list grows through the whole test and is not emptied between edits.
  std::vector<std::string> Writes() {
    std::lock_guard<std::mutex> lock(writesLock_);
    return writes_;
  }

  std::unique_ptr<test::PaymentsPageHost> host_;
  // Set by OpenPage and null before it. Code that keeps this pointer across a second OpenPage
  // would hold the earlier page.
  TPaymentsFrame* page_ = nullptr;
  test::ModalScript script_;
  std::vector<std::string> boxes_;
  // Guards writes_, which the gate's listener fills while requests are handled and the test reads
  // through Writes().
  std::mutex writesLock_;
  std::vector<std::string> writes_;
};

// The sums include a negative payment: cash is 100 - 150 = -50 and shows as $50.00, and the total
// is 100 - 150 + 20 + 5 + 7 = -18 and shows as $18.00. The payment of 7 has no mode, so no method
// panel includes it. Its Method cell stays blank.
TEST_F(PaymentsPageTest, WithoutBatchesEveryPaymentIsListedWithItsReceiptAndTotals) {
  AddPayment(1, kT0, "100", "1", "'Till'");
  AddPayment(2, kT0 + 60, "-150", "1");
  AddPayment(1, kT0 + 120, "20", "5");
  AddPayment(9, kT0 + 180, "5", "8");
  AddPayment(2, kT0 + 240, "7", "NULL");
  // Receipt 1000123 is shown as 000123, its last six digits, and 124 is padded to 000124. The
  // 86400 added to kT0 is one day, so the up-to cell reads 2/05/26.
  AddReceipt(1000123, 1, kT0, "100", Format("%d", kT0 + 86400).c_str(), 1);
  AddReceipt(124, 1, kT0 + 120, "20", "NULL", 0, 1);
  // No payment was entered at kT0 + 999, so this receipt must not appear on any row although its
  // family has payments.
  AddReceipt(125, 1, kT0 + 999, "9");
  OpenPage();

  EXPECT_EQ(page_->Tag, 5);
  EXPECT_EQ(page_->lblCaption->text(), QStringLiteral("Payments Form"));
  EXPECT_EQ(Batches(), QStringList{"(current)"});
  const std::vector<std::string> rows = {
      "1/05/26 10:00:00am|1/05/26|Lee: Mrs J Lee|$100.00|CASH|Till|000123|2/05/26|Yes",
      "1/05/26 10:01:00am|1/05/26|Ng: Sam Ng|($150.00)|CASH||||",
      "1/05/26 10:02:00am|1/05/26|Lee: Mrs J Lee|$20.00|BPAY||000124||No",
      "1/05/26 10:03:00am|1/05/26|#9|$5.00|BANK||||",
      "1/05/26 10:04:00am|1/05/26|Ng: Sam Ng|$7.00|||||"};
  EXPECT_EQ(Shown(), rows);
  const QAbstractItemModel* model = page_->lvwPayments->model();
  // Row 2 carries the cancelled receipt 124. The strike-out belongs to the receipt cell alone: the
  // details cell beside it and the valid receipt on row 0 stay plain.
  EXPECT_TRUE(model->index(2, 6).data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_FALSE(model->index(2, 5).data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_FALSE(model->index(0, 6).data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_TRUE(page_->Payments->Items(0)->Emailable);
  EXPECT_EQ(page_->Payments->Items(0)->EmailAddresses, "lee@example.net");
  // Totals are shown without their sign; mode 0 counts in the total only.
  EXPECT_EQ(Panels(), (std::vector<std::string>{"(5)", "Cash: $50.00", "Cheq: $0.00", "Card: $0.00",
                                                "EFTP: $0.00", "BPAY: $20.00", "BANK: $5.00",
                                                "Total: $18.00"}));
  EXPECT_TRUE(page_->tbtnAddPaymt->isEnabled());
  EXPECT_TRUE(page_->tbtnCloseList->isEnabled());
  EXPECT_EQ(page_->tbtnCloseList->text(), QStringLiteral("Close List"));

  // By account name, a family missing from the names last.
  page_->lvwPayments->header()->sectionClicked(2);
  // The sort order is the column number plus one, so column 2 gives 3. Families with equal names
  // keep entry order: Lee at 0 and 120, Ng at 60 and 240, then the unnamed #9 at 180.
  EXPECT_EQ(page_->Payments->GetSortOrder(), 3);
  EXPECT_EQ(ShownTimes(), (std::vector<int32_t>{0, 120, 60, 240, 180}));
  page_->lvwPayments->header()->sectionClicked(3);
  // Amounts sort as signed numbers: -150, 5, 7, 20, 100.
  EXPECT_EQ(ShownTimes(), (std::vector<int32_t>{60, 180, 240, 120, 0}));
  page_->lvwPayments->header()->sectionClicked(6);
  // A click on the receipt column does not sort, so the amount column stays in force.
  EXPECT_EQ(page_->SortColumn, 3);
}

// Batches ending at 60 and 180 divide the five payments into 0 and 60, then 120 and 180, then 240
// in the current batch. Adding is open just in the current batch. The newest closed batch can be
// unclosed, while the older one can be neither closed nor unclosed.
TEST_F(PaymentsPageTest, BatchesSplitTheListByEntryTimeAndSetWhatMayBeDone) {
  AddPayment(1, kT0, "10", "1");
  AddPayment(2, kT0 + 60, "11", "2");
  AddPayment(1, kT0 + 120, "12", "3");
  AddPayment(2, kT0 + 180, "13", "4");
  AddPayment(1, kT0 + 240, "14", "1");
  AddBatch(kT0 + 60);
  AddBatch(kT0 + 180);
  // Receipted payments of a later batch and a receipt outside every payment.
  AddReceipt(7, 2, kT0 + 180, "13");
  // Family and total match the payment of 12, but that was entered at kT0 + 120. The time alone
  // keeps this receipt off the payment, as the HasReceipt check at the end confirms.
  AddReceipt(8, 1, kT0 + 100, "12");
  OpenPage();

  EXPECT_EQ(Batches(), (QStringList{"1/05/26 10:01:00am", "1/05/26 10:03:00am", "(current)"}));
  // The page starts on the last entry, the current batch.
  EXPECT_EQ(page_->cboBatches->currentIndex(), 2);
  EXPECT_EQ(ShownTimes(), std::vector<int32_t>{240});
  EXPECT_TRUE(page_->tbtnAddPaymt->isEnabled());

  struct Case {
    int batch;
    std::vector<int32_t> times;
    bool add;
    bool close;
    const char* caption;
    const char* hint;
  };
  for (const Case& c : {Case{0, {0, 60}, false, false, "Close List", "Close off batch"},
                        Case{1,
                             {120, 180},
                             false,
                             true,
                             "Unclose",
                             "Unclose enables edits and deletion of payments"},
                        Case{2, {240}, true, true, "Close List", "Close off batch"}}) {
    PickBatch(c.batch);
    WaitLoads();
    EXPECT_EQ(ShownTimes(), c.times) << c.batch;
    EXPECT_EQ(page_->tbtnAddPaymt->isEnabled(), c.add) << c.batch;
    EXPECT_EQ(page_->tbtnCloseList->isEnabled(), c.close) << c.batch;
    EXPECT_EQ(page_->tbtnCloseList->text().toStdString(), c.caption);
    EXPECT_EQ(page_->tbtnCloseList->toolTip().toStdString(), c.hint);
  }
  PickBatch(1);
  WaitLoads();
  // The last eleven characters are the receipt number, the empty up-to date and the printed mark
  // of the payment at kT0 + 180.
  EXPECT_EQ(Shown()[1].substr(Shown()[1].size() - 11), "|000007||No");
  EXPECT_FALSE(page_->Payments->Items(0)->HasReceipt);
}

// The payments load succeeds while the names load is refused. The rows must be held back and not
// shown without names, and adding stays disabled until the names are there. The payments are
// inserted later one first, so the final order shows that the page sorts them.
TEST_F(PaymentsPageTest, PaymentsWithoutTheNamesWaitForThem) {
  AddPayment(2, kT0 + 60, "11", "2");
  AddPayment(1, kT0, "10", "1");
  Gate().Fail(test::RecordsetContaining("FROM Parents;"), "names refused");
  // The error box comes up during the loads, so its step has to be queued before the page is
  // opened.
  OnBox();
  OpenPage(false);
  ASSERT_TRUE(RunLoopUntil([this] { return page_->PaymentsPending && script_.Done(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error: names refused"});
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(page_->tbtnAddPaymt->isEnabled());

  // Activated again, the names arrive and the payments show in entry order.
  Gate().Fail(nullptr);
  // The same page is activated again and not reopened, which proves that the waiting payments are
  // shown once the names arrive.
  page_->Activate(host_->Window());
  WaitLoads();
  EXPECT_FALSE(page_->PaymentsPending);
  EXPECT_EQ(ShownTimes(), (std::vector<int32_t>{0, 60}));
  EXPECT_EQ(Shown()[0].substr(0, 35), "1/05/26 10:00:00am|1/05/26|Lee: Mrs");
}

TEST_F(PaymentsPageTest, ABatchPickedDuringALoadIsLoadedWhenItEnds) {
  AddPayment(1, kT0, "10", "1");
  AddPayment(2, kT0 + 120, "11", "2");
  AddBatch(kT0 + 60);
  // The payments request is held at the server so that the load of the current batch cannot finish
  // before the other batch is picked.
  Gate().Hold(test::RecordsetContaining("SELECT * FROM Payments"));
  OpenPage(false);
  // Picking before the request has reached the gate would not test a pick made during a load.
  ASSERT_TRUE(RunLoopUntil([this] { return Gate().Held() > 0; }));
  PickBatch(0);
  EXPECT_TRUE(page_->LoadingPayments);
  Gate().Release();
  WaitLoads();
  EXPECT_EQ(page_->SelectedBatch, 0);
  // The held load was for the current batch, which has the payment at 120. Seeing just 0 shows
  // that the picked batch was loaded afterwards and replaced it.
  EXPECT_EQ(ShownTimes(), std::vector<int32_t>{0});
}

// Modes 6 and 7 are the direct debits, and both are tried with both buttons. Two rows with two
// refusals give four boxes, and the row count shows that nothing was deleted.
TEST_F(PaymentsPageTest, DirectDebitsCannotBeEditedOrDeleted) {
  AddPayment(1, kT0, "10", "6");
  AddPayment(1, kT0 + 60, "11", "7");
  OpenPage();
  for (int row : {0, 1}) {
    SelectRow(row);
    OnBox();
    OnBox();
    page_->tbtnEditPaymt->click();
    page_->tbtnDelete->click();
    ASSERT_TRUE(ScriptDone());
  }
  ASSERT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(boxes_[0].substr(0, 31), "Cannot Edit Automatic Payment: ");
  EXPECT_EQ(boxes_[1].substr(0, 33), "Cannot Delete Automatic Payment: ");
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "2");
  // With no row selected, Edit must say so and not go on to the payment that was selected before.
  page_->lvwPayments->clearSelection();
  OnBox();
  page_->tbtnEditPaymt->click();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(boxes_.back(), "No Payment Selected: Click on the payment you want to edit.");
}

TEST_F(PaymentsPageTest, AChangedDatePaidStaysWithinThirtyDaysOfEntryUnlessBackdated) {
  AddPayment(1, kT0, "10", "5");
  // The pass is for one date. The cases below show that it does not open the days in between: 40
  // days back is accepted while 31 days back is still refused.
  Gateway().SetBackdatePass(kMay1 - 40);
  OpenPage();
  struct Case {
    int32_t datePaid;
    bool saved;
  };
  // The payment was entered on 1 May, so the allowed days run from 30 days before to that day
  // itself. One day later and 31 days earlier fall just outside. The refused cases run first,
  // while the stored date is still 1 May.
  for (const Case& c : {Case{kMay1 + 1, false}, Case{kMay1 - 31, false}, Case{kMay1 - 30, true},
                        Case{kMay1, true}, Case{kMay1 - 40, true}}) {
    SelectRow(0);
    OnDialog([c](TAddPaymentDlg& d) {
      Type(d.edtDatePaid, QString::fromStdString(DayNoToText(c.datePaid)));
      ClickLater(d.btnAdd);
    });
    // The box step goes behind the dialog step because the refusal comes after the dialog's button
    // is pressed. For a date that is accepted no box is scripted, and boxes_ must stay empty.
    if (!c.saved) {
      OnBox();
    }
    boxes_.clear();
    page_->tbtnEditPaymt->click();
    ASSERT_TRUE(ScriptDone()) << DayNoToText(c.datePaid);
    if (c.saved) {
      EXPECT_TRUE(boxes_.empty()) << DayNoToText(c.datePaid);
      EXPECT_EQ(Rows("SELECT DatePaid FROM Payments"), std::to_string(c.datePaid));
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].substr(0, 24), "Date Paid Out of Range: ");
      EXPECT_NE(Rows("SELECT DatePaid FROM Payments"), std::to_string(c.datePaid));
    }
    QCoreApplication::processEvents();
  }
}

// Four payments and four receipts, one for each payment. The edited one is family 1's payment at
// 60, so receipts 3 and 4, from that time on, are cancelled. Receipt 1 is earlier and receipt 2
// belongs to the other family, so both stay valid.
TEST_F(PaymentsPageTest, AnEditSendsOnlyWhatChangedAndAnAmountCancelsLaterReceipts) {
  AddPayment(1, kT0, "10", "1");
  AddPayment(2, kT0 + 30, "20", "1");
  AddPayment(1, kT0 + 60, "11", "2");
  AddPayment(1, kT0 + 120, "12", "3");
  AddReceipt(1, 1, kT0, "10");
  AddReceipt(2, 2, kT0 + 30, "20");
  AddReceipt(3, 1, kT0 + 60, "11");
  AddReceipt(4, 1, kT0 + 120, "12");
  OpenPage();
  RecordWrites();

  // Nothing changed: nothing sent.
  SelectRow(2);
  OnDialog([](TAddPaymentDlg& d) { ClickLater(d.btnAdd); });
  page_->tbtnEditPaymt->click();
  ASSERT_TRUE(ScriptDone());
  EXPECT_TRUE(Writes().empty());

  // The mode alone.
  OnDialog([](TAddPaymentDlg& d) {
    // The method box lists the modes from 1 up, so index 0 is mode 1, cash, in place of the stored
    // mode 2.
    d.cboMethod->setCurrentIndex(0);
    ClickLater(d.btnAdd);
  });
  page_->tbtnEditPaymt->click();
  ASSERT_TRUE(ScriptDone());
  // The family and the entry time together identify the payment. The expected clause is built once
  // and used for both updates, since neither edit changes them.
  const std::string where =
      Format("\r\nWHERE (((Payments.ParentID)=1) AND ((Payments.EntryDT)=%s));",
             AccessDateTimeLiteral(LongTimeToDateTime(kT0 + 60)));
  EXPECT_EQ(Writes(), std::vector<std::string>{"UPDATE Payments SET Mode = 1" + where});
  // A new mode leaves the amount received as it was, so no receipt is cancelled.
  EXPECT_EQ(Rows("SELECT ReceiptNo FROM Receipts WHERE Cancelled <> 0"), "");

  // The amount and the details: later receipts of the family are cancelled.
  QCoreApplication::processEvents();
  SelectRow(2);
  OnDialog([](TAddPaymentDlg& d) {
    Type(d.edtAmount, QStringLiteral("12.5"));
    Type(d.edtDetails, QStringLiteral("O'Neil"));
    ClickLater(d.btnAdd);
  });
  page_->tbtnEditPaymt->click();
  ASSERT_TRUE(ScriptDone());
  QCoreApplication::processEvents();
  const std::vector<std::string> writes = Writes();
  // The first entry is still the mode update from before, so this edit adds two: the changed
  // fields in one statement, then the call that cancels the receipts. The quote in O'Neil is
  // doubled in the SQL text.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[1], "UPDATE Payments SET Amount = 12.5, Details = 'O''Neil'" + where);
  EXPECT_EQ(writes[2], "CancelParentReceiptsPaymtDate");
  EXPECT_EQ(Rows("SELECT Amount, Details FROM Payments WHERE ParentID = 1 AND Mode = 1 AND "
                 "Amount > 12"),
            "12.5|O'Neil");
  EXPECT_EQ(Rows("SELECT ReceiptNo FROM Receipts WHERE Cancelled <> 0 ORDER BY 1"), "3;4");
  EXPECT_EQ(Rows("SELECT Reason FROM CancelledReceipts WHERE ReceiptNo = 3"),
            "Amount changed from $11.00 to $12.50");
  const QAbstractItemModel* model = page_->lvwPayments->model();
  std::vector<bool> struck;
  for (int row = 0; row < 4; ++row) {
    // Column 7 is the receipt's up-to date, which is struck out together with the number. Rows 2
    // and 3 hold receipts 3 and 4.
    struck.push_back(model->index(row, 7).data(Qt::FontRole).value<QFont>().strikeOut());
  }
  EXPECT_EQ(struck, (std::vector<bool>{false, false, true, true}));
  // The edited payment is still the selected row after the list was refreshed.
  EXPECT_EQ(Shown()[2].substr(0, 1), "*");
}

// The first round answers Cancel and nothing may change. The second round answers OK, which
// removes the payment but keeps its receipt in the table, marked as cancelled.
TEST_F(PaymentsPageTest, DeleteAsksThenRemovesThePaymentAndItsReceipts) {
  AddPayment(1, kT0, "10", "5");
  AddPayment(2, kT0 + 60, "11", "2");
  AddReceipt(1, 1, kT0, "10");
  OpenPage();
  SelectRow(0);
  OnBox(QMessageBox::Cancel);
  page_->tbtnDelete->click();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(boxes_[0],
            "Confirm Delete Payment: Delete the following payment?\n\nLee: Mrs J Lee\nDate "
            "Paid: 1/05/2026\nAmount: $10.00");
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "2");

  OnBox();
  page_->tbtnDelete->click();
  ASSERT_TRUE(ScriptDone());
  QCoreApplication::processEvents();
  EXPECT_EQ(Rows("SELECT ParentID FROM Payments"), "2");
  EXPECT_EQ(Rows("SELECT Cancelled FROM Receipts"), "1");
  EXPECT_EQ(ShownTimes(), std::vector<int32_t>{60});
  EXPECT_EQ(Panels()[0], "(1)");
}

TEST_F(PaymentsPageTest, EnterOpensTheDialogAndAddListsTheNewPayment) {
  AddPayment(2, kT0, "10", "1");
  OpenPage();
  const int32_t today = ServerDayNo();
  int32_t shownDate = 0;
  OnDialog([&](TAddPaymentDlg& d) {
    // The date field's text may contain blanks and underscores from its input mask, and these have
    // to go before it can be parsed.
    shownDate = ParseDateText(
        d.edtDatePaid->text().remove(QLatin1Char(' ')).remove(QLatin1Char('_')).toStdString());
    d.cboAccount->setCurrentIndex(d.cboAccount->findText(QStringLiteral("Lee: Mrs J Lee")));
    // The dialog is told of the chosen account by the signal, because findText and setCurrentIndex
    // alone do not count as a user's choice.
    Q_EMIT d.cboAccount->activated(d.cboAccount->currentIndex());
    Type(d.edtAmount, QStringLiteral("42"));
    // Index 2 is mode 3, card, by the same step of one as in the edit test.
    d.cboMethod->setCurrentIndex(2);
    Type(d.edtDatePaid, QStringLiteral("3/05/2026"));
    ClickLater(d.btnAdd);
  });
  page_->lvwPayments->setFocus();
  QTest::keyClick(page_->lvwPayments, Qt::Key_Return);
  ASSERT_TRUE(ScriptDone());
  QCoreApplication::processEvents();
  // On a page without a last date paid, the dialog offers the server's day. It is compared with a
  // value taken before the dialog opened.
  EXPECT_EQ(shownDate, today);
  // One modal was seen, so Enter opened the dialog once and saving raised no box.
  EXPECT_EQ(script_.Seen().size(), 1u);
  EXPECT_EQ(Rows("SELECT ParentID, Amount, DatePaid, Mode, ReceiptTo FROM Payments WHERE "
                 "ParentID = 1"),
            Format("1|42|%d|3|Mrs J Lee", kMay1 + 2));
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1].substr(0, 1), "*");
  EXPECT_NE(Shown()[1].find("|3/05/26|Lee: Mrs J Lee|$42.00|CARD|"), std::string::npos);
  // The total follows at once: 10 + 42 = 52.
  EXPECT_EQ(Panels()[7], "Total: $52.00");
  EXPECT_EQ(page_->LastDatePaid, kMay1 + 2);

  // The next payment starts from the last date paid.
  OnDialog([&](TAddPaymentDlg& d) {
    shownDate = ParseDateText(
        d.edtDatePaid->text().remove(QLatin1Char(' ')).remove(QLatin1Char('_')).toStdString());
    // Leaving without adding is enough here, as the test needs just the date the dialog offers.
    d.reject();
  });
  page_->tbtnAddPaymt->click();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(shownDate, kMay1 + 2);
}

// Enter follows the same rule as the Add button, which is disabled on a closed batch, so no modal
// may appear.
TEST_F(PaymentsPageTest, EnterDoesNothingOnAnOldBatchAndAddWaitsForTheClock) {
  AddPayment(1, kT0, "10", "1");
  AddBatch(kT0 + 60);
  OpenPage();
  PickBatch(0);
  WaitLoads();
  page_->lvwPayments->setFocus();
  QTest::keyClick(page_->lvwPayments, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(script_.Seen().empty());

  // A batch that ends an hour after the server's time would take in a payment entered now,
  // although it is closed. Adding is therefore refused until the clock has passed that time.
  Run(Format("INSERT INTO PaymentBatches (BatchDT) VALUES (%s)",
             test::StoredLongTime(ServerLongTime() + 3600)));
  OpenPage();
  OnBox();
  page_->tbtnAddPaymt->click();
  ASSERT_TRUE(ScriptDone());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].substr(0, 15), "Time Mismatch: ");
}

// Three ways through one button: closing with an earlier row selected splits the list there,
// pressing it on the closed batch merges it back, and closing with the last row selected takes the
// whole list.
TEST_F(PaymentsPageTest, CloseSplitsAtTheSelectedPaymentAndUncloseMergesBack) {
  AddPayment(1, kT0, "10", "1");
  AddPayment(2, kT0 + 60, "11", "2");
  AddPayment(1, kT0 + 120, "12", "3");
  OpenPage();

  // Split after the second-to-last payment.
  SelectRow(1);
  // Two boxes follow each other, the question and then the report, so both steps are queued before
  // the click.
  OnBox(QMessageBox::Yes);
  OnBox();
  page_->tbtnCloseList->click();
  ASSERT_TRUE(ScriptDone());
  WaitLoads();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0],
            "Confirm Split Batch: Do you want the selected payment for:\nNg: Sam Ng\nentered "
            "on 1/05/26 10:01:00am to be the\nlast payment in this batch, with later "
            "entries\nmoved into a new current batch?");
  EXPECT_EQ(boxes_[1].substr(0, 57), "Close Completed: This payments batch closed as at 1/05/26");
  // The batch is closed one second after the selected payment, at kT0 + 61. The payments at 0 and
  // 60 fall inside it and the one at 120 moves to the new current batch.
  EXPECT_EQ(Rows("SELECT BatchDT FROM PaymentBatches"), "2026-05-01 10:01:01");
  EXPECT_EQ(Batches(), (QStringList{"1/05/26 10:01:01am", "(current)"}));
  EXPECT_EQ(page_->cboBatches->currentIndex(), 0);
  EXPECT_EQ(ShownTimes(), (std::vector<int32_t>{0, 60}));
  EXPECT_EQ(page_->tbtnCloseList->text(), QStringLiteral("Unclose"));

  // Unclose: no question, back to "(current)" with every payment.
  boxes_.clear();
  // No step is queued, as unclosing is expected to go through without a box.
  page_->tbtnCloseList->click();
  WaitLoads();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Rows("SELECT Count(*) FROM PaymentBatches"), "0");
  EXPECT_EQ(Batches(), QStringList{"(current)"});
  EXPECT_EQ(ShownTimes(), (std::vector<int32_t>{0, 60, 120}));

  // The last row selected closes the whole list at the server's time.
  SelectRow(2);
  OnBox();
  // The time is taken before the click so that it is a lower limit for the closing time. An exact
  // value cannot be expected from a running clock.
  const int32_t before = ServerLongTime();
  page_->tbtnCloseList->click();
  ASSERT_TRUE(ScriptDone());
  WaitLoads();
  ASSERT_EQ(page_->BatchTimes.Count(), 1);
  EXPECT_GE(page_->BatchTimes[0], before);
  EXPECT_EQ(ShownTimes(), (std::vector<int32_t>{0, 60, 120}));
}

// Closing depends on which payment is last, so the list has to be in entry order. A payment dated
// an hour ahead of the server would lie outside a batch closed now, so that is refused as well.
// Neither refusal may leave a batch behind.
TEST_F(PaymentsPageTest, CloseRefusesAnotherOrderAndPaymentsEnteredAfterTheClock) {
  AddPayment(1, kT0, "10", "1");
  AddPayment(2, ServerLongTime() + 3600, "11", "2");
  OpenPage();
  page_->lvwPayments->header()->sectionClicked(3);
  OnBox();
  page_->tbtnCloseList->click();
  ASSERT_TRUE(ScriptDone());
  // Back to entry order, so that the second attempt gets past the sort check and meets the clock
  // check.
  page_->lvwPayments->header()->sectionClicked(0);
  OnBox();
  page_->tbtnCloseList->click();
  ASSERT_TRUE(ScriptDone());
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].substr(0, 18), "Wrong Sort Order: ");
  EXPECT_EQ(boxes_[1].substr(0, 15), "Time Mismatch: ");
  EXPECT_EQ(Rows("SELECT Count(*) FROM PaymentBatches"), "0");
}

// Adds the printed listing to the page tests. The text is taken from the preview, so it can be
// searched for what a reader would see but not for its place on the page.
class PaymentsListingTest : public PaymentsPageTest {
 protected:
  // The text of the listing Print List previews.
  std::string Listing() {
    page_->tbtnPrintList->click();
    return test::ShownPreviewText();
  }
};

// Cash is 100 - 30 = 70 and BPAY is 20, which make the expected batch total of 90. The payment of
// 7 without a mode is listed as OTHER and is not part of that sum.
TEST_F(PaymentsListingTest, TheListingNamesItsRangeAndSumsEachMethod) {
  Gateway().SetServiceName("Sunny Days");
  AddPayment(1, kT0, "100", "1", "'Till'");
  AddPayment(2, kT0 + 60, "-30", "1");
  AddPayment(1, kT0 + 120, "20", "5");
  AddPayment(2, kT0 + 180, "7", "NULL");
  AddReceipt(1000123, 1, kT0, "100");
  AddReceipt(124, 1, kT0 + 120, "25");
  OpenPage();

  std::string text = Listing();
  for (const char* expected : {"Payment Batch Listing",
                               "SUNNY DAYS",
                               "All Payments (no batches in use)",
                               "Entry Date/Time",
                               "Lee: Mrs J Lee",
                               "$100.00",
                               "CASH",
                               "Till",
                               "000123",
                               "BPAY",
                               "OTHER",
                               "Summary",
                               "Cash:",
                               "$70.00",
                               "BPAY:",
                               "$20.00",
                               "Batch Total:",
                               "$90.00",
                               "1/05/2026",
                               "Page 1"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // A receipt whose total differs from the payment's amount is not its.
  EXPECT_EQ(text.find("000124"), std::string::npos) << text;
  // No payment was made by cheque, and a method without payments gets no summary row.
  EXPECT_EQ(text.find("Cheques"), std::string::npos) << text;

  // The two batches end at 10:01:30 and 10:02:30, leaving just the BPAY payment at 10:02:00
  // between them. The listing shows these limits without their seconds.
  AddBatch(kT0 + 90);
  AddBatch(kT0 + 150);
  // The open page has already read its batches, so a new one is needed to see those just inserted.
  OpenPage();
  PickBatch(1);
  WaitLoads();
  text = Listing();
  EXPECT_NE(text.find("Entered from 1-May-26 10:01 am to 1-May-26 10:02 am"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Till"), std::string::npos) << text;
  // One method: one summary row with the label and the batch total.
  for (const char* expected : {"Summary", "BPAY:", "Batch Total:"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(text.find("Cash:"), std::string::npos) << text;
  PickBatch(0);
  WaitLoads();
  // The first batch has no batch before it and so no starting time. The current one has no end yet
  // and names just its start.
  EXPECT_NE(Listing().find("Entered up to 1-May-26 10:01 am"), std::string::npos);
  PickBatch(2);
  WaitLoads();
  EXPECT_NE(Listing().find("Entered from 1-May-26 10:02 am"), std::string::npos);
}

// "Import ..." on the page: the format, the file, the result box, the error
// log saved in the documents folder and opened, and the list loaded again.
class PaymentsPageImportTest : public PaymentsPageTest {
 protected:
  void SetUp() override {
    PaymentsPageTest::SetUp();
    // Both customer references begin with 10, the service's prefix. The prefix is stored with
    // blanks around it, so the import finds these families only if it ignores the blanks.
    Run("UPDATE Parents SET BPAYCustRef = '1001' WHERE ParentID = 1;"
        "UPDATE Parents SET BPAYCustRef = '1002' WHERE ParentID = 2;"
        "UPDATE [User Details] SET BPAYPrefix = ' 10 ';");
    const std::string bin = bin_.path().toStdString();
    // A small script takes the place of the desktop's opener and writes its arguments to a file.
    // The test can then see which document was opened without starting a browser. The stream is a
    // temporary, closed at the end of the statement, so the script is complete before it is made
    // executable.
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$*\" > '" << bin << "/opened'\n";
    QFile::setPermissions(bin_.filePath("xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The page offers the user's documents folder when it saves the log, and with HOME redirected
    // that folder has to be created here.
    QDir(home_.path()).mkpath(QStringLiteral("Documents"));
  }
  std::string WriteFile(const std::string& text) {
    // The name is fixed, so a second call in one test would overwrite the first file. Binary mode
    // writes the line ends exactly as given.
    const std::string name = home_.filePath(QStringLiteral("bank.csv")).toStdString();
    std::ofstream(name, std::ios::binary) << text;
    return name;
  }
  // The format question answered with the one format.
  void OnFormat() {
    script_.Then([this](QWidget* modal) {
      auto* dlg = qobject_cast<TSelectItemDlg*>(modal);
      ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
      format_ = dlg->windowTitle().toStdString() + "|" + dlg->OkButton()->text().toStdString() +
                "|" + dlg->List()->item(0)->text().toStdString();
      dlg->List()->setCurrentRow(0);
      dlg->OkButton()->click();
    });
  }
  // A file dialog: its title, folder and offered name kept, then the name
  // chosen (none cancels).
  void OnFile(const QString& name) {
    script_.Then([this, name](QWidget* modal) {
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
      // Title, filters, folder and offered name are joined by "|" before anything is chosen, so
      // they show what the page proposed. If nothing is offered, the last part is empty.
      files_.push_back(dlg->windowTitle().toStdString() + "|" +
                       dlg->nameFilters().join(";").toStdString() + "|" +
                       dlg->directory().absolutePath().toStdString() + "|" +
                       QFileInfo(dlg->selectedFiles().value(0)).fileName().toStdString());
      if (name.isEmpty()) {
        dlg->reject();
        return;
      }
      dlg->selectFile(name);
      // accept is protected in QFileDialog but public in QDialog. The call through the base is
      // virtual and still runs the file dialog's own version.
      static_cast<QDialog*>(dlg)->accept();
    });
  }
  // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
  // comparison.
  std::string Read(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Both folders are declared before the environment settings because those are initialised from
  // their paths. Members are destroyed in reverse order, so the environment is restored before the
  // folders are removed.
  QTemporaryDir bin_;
  QTemporaryDir home_;
  // The test's folder comes first so that its opener is found before an installed one. The system
  // folders stay in the path for the shell that runs the script.
  test::ScopedEnv path_{"PATH", bin_.path().toUtf8() + ":/bin:/usr/bin"};
  test::ScopedEnv homeEnv_{"HOME", home_.path().toUtf8()};
  // The user's own folder settings are read from here, and they could otherwise point the
  // documents folder away from the temporary home.
  test::ScopedEnv config_{"XDG_CONFIG_HOME", home_.path().toUtf8() + "/.config"};
  std::string format_;
  std::vector<std::string> files_;
};

// Of the four lines, TA is imported, the second has an unknown customer and TC has an amount that
// is not a number, which gives one success and two errors. TD's reference does not begin with the
// prefix 10, so it is passed over and counted as neither.
TEST_F(PaymentsPageImportTest, ImportAddsTheFamiliesPaymentsAndOpensTheErrorLog) {
  OpenPage();
  const std::string file = WriteFile(
      "Bank,Transaction reference,Payment date,Amount,Customer reference number\n"
      "CBA,TA,1/05/2026,25.00,1001\n"
      "CBA,<b>&x,1/05/2026,3,1099\n"
      "CBA,TC,1/05/2026,abc,1002\n"
      "CBA,TD,1/05/2026,4,2002\n");
  // The steps are queued in the order the page asks: format, file to import, result box, name for
  // the log.
  OnFormat();
  OnFile(QString::fromStdString(file));
  OnBox();
  const QString docs = home_.filePath(QStringLiteral("Documents"));
  OnFile(docs + QStringLiteral("/errors.txt"));
  page_->tbtnImportBPAY->click();
  ASSERT_TRUE(ScriptDone());
  EXPECT_EQ(script_.Unexpected(), 0);

  EXPECT_EQ(format_, "Select Import Format|Import|CBA BPAY CSV file");
  int year = 0;
  int month = 0;
  int day = 0;
  // The offered log name contains the server's date, so the expected one is built from the same
  // source and not from the local clock.
  DecodeDayNo(Gateway().ServerDate(), year, month, day);
  ASSERT_EQ(files_.size(), 2u);
  EXPECT_EQ(files_[0].substr(0, 51), "Open CSV File|Comma Separated Values files (*.csv)|");
  EXPECT_EQ(files_[1], Format("Save Error Log|Web Browser Files (*.htm)|%s|BPAY Import Errors "
                              "TESTA %d-%d-%d.htm",
                              docs.toStdString(), year, month, day));
  ASSERT_EQ(boxes_.size(), 1u);
  // Carriage returns are dropped so that the text can be compared with plain line feeds.
  EXPECT_EQ(QString::fromStdString(boxes_[0]).remove('\r').toStdString(),
            "Import Errors Occurred: 1 payments were imported successfully.\n2 payments could not "
            "be imported!\n\nPlease save the error log when prompted\nthen review the errors.");

  // The log went to the name chosen, as .htm, and was opened.
  const QString log = docs + QStringLiteral("/errors.htm");
  // The opener runs as a process of its own, so its file appears some time after the page has
  // finished.
  ASSERT_TRUE(RunLoopUntil([&] { return QFile::exists(bin_.filePath("opened")); }));
  EXPECT_EQ(Read(bin_.filePath("opened")), log.toStdString() + "\n");
  EXPECT_FALSE(QFile::exists(docs + QStringLiteral("/errors.txt")));
  const std::string html = Read(log);
  // The reference from the file contains markup characters, and the log has to show them escaped.
  EXPECT_NE(html.find("<TR><TD>&lt;b&gt;&amp;x</TD><TD>No customer matching Cust Ref 1099 could "
                      "be found.</TD></TR>\r\n"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<TR><TD>TC</TD><TD>Line 4: amount &quot;abc&quot; is not a number with at "
                      "most two decimals.</TD></TR>\r\n"),
            std::string::npos)
      << html;

  // The list shows the new payment.
  WaitLoads();
  ASSERT_EQ(Shown().size(), 1u);
  // The first cell is the entry time given by the server during the import. It cannot be known in
  // advance and is cut off before the comparison.
  EXPECT_EQ(Shown()[0].substr(Shown()[0].find('|') + 1),
            "1/05/26|Lee: Mrs J Lee|$25.00|BPAY|TA|||");
  // The details come from the transaction reference, the receipt name from the family's account
  // name.
  EXPECT_EQ(Rows("SELECT ParentID, Mode, Details, ReceiptTo FROM Payments"), "1|5|TA|Mrs J Lee");
}

// The file calls its date column Date and not Payment date, and that one name is reported. The
// columns are also in another order and there is no Bank column, but neither is complained about.
TEST_F(PaymentsPageImportTest, AFileWithoutItsHeadersAddsNothingAndCancelEndsQuietly) {
  OpenPage();
  const std::string file = WriteFile(
      "Date,Customer reference number,Transaction reference,Amount\n"
      "1/05/2026,1001,TA,25.00\n");
  OnFormat();
  OnFile(QString::fromStdString(file));
  OnBox();
  page_->tbtnImportBPAY->click();
  ASSERT_TRUE(ScriptDone());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]).remove('\r').toStdString(),
            "Quillaby: The following column headers were missing\nfrom the first row of the CSV "
            "file:\nPayment date");

  // Cancel at the format question, then at the file question.
  script_.Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  page_->tbtnImportBPAY->click();
  OnFormat();
  // An empty name makes the file step press Cancel. The import must then end without a box, which
  // the count of unexpected modals confirms.
  OnFile({});
  page_->tbtnImportBPAY->click();
  ASSERT_TRUE(ScriptDone());
  // One file dialog from the file without its headers and one from the cancelled choice. The
  // import cancelled at the format question did not reach a file dialog.
  EXPECT_EQ(files_.size(), 2u);
  EXPECT_EQ(script_.Unexpected(), 0);
  EXPECT_EQ(Rows("SELECT Count(*) FROM Payments"), "0");
}

}  // namespace
}  // namespace qb
