// Printing the attendance roll from the Attendance List page against the
// stand-in data server: the children on the roll by the session's absence
// policy, the extra blank page of a second print, the marked roll, the
// rolls per child group joined into one file, and the preview. Printed
// rolls go to a PDF file whose text is read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <mutex>
#include <utility>

#include "core/message_table.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "server/contracts/booking_services.h"
#include "sessions/ui/att_list_frame.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "shell/options/service_options.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/paper_check.h"
#include "shell/preview/preview_test_helpers.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

// The one session type used throughout: its id goes into the type's row, its fee scale, its three
// sessions and the bookings.
constexpr int32_t kType = 10;

// Runs the page in a shown window and catches what it prints. Booking changes made after Open are
// followed by a reload, because the page works on the bookings it has loaded. Answers to modal
// boxes are queued before the click that raises them.
class AttRollPrintTest : public test::LiveServerTest {
 protected:
  // The server date is read before the rows are written because they are placed around it. The fee
  // scale starts 30 days back, so it covers last week's session as well as today's. The gate
  // callback answers false for each request and serves just to note the status a NonAttCharged
  // call asks about.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    Gateway().SetUserName(test::kLiveUser);
    today_ = Gateway().ServerDate();
    SetDefaultPageSizeSource([] { return QPageSize(QPageSize::A4); });
    SetDirectPrintTarget([this](const TQRPrinter& pages) {
      const std::string pdf = temp_.Path() + "/printed.pdf";
      QPrinter printer;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      pages.PrintTo(printer);
      printed_.push_back(test::PdfPageTexts(pdf));
      QFile::remove(QString::fromStdString(pdf));
    });
    Gate().Fail([this](const soap::Request& request) {
      if (request.Operation() == "NonAttCharged") {
        const auto args = contracts::IBookingServices::Get().NonAttCharged.ReadArguments(request);
        std::lock_guard<std::mutex> lock(askedMutex_);
        asked_.push_back(std::get<2>(args));
      }
      return false;
    });
    // Sessions a week ago, today and in a week; children 1..6 booked today
    // with the statuses PRES, ABST, LCAN, CANC, ADDT, CESS, named so that
    // name order is not id order.
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, StartTime, "
        "EndTime, PrintStartTime, PrintEndTime, RollType) VALUES (%d, 'After School', 1, 1, "
        "54000, 64800, 0, 1, 0);"
        "INSERT INTO FeeScales (SessTypeID, EffectiveDate, AbsenceChgBasis, LateCancChgBasis, "
        "SickChgBasis) VALUES (%d, %d, 1, 1, 1);"
        "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Lee', 'Mia');"
        "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, %d), (%d, %d), (%d, %d);",
        kType, kType, today_ - 30, today_ - 7, kType, today_, kType, today_ + 7, kType));
    // The loop number is both child id and status: child 1 gets status 1 and the name Z6, child 6
    // gets status 6 and the name Z1.
    for (int child = 1; child <= 6; ++child) {
      Book(child, child);
    }
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TAttListFrame(host_.get(), Gateway());
    // Pins the page's clock at 57600 seconds, inside the session's hours of 54000 to 64800, so the
    // result does not depend on when the test runs.
    page_->TimeOfDay = [] { return 16 * 3600; };
    page_->SetScale(10);
    host_->setCentralWidget(page_);
    host_->resize(1100, 600);
    host_->show();
  }
  void TearDown() override {
    // The window owns its central widget. Deleting the page first takes it out of the window, so
    // resetting host_ does not delete it a second time.
    delete page_;
    host_.reset();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == "PreviewForm") {
        delete widget;
      }
    }
    // The print target captures this fixture, so it has to be unset before the fixture is
    // destroyed.
    SetDirectPrintTarget({});
    SetDefaultPageSizeSource({});
    LiveServerTest::TearDown();
  }

  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  // Child "Kid Z<7 - id>" booked today at the status.
  void Book(int child, int status) {
    // The name is 7 minus the id, so child 7 is Z0 and child 8 is Z-1. The booked times equal the
    // session type's start and end.
    Script(
        Format("INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (%d, 1, "
               "'Kid', 'Z%d', True);"
               "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
               "BkgType) VALUES (%d, %d, %d, %d, 54000, 64800, 1);",
               child, 7 - child, today_, kType, child, status));
  }
  void Open() {
    page_->Activate(WindowHandle(host_.get()));
    // Loading can be false before the first load has begun, so a shown session is awaited as well.
    // The short loop afterwards lets events queued by the load run.
    ASSERT_TRUE(RunLoopUntil([this] { return !page_->Loading && page_->ShownSession; }, 20000));
    RunLoopFor(20);
  }
  void WaitLoaded() {
    // For use after a call that has already set Loading; if it is still false, the wait is over at
    // once.
    ASSERT_TRUE(RunLoopUntil([this] { return !page_->Loading; }, 20000));
    RunLoopFor(20);
  }
  // Clicks Print Roll as a user would, after the repeat-click interval.
  void PrintRoll() {
    RunLoopFor(520);
    // The click returns after printing and after any modal box is answered, so tests can look at
    // printed_ on the next line.
    page_->btnPrintRoll->click();
  }
  std::vector<uint8_t> Asked() {
    std::lock_guard<std::mutex> lock(askedMutex_);
    // Hands over the noted statuses and empties the list, so a call returns just what was asked
    // since the previous one.
    return std::exchange(asked_, {});
  }
  static bool Has(const std::string& page, const std::string& text) {
    return page.find(text) != std::string::npos;
  }
  QStringList TempFiles() const {
    // The print target removes its own PDF after reading it, so what is found here was left by the
    // page.
    return QDir(QString::fromStdString(temp_.Path())).entryList(QDir::Files);
  }
  static std::vector<QWidget*> Previews() {
    std::vector<QWidget*> previews;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // A closed preview can stay among the top-level widgets until its deletion is carried out;
      // the visibility check leaves it out.
      if (widget->objectName() == "PreviewForm" && widget->isVisible()) {
        previews.push_back(widget);
      }
    }
    return previews;
  }

  test::PrivateTempFolder temp_;
  std::unique_ptr<test::TMessageWindow> host_;
  TAttListFrame* page_ = nullptr;
  int32_t today_ = 0;
  // One entry for each print job, holding the text of each of its pages.
  std::vector<std::vector<std::string>> printed_;
  // Guards asked_, which the gate callback fills and Asked() empties, so the two may run on
  // different threads.
  std::mutex askedMutex_;
  std::vector<uint8_t> asked_;
};

// Statuses 1 and 6 are on the roll under each policy and 4 under none. Statuses 2, 3 and 5 join
// when their own basis is 2. The ids are expected in id order, although the names run the other
// way.
TEST_F(AttRollPrintTest, ChildrenOnTheRollFollowTheSessionsAbsencePolicy) {
  Book(7, 2);  // a second absence: the status is still asked once
  Open();
  struct Case {
    const char* policy;  // absence, late cancellation, approved absence bases
    std::vector<int32_t> ids;
  } cases[] = {
      {"1, 1, 1", {1, 6}},
      {"2, 1, 1", {1, 2, 6, 7}},
      {"1, 2, 2", {1, 3, 5, 6}},
      {"2, 2, 2", {1, 2, 3, 5, 6, 7}},
  };
  // The policy is changed without reloading the page, so RollChildIDs has to ask the server again
  // on each call. With "2, 1, 1" just the absence basis is 2, which adds children 2 and 7 to 1 and
  // 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    Script(Format("UPDATE FeeScales SET (AbsenceChgBasis, LateCancChgBasis, SickChgBasis) = (%s);",
                  c.policy));
    EXPECT_EQ(page_->RollChildIDs()->ToVector(), c.ids);
    std::vector<uint8_t> asked = Asked();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<uint8_t>{2, 3, 5}));
  }
  // Without approved absences that status is not asked about.
  Script(Format("DELETE FROM Bookings WHERE ChildID = 5 AND SessionDate = %d;", today_));
  // The reload drops child 5's deleted booking from the page. The fee scale still holds "2, 2, 2"
  // from the last case, so 2, 3 and 7 stay on the roll.
  page_->StartLoad(*page_->ShownSession);
  WaitLoaded();
  EXPECT_EQ(page_->RollChildIDs()->ToVector(), (std::vector<int32_t>{1, 2, 3, 6, 7}));
  std::vector<uint8_t> asked = Asked();
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<uint8_t>{2, 3}));
}

// RollPrinted on the shown session decides whether the question comes up. Cancel prints nothing,
// Yes prints a single blank page and No prints the roll again.
TEST_F(AttRollPrintTest, ASecondPrintOffersOneBlankPageUntilTheSessionIsShownAgain) {
  Open();
  test::ModalScript script;
  PrintRoll();
  ASSERT_EQ(printed_.size(), 1u);
  ASSERT_EQ(printed_[0].size(), 1u);
  // PRES and CESS only: the type charges no absence.
  EXPECT_TRUE(Has(printed_[0][0], "Z6, Kid"));
  EXPECT_TRUE(Has(printed_[0][0], "Z1, Kid"));
  EXPECT_FALSE(Has(printed_[0][0], "Z5, Kid"));
  EXPECT_TRUE(Has(printed_[0][0], "Page 1"));
  EXPECT_TRUE(page_->ShownSession->RollPrinted);

  auto answer = [&](QMessageBox::StandardButton button) {
    // The step runs later, inside the click that opens the box, so the button is captured by
    // value.
    script.Then([button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      box->button(button)->click();
    });
  };
  answer(QMessageBox::Cancel);
  PrintRoll();
  EXPECT_EQ(printed_.size(), 1u) << "Cancel prints nothing";
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Print Extra Page?");
  EXPECT_EQ(script.Seen()[0].text,
            "You have already printed this session's Attendance Roll.\n\nDo you want to print an "
            "extra page with only blank lines?");

  answer(QMessageBox::Yes);
  PrintRoll();
  ASSERT_EQ(printed_.size(), 2u);
  ASSERT_EQ(printed_[1].size(), 1u) << "one blank page";
  EXPECT_FALSE(Has(printed_[1][0], "Z6, Kid"));
  EXPECT_FALSE(Has(printed_[1][0], "Page 1"));
  EXPECT_FALSE(Has(printed_[1][0], "Booked:"));
  // The blank page keeps its heading text while the names, the page number and the booked line are
  // gone.
  EXPECT_TRUE(Has(printed_[1][0], "Alpha Care"));

  // A printer with Letter paper is warned about; the roll prints anyway.
  SetDefaultPageSizeSource([] { return QPageSize(QPageSize::Letter); });
  answer(QMessageBox::No);
  // Steps are used up in order: the extra page question comes first and the paper warning after
  // it.
  script.Then(test::PressOk);
  PrintRoll();
  ASSERT_EQ(printed_.size(), 3u);
  EXPECT_TRUE(Has(printed_[2][0], "Z6, Kid")) << "No prints the whole roll";
  EXPECT_TRUE(Has(printed_[2][0], "Booked:"));
  SetDefaultPageSizeSource([] { return QPageSize(QPageSize::A4); });

  // Away and back: the session is read afresh and asks nothing.
  page_->btnNext->click();
  WaitLoaded();
  // The first load must be over before going back. The session object read on return has
  // RollPrinted unset, which is why the next print asks nothing.
  page_->btnPrev->click();
  WaitLoaded();
  ASSERT_EQ(page_->ShownSession->SessDate, today_);
  PrintRoll();
  EXPECT_EQ(printed_.size(), 4u);
  // One box each for Cancel and Yes, and two for the print on Letter paper, make four.
  EXPECT_EQ(script.Seen().size(), 4u) << "no question after coming back";
  EXPECT_EQ(script.Unexpected(), 0);
}

// Today's roll has two children and fits on one page, so a second page can come just from last
// week's forty. The rows are written before Open so that the first load sees them.
TEST_F(AttRollPrintTest, AMarkedRollPrintsNoPagesForTheAverageAttendance) {
  // Forty present a week ago: room for them unless the roll is marked or
  // the service asks for no extra pages.
  for (int child = 100; child < 140; ++child) {
    Script(Format(
        "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, %d, %d, 1);",
        today_ - 7, kType, child));
  }
  Script(Format("UPDATE SessionTypes SET RollType = 6 WHERE SessTypeID = %d;", kType));
  Open();
  struct Case {
    bool marked;
    bool noExtraOption;
    int pages;
  } cases[] = {{false, false, 2}, {false, true, 1}, {true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.marked) + std::to_string(c.noExtraOption));
    SetServiceBooleanOption(Gateway(), "NoExtraAttRollPages", c.noExtraOption);
    // A click toggles the box and runs its handler, so it is made only when the state differs from
    // the case.
    if (page_->chkRollMarked->isChecked() != c.marked) {
      page_->chkRollMarked->click();
    }
    // Without this reset the second case would bring up the extra page question, and no script is
    // there to answer it.
    page_->ShownSession->RollPrinted = false;
    printed_.clear();
    PrintRoll();
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_EQ(printed_[0].size(), static_cast<size_t>(c.pages));
    EXPECT_TRUE(Has(printed_[0][0], "Grade")) << "the type's grade roll";
  }
}

// With the absence basis at 1 the roll holds children 1, 6, 7 and 8: two wombats, one in Koalas 2
// and one without a group.
TEST_F(AttRollPrintTest, RollsPerChildGroupJoinedPrintedAndPreviewed) {
  Script(Format("UPDATE SessionTypes SET RollType = 9 WHERE SessTypeID = %d;", kType));
  Gateway().SetChildOtherField(1, "ChildGroup", "wombats");
  Gateway().SetChildOtherField(6, "ChildGroup", "Koalas 2");
  Book(7, 1);
  Book(8, 1);
  Gateway().SetChildOtherField(8, "ChildGroup", "wombats");
  Open();
  test::ModalScript script;
  PrintRoll();
  ASSERT_EQ(printed_.size(), 1u);
  const std::vector<std::string>& pages = printed_[0];
  ASSERT_EQ(pages.size(), 3u) << "one page per group roll";
  // The unassigned come first, and wombats before Koalas 2, so the groups are not in alphabetical
  // order. Group names are printed in capitals.
  EXPECT_TRUE(Has(pages[0], "Child Group: <not assigned>"));
  EXPECT_TRUE(Has(pages[0], "Z0, Kid"));
  EXPECT_TRUE(Has(pages[1], "Child Group: WOMBATS"));
  EXPECT_TRUE(Has(pages[1], "Z6, Kid"));
  EXPECT_TRUE(Has(pages[1], "Z-1, Kid"));
  EXPECT_TRUE(Has(pages[2], "Child Group: KOALAS 2"));
  EXPECT_TRUE(Has(pages[2], "Z1, Kid"));
  EXPECT_FALSE(Has(pages[1], "Z1, Kid"));
  EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(", ").toStdString();
  // A roll by groups leaves the flag unset, so the later print can go ahead without a question.
  EXPECT_FALSE(page_->ShownSession->RollPrinted);

  // Every child in a group: no roll for the unassigned; previewed, the
  // joined file lives as long as the preview.
  Gateway().SetChildOtherField(7, "ChildGroup", "Koalas 2");
  page_->rbView->click();
  EXPECT_EQ(page_->btnPrintRoll->text(), "Preview Roll");
  PrintRoll();
  EXPECT_EQ(printed_.size(), 1u);
  ASSERT_EQ(Previews().size(), 1u);
  QStringList files = TempFiles();
  // Just the joined file is left while the preview is open.
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith("AttRollGroups")) << files[0].toStdString();
  Previews()[0]->close();
  // Closing only schedules the preview's deletion. Sending the deferred deletes here carries it
  // out, and the file goes with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(TempFiles().isEmpty()) << "the preview took the file with it";
  page_->rbPrint->click();
  EXPECT_EQ(page_->btnPrintRoll->text(), "Print Roll");
  PrintRoll();
  ASSERT_EQ(printed_.size(), 2u);
  // Child 7 has moved to Koalas 2, which leaves two groups and two pages.
  EXPECT_EQ(printed_[1].size(), 2u);
  EXPECT_FALSE(Has(printed_[1][0], "<not assigned>"));
  EXPECT_EQ(script.Seen().size(), 0u) << "never asks about an extra page";

  // Nobody on the roll: nothing to join is an error, nothing printed.
  Script(Format("UPDATE Bookings SET Status = 4 WHERE SessionDate = %d;", today_));
  // Status 4 is not on the roll under any policy, so after the reload no group has a child to
  // print.
  page_->StartLoad(*page_->ShownSession);
  WaitLoaded();
  script.Then(test::PressOk);
  PrintRoll();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Attendance Roll");
  EXPECT_EQ(script.Seen()[0].text, Format(LoadStr(70450), -3));
  EXPECT_EQ(printed_.size(), 2u);
  EXPECT_TRUE(Previews().empty());
  EXPECT_TRUE(TempFiles().isEmpty());
}

}  // namespace
}  // namespace qb
