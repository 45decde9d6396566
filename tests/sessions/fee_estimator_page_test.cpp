// The Fee Estimator page against the stand-in server, driven as a user
// drives it.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "platform/rtl/date_text.h"
#include "platform/rtl/format_date_time.h"
#include "sessions/fee_estimator_fixture.h"
#include "sessions/ui/fee_estimator_frame.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"

namespace qb {
namespace {

// Drives the page through its widgets inside a shown host window and checks the row texts, the
// labels and the rows in the database. The helpers set a control and emit the signal a user's
// action would send, then Settle or a short run of the event loop lets the page react. Row relies
// on page_->Sessions and the tree holding the same sessions in the same order. Tests about loads
// in progress use Gate() to hold or fail a chosen query.
class FeeEstimatorPageTest : public test::FeeEstimatorServiceTest {
 protected:
  // The base goes first: it logs on, sets T and W and fills the tables that the page will load.
  void SetUp() override {
    FeeEstimatorServiceTest::SetUp();
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TFeeEstimatorFrame(host_.get(), Gateway());
    host_->setCentralWidget(page_);
    host_->resize(900, 600);
    host_->show();
  }
  // The page goes before its host and before the service it loads from. Deleting a child widget
  // also takes it out of its parent, so the host does not delete it again, and a null page_ is
  // harmless here.
  void TearDown() override {
    delete page_;
    host_.reset();
    FeeEstimatorServiceTest::TearDown();
  }

  void Open() {
    page_->Activate(WindowHandle(host_.get()));
    page_->PageShowing(true);
    Settle();
  }
  // Every load ended and what they posted handled (which may start more).
  void Settle() {
    // One quiet moment is not enough: a finished load may have posted a result whose handling
    // starts the next load. The loop therefore runs a little longer and looks again, and gives up
    // after 20 rounds.
    for (int round = 0; round < 20; ++round) {
      ASSERT_TRUE(RunLoopUntil([this] { return !page_->Loading(); }, 20000));
      RunLoopFor(50);
      if (!page_->Loading()) {
        return;
      }
    }
    FAIL() << "the loads never ended";
  }
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand. findData gives -1 for a child that is not in the box.
  void PickChild(int32_t childID) {
    const int index = page_->cboChild->findData(childID);
    ASSERT_GE(index, 0) << childID;
    page_->cboChild->setCurrentIndex(index);
    page_->cboChild->activated(index);
  }
  void PickWeek(int index) {
    page_->cboWeek->setCurrentIndex(index);
    page_->cboWeek->activated(index);
  }
  // The index in Sessions is also the index of the tree's row. A reload may replace the items, so
  // look the row up again afterwards.
  QTreeWidgetItem* Row(int32_t date, int32_t type) const {
    for (int row = 0; row < page_->Sessions.Count(); ++row) {
      const TSessionRecord* s = page_->Sessions[row];
      if (s->SessionDate == date && s->SessTypeID == type) {
        return page_->lvwSessions->topLevelItem(row);
      }
    }
    return nullptr;
  }
  // The tick, then the columns: day, site and type, fee, bookings, places left, waiting. Places
  // left is empty for a type without a limit and FULL at none; the waiting count stands between
  // asterisks when the chosen child is among them.
  std::string RowText(int32_t date, int32_t type) const {
    QTreeWidgetItem* item = Row(date, type);
    if (!item) {
      return "no row";
    }
    std::string text = item->checkState(0) == Qt::Checked ? "[x]" : "[ ]";
    for (int column = 0; column < item->columnCount(); ++column) {
      text += "|" + item->text(column).toStdString();
    }
    return text;
  }
  // Changing the check state acts like a click on the box; the short run of the loop lets the page
  // finish what it puts off, such as refusing the tick.
  void Tick(int32_t date, int32_t type, bool ticked) {
    QTreeWidgetItem* item = Row(date, type);
    ASSERT_NE(item, nullptr) << date << " " << type;
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    RunLoopFor(30);
  }
  void TypePercent(const char* text) {
    page_->cboCCBPct->setEditText(QString::fromLatin1(text));
    RunLoopFor(30);
  }
  // Save with every box answered; the boxes' texts.
  std::vector<std::string> Save() {
    // The script has to exist before the click, because a modal box would otherwise wait for an
    // answer. Three answers are prepared, but the texts returned are those of the boxes that
    // really appeared.
    test::ModalScript script;
    for (int i = 0; i < 3; ++i) {
      script.Then(test::PressOk);
    }
    page_->btnConfirmBkgs->setProperty("Tag", 0);
    page_->btnConfirmBkgs->click();
    Settle();
    std::vector<std::string> texts;
    for (const auto& seen : script.Seen()) {
      texts.push_back(seen.title + ": " + seen.text);
    }
    return texts;
  }
  // Asks the database directly, so a save is checked apart from what the page shows. The query has
  // to return a row with a number in its first field.
  int64_t Count(const std::string& sql) {
    auto rs = Gateway().GetRecordset(sql);
    return rs->Fields()[0].AsInteger();
  }
  std::string Day(int32_t date) const { return FormatDateTime("ddd dd mmm", date); }

  std::unique_ptr<test::TMessageWindow> host_;
  TFeeEstimatorFrame* page_ = nullptr;
};

// The term ended on T - 1 and Period 2 starts after T, so the page picks a period that has yet to
// begin. Its weeks are W to W + 4, W + 5 to W + 11, and W + 12 to W + 13.
TEST_F(FeeEstimatorPageTest, OpensOnTheCurrentPeriodWithEverySession) {
  Open();
  ASSERT_EQ(page_->cboPeriod->count(), 3);
  EXPECT_EQ(page_->cboPeriod->itemText(0).toStdString(), "2026, Term 1");
  EXPECT_EQ(page_->cboPeriod->itemText(2).toStdString(), "2026, Term Break 3");
  EXPECT_EQ(page_->cboPeriod->currentText().toStdString(), "2026, Period 2");
  QStringList weeks;
  for (int i = 0; i < page_->cboWeek->count(); ++i) {
    weeks << page_->cboWeek->itemText(i);
  }
  EXPECT_EQ(weeks.join(",").toStdString(), "All,1,2,3");
  EXPECT_EQ(page_->cboWeek->currentText().toStdString(), "All");

  EXPECT_EQ(page_->lvwSessions->topLevelItemCount(), 8) << "a type without its row left out";
  EXPECT_EQ(RowText(W, 1), "[ ]|" + Day(W) + "|DAY - Long Day|$80.00|2|FULL|0");
  EXPECT_EQ(RowText(W, 2), "[ ]|" + Day(W) + "|NTH - After School|$20.00|0||0");
  EXPECT_EQ(RowText(W + 1, 1), "[ ]|" + Day(W + 1) + "|DAY - Long Day|$90.00|0|2|0");
  EXPECT_EQ(RowText(W + 1, 3), "[ ]|" + Day(W + 1) + "|DAY - Unpriced|not set|0|5|0");
  EXPECT_EQ(RowText(W + 5, 1), "[ ]|" + Day(W + 5) + "|DAY - Long Day|$90.00|1|1|1");
  // Same day: the earlier end first.
  EXPECT_EQ(page_->lvwSessions->indexOfTopLevelItem(Row(W, 1)), 0);
  // The stored 15794175 is 0xF0FFFF with red in the lowest byte, so red and green are FF and blue
  // is F0.
  EXPECT_EQ(Row(W, 1)->background(0).color(), QColor(0xFF, 0xFF, 0xF0)) << "BGR F0FFFF";
  EXPECT_EQ(page_->lblTotalCost->text().toStdString(), "$0.00");
  EXPECT_TRUE(page_->CanLeave(false));

  // Week 1 runs from Wednesday W to its Sunday, week 3 from Monday W + 12
  // to the period's last day.
  PickWeek(1);
  Settle();
  // Two sessions on W, two on W + 1 and one on W + 2. Index 0 of the box is All, so the index
  // equals the week number.
  EXPECT_EQ(page_->lvwSessions->topLevelItemCount(), 5);
  EXPECT_NE(Row(W + 2, 4), nullptr);
  PickWeek(3);
  Settle();
  ASSERT_EQ(page_->lvwSessions->topLevelItemCount(), 1);
  EXPECT_NE(Row(W + 12, 1), nullptr);
}

// Deleting the periods that end on T or later leaves the term that ended the day before. It stays
// in the list but is not selected, so no weeks or sessions are loaded.
TEST_F(FeeEstimatorPageTest, EveryPeriodEndedLeavesNothingChosen) {
  ExecuteSQL(Format("DELETE FROM TermDates WHERE EndDate >= %d;", T));
  Open();
  EXPECT_EQ(page_->cboPeriod->count(), 1);
  EXPECT_EQ(page_->cboPeriod->currentIndex(), -1);
  EXPECT_EQ(page_->cboWeek->count(), 0);
  EXPECT_EQ(page_->lvwSessions->topLevelItemCount(), 0);
  EXPECT_EQ(page_->Sessions.Count(), 0);
}

TEST_F(FeeEstimatorPageTest, AChildsTicksEstimateAndSave) {
  Open();
  PickChild(1);
  Settle();
  // The assessment's 37.5 hours, rounded to even.
  EXPECT_EQ(page_->edtCCBHrs->text().toStdString(), "38");
  ASSERT_EQ(page_->cboCCBPct->count(), 2);
  EXPECT_EQ(page_->cboCCBPct->itemText(0).toStdString(), "85.00%");
  EXPECT_TRUE(page_->chkCCR->isChecked()) << "the child has CCR";
  EXPECT_EQ(RowText(W + 6, 1).substr(0, 3), "[x]");
  EXPECT_EQ(RowText(W + 12, 1), "[ ]|" + Day(W + 12) + "|DAY - Long Day|$90.00|0|2|*1*");
  // No percentage yet: the CCR is half the fees.
  EXPECT_EQ(page_->lblNumSelected->text().toStdString(), "1");
  EXPECT_EQ(page_->lblTotalCost->text().toStdString(), "$45.00");
  // 8 h × 3.30 × 0.85 × 1.1 = 24.684; CCR (90 - 24.684) × 0.425 = 27.7593.
  TypePercent("85%");
  // 90.00 - 24.684 - 27.7593 = 37.5567, shown to the cent.
  EXPECT_EQ(page_->lblTotalCost->text().toStdString(), "$37.56");
  // A new percentage alone gives nothing to confirm; that takes a tick that differs from the
  // bookings.
  EXPECT_FALSE(page_->btnConfirmBkgs->isEnabled());

  Tick(W, 1, true);       // full
  Tick(W + 5, 1, true);   // free places, another child waiting
  Tick(W + 12, 1, true);  // the child is waiting already
  Tick(W + 6, 1, false);  // booked
  // One tick at the start, three added and one removed.
  EXPECT_EQ(page_->lblNumSelected->text().toStdString(), "3");
  ASSERT_TRUE(page_->btnConfirmBkgs->isEnabled());
  EXPECT_TRUE(page_->btnUndo->isEnabled());

  // W has both places taken, and on W + 5 child 3 is ahead in the queue for the one free place, so
  // both ticks become waitings. On W + 12 the child is the one waiting and places are free, so
  // that tick becomes the booking.
  EXPECT_EQ(Save(), (std::vector<std::string>{"Done: 1 booking was added.\n1 booking was "
                                              "deleted.\n2 waitings were added."}));
  EXPECT_EQ(
      Count(Format("SELECT Count(*) FROM Bookings WHERE ChildID = 1 AND SessionDate = %d", W + 12)),
      1);
  EXPECT_EQ(Count("SELECT Count(*) FROM Bookings WHERE ChildID = 1"), 1);
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM WaitingList WHERE ChildID = 1 AND SessionDate In "
                         "(%d, %d)",
                         W, W + 5)),
            2);
  // The typed 85% is kept with the family as the whole number 85.
  EXPECT_EQ(Count("SELECT StartingPct FROM Parents WHERE ParentID = 1"), 85);
  // Reloaded: the server's state.
  EXPECT_EQ(RowText(W, 1), "[ ]|" + Day(W) + "|DAY - Long Day|$80.00|2|FULL|*1*");
  // One place is still free, and children 3 and 1 are both waiting.
  EXPECT_EQ(RowText(W + 5, 1), "[ ]|" + Day(W + 5) + "|DAY - Long Day|$90.00|1|1|*2*");
  EXPECT_EQ(RowText(W + 12, 1).substr(0, 3), "[x]");
  EXPECT_FALSE(page_->btnConfirmBkgs->isEnabled());
}

TEST_F(FeeEstimatorPageTest, SubmittedWeeksUndoAndNoPercentage) {
  Open();
  PickChild(1);
  Settle();
  {
    // The script is set up before the tick, since the box can open while Tick is still running the
    // loop. Home Care on W + 2 is at site 1 with care type 0 and falls before the Sunday up to
    // which that care is submitted.
    test::ModalScript script;
    script.Then(test::PressOk);
    Tick(W + 2, 4, true);
    ASSERT_TRUE(RunLoopUntil([&] { return script.Done(); }));
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Attendance Record Submitted");
    EXPECT_EQ(script.Seen()[0].text, "NTH - REG bookings prior to " +
                                         DateToStr(WeekEndingSunday(W)) +
                                         " for this child\ncannot be modified.");
  }
  RunLoopFor(30);
  EXPECT_EQ(RowText(W + 2, 4).substr(0, 3), "[ ]");
  // The refused tick was taken back, so it does not count as a change.
  EXPECT_FALSE(page_->btnConfirmBkgs->isEnabled());

  // Undo puts back the ticks the server holds.
  Tick(W + 6, 1, false);
  Tick(W + 1, 1, true);
  ASSERT_TRUE(page_->btnUndo->isEnabled());
  page_->btnUndo->setProperty("Tag", 0);
  page_->btnUndo->click();
  RunLoopFor(50);
  EXPECT_EQ(RowText(W + 6, 1).substr(0, 3), "[x]");
  EXPECT_EQ(RowText(W + 1, 1).substr(0, 3), "[ ]");
  EXPECT_FALSE(page_->btnConfirmBkgs->isEnabled());

  // Without a percentage the family's default stays as it was.
  Tick(W + 6, 1, false);
  // Counts of zero are left out of the message.
  EXPECT_EQ(Save(), (std::vector<std::string>{"Done: 1 booking was deleted."}));
  EXPECT_EQ(Count("SELECT Count(*) FROM Parents WHERE ParentID = 1 AND StartingPct Is Null"), 1);
  EXPECT_EQ(Count("SELECT Count(*) FROM Bookings WHERE ChildID = 1"), 0);
}

// The percent sign and blanks around the number are optional, and text that is no number counts as
// 0. CCBPercent is a fraction, so the second item, 70.00%, gives 0.7.
TEST_F(FeeEstimatorPageTest, PercentageTextsAndTheChoice) {
  Open();
  PickChild(1);
  Settle();
  struct {
    const char* Text;
    float Percent;
  } const cases[] = {{"85%", 0.85f}, {"85", 0.85f}, {" 70.5 %", 0.705f}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    TypePercent(c.Text);
    EXPECT_EQ(page_->CCBPercent, c.Percent) << c.Text;
  }
  page_->cboCCBPct->setCurrentIndex(1);
  page_->cboCCBPct->activated(1);
  EXPECT_EQ(page_->CCBPercent, 0.7f);
  // Max CCB Hrs: an empty box is no hours.
  page_->edtCCBHrs->setText(QString());
  EXPECT_EQ(page_->MaxCCBHours, 0);
  page_->edtCCBHrs->setText(QStringLiteral("24"));
  EXPECT_EQ(page_->MaxCCBHours, 24);
}

// Activate is called without Open, because Open would wait for the very load being held. WaitHeld
// makes sure that the query has reached the gate before the page is asked whether it can be left.
TEST_F(FeeEstimatorPageTest, ALoadHeldKeepsThePageAndOutdatedResultsAreDropped) {
  Gate().Hold(test::RecordsetContaining("FROM TermDates"));
  page_->Activate(WindowHandle(host_.get()));
  ASSERT_TRUE(Gate().WaitHeld(1));
  EXPECT_FALSE(page_->CanLeave(false));
  Gate().Release();
  Settle();
  EXPECT_TRUE(page_->CanLeave(false));

  // Child 1's bookings are held while child 2 is chosen: only child 2's show.
  Gate().Hold(test::RecordsetContaining("((Bookings.ChildID)=1)"));
  PickChild(1);
  ASSERT_TRUE(Gate().WaitHeld(1));
  EXPECT_FALSE(page_->CanLeave(false));
  // The second choice is made while child 1's query is still held, so that answer arrives for a
  // child no longer chosen. Had it been applied, W + 6 would be ticked; W + 5 is child 2's own
  // booking.
  PickChild(2);
  Gate().Release();
  Settle();
  EXPECT_EQ(RowText(W + 6, 1).substr(0, 3), "[ ]");
  EXPECT_EQ(RowText(W + 5, 1).substr(0, 3), "[x]");
  EXPECT_EQ(page_->edtCCBHrs->text().toStdString(), "36");

  // A week chosen while the sessions load: the week's sessions show.
  Gate().Hold(test::RecordsetContaining("FROM Sessions"));
  PickWeek(1);
  ASSERT_TRUE(Gate().WaitHeld(1));
  PickWeek(3);
  Gate().Release();
  Settle();
  // Week 1's outdated answer would have shown five rows.
  ASSERT_EQ(page_->lvwSessions->topLevelItemCount(), 1);
  EXPECT_NE(Row(W + 12, 1), nullptr);
}

// The save adds a booking on W + 1 and then fails on deleting the one on W + 6. The single box is
// the error, without a "Done" message, and nothing is rolled back.
TEST_F(FeeEstimatorPageTest, AFailedSaveShowsItsErrorAndReloads) {
  Open();
  PickChild(1);
  Settle();
  Tick(W + 1, 1, true);
  Tick(W + 6, 1, false);
  Gate().Fail(test::OperationNamed("DeleteBooking"), "the server said no");
  const std::vector<std::string> boxes = Save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("the server said no"), std::string::npos);
  // The booking made before the failure stands; the list shows the server.
  EXPECT_EQ(RowText(W + 1, 1).substr(0, 3), "[x]");
  EXPECT_EQ(RowText(W + 6, 1).substr(0, 3), "[x]");
  // The reload makes the ticks equal to the bookings again, so there is nothing left to confirm.
  EXPECT_FALSE(page_->btnConfirmBkgs->isEnabled());
}

TEST_F(FeeEstimatorPageTest, APageFreedWhileItLoadsWaitsForItsLoads) {
  Open();
  Gate().Hold(test::RecordsetContaining("FROM Assessments"));
  PickChild(1);
  ASSERT_TRUE(Gate().WaitHeld(1));
  // The release comes before the delete, as a page that waits for its loads would hang on a held
  // one. The load may still be running when the page goes.
  Gate().Release();
  delete page_;
  // TearDown deletes page_ again, which does nothing for null.
  page_ = nullptr;
  QCoreApplication::processEvents();
  // Pending events have been handled by now, so a message sent to the host on behalf of the freed
  // page would show here.
  EXPECT_TRUE(host_->Messages.empty());
}

}  // namespace
}  // namespace qb
