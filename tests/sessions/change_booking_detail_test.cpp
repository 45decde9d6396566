/*
 * Drives the booking detail dialog without running it modally: a test fills a block, builds the
 * dialog on it, edits the controls and clicks Change or sends a list signal. A script queued
 * beforehand answers the boxes that open meanwhile. The dialog writes accepted values back into
 * the caller's block, so the tests check the block as well as the dialog's result and the box
 * captions.
 */
#include "sessions/ui/change_booking_detail_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "shell/controls/dialog_items.h"
#include "shell/modal_script.h"

namespace qb {
namespace {

using test::ModalScript;

// Times are seconds after midnight. A session running past midnight goes on counting beyond 86400:
// 93600 is 26 hours, or 2:00 AM the next day.
constexpr int32_t k8am = 8 * 3600;
constexpr int32_t k1pm = 13 * 3600;
constexpr int32_t k5pm = 17 * 3600;
constexpr int32_t k6pm = 18 * 3600;

// Answers a message box with the button of that role.
ModalScript::Step Answer(QMessageBox::StandardButton button) {
  // The button is captured by value because the step runs later, when the box opens. A modal
  // widget that is not a message box is left unanswered.
  return [button](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(button)->click();
    }
  };
}

// One row of the table: the block given, what is typed and chosen, the box expected and the block
// wanted afterwards. When changed is false, out is not compared.
struct DetailCase {
  const char* what;
  TBookingDetail in;
  const char* from;  // typed into the edits; null leaves the text shown
  const char* to;
  int chooseStatus;        // -1 none
  bool answerYes;          // to a question about an IS case's times
  const char* boxCaption;  // the one box expected, or null
  bool changed;            // the dialog ended with Change
  TBookingDetail out;      // checked when changed
};

TBookingDetail Block(int32_t start, int32_t end, int32_t from = 0, int32_t to = 0,
                     int32_t isCase = 0) {
  TBookingDetail b;
  b.SessStart = start;
  b.SessEnd = end;
  b.FromTime = from;
  b.ToTime = to;
  b.ISCaseDBID = isCase;
  // The first id has 20 characters, more than the list shows, while the second fits. The numbers
  // are what ISCaseDBID holds.
  b.ISCases = {{"IS-0042-LONG-CASE-ID", 42}, {"IS-0077", 77}};
  return b;
}

TBookingDetail Out(int32_t status, int32_t from, int32_t to, int32_t bkgType, int32_t isCase) {
  TBookingDetail b;
  b.Status = status;
  b.FromTime = from;
  b.ToTime = to;
  b.BkgType = bkgType;
  b.ISCaseDBID = isCase;
  return b;
}

TEST(ChangeBookingDetailTest, ChangeChecksTheTimesAgainstTheSession) {
  // In the session from 6:00 PM to 2:00 AM, a typed "1:00 AM" is stored as 25 * 3600 = 90000 and
  // not 3600, so it falls inside the session. That row also chooses status index 0, which is
  // stored as 1; with no choice the status stays 0. Without an IS case the stored case is -1.
  const DetailCase cases[] = {
      {"all blank", Block(k8am, k5pm), "", "", -1, false, nullptr, true, Out(0, 0, 0, 0, -1)},
      {"early start of a morning session",
       Block(k8am, k5pm),
       "7:30 AM",
       "",
       -1,
       false,
       "Early Start Timing",
       false,
       {}},
      {"early start of an afternoon session",
       Block(k1pm, k6pm),
       "12:30 PM",
       "",
       -1,
       false,
       "Start Time Too Early",
       false,
       {}},
      {"start after the session ends",
       Block(k8am, k5pm),
       "6:00 PM",
       "",
       -1,
       false,
       "Start Time Too Late",
       false,
       {}},
      {"finish after midnight", Block(k6pm, 93600), "", "1:00 AM", 0, false, nullptr, true,
       Out(1, 0, 90000, 0, -1)},
      {"finish equal to the start", Block(k8am, k5pm), "9:00 AM", "9:00 am", -1, false, nullptr,
       true, Out(0, 9 * 3600, 9 * 3600, 0, -1)},
      {"finish before the start",
       Block(k8am, k5pm),
       "9:00 AM",
       "8:59 AM",
       -1,
       false,
       "Invalid Timings",
       false,
       {}},
      {"finish before the session starts",
       Block(k1pm, k6pm),
       "",
       "12:00 PM",
       -1,
       false,
       "Finish Time Too Early",
       false,
       {}},
      {"finish after the session",
       Block(k8am, k5pm),
       "",
       "5:30 PM",
       -1,
       false,
       "Finish Time Too Late",
       false,
       {}},
      {"unreadable start",
       Block(k8am, k5pm),
       "nine",
       "",
       -1,
       false,
       "Invalid Start Time",
       false,
       {}},
      {"IS case, start unchanged", Block(k8am, k5pm, k8am, k5pm, 42), nullptr, nullptr, -1, false,
       nullptr, true, Out(0, k8am, k5pm, 0, 42)},
      {"IS case, start changed and kept", Block(k8am, k5pm, k8am, k5pm, 42), "9:00 AM", nullptr, -1,
       true, "Start Time Not Required", true, Out(0, 9 * 3600, k5pm, 0, 42)},
      {"IS case, start changed and undone",
       Block(k8am, k5pm, k8am, k5pm, 42),
       "9:00 AM",
       nullptr,
       -1,
       false,
       "Start Time Not Required",
       false,
       {}},
      {"IS case, finish after midnight unchanged", Block(k6pm, 93600, k6pm, 90000, 77), nullptr,
       nullptr, -1, false, nullptr, true, Out(0, k6pm, 90000, 0, 77)},
  };
  for (const DetailCase& c : cases) {
    // The dialog changes the block it is given, so each case works on a copy of its table row.
    TBookingDetail block = c.in;
    TChangeBookingDetailDlg dlg(nullptr, block);
    // Null and "" differ: null keeps the text the dialog put there, while "" clears the edit and
    // stores 0.
    if (c.from) {
      dlg.FromEdit()->setText(QString::fromLatin1(c.from));
    }
    if (c.to) {
      dlg.ToEdit()->setText(QString::fromLatin1(c.to));
    }
    if (c.chooseStatus >= 0) {
      dlg.Statuses()->setCurrentIndex(c.chooseStatus);
    }
    ModalScript script;
    if (c.boxCaption) {
      // Yes keeps a changed IS start time and No undoes it; the other captions are plain refusals
      // closed with OK. The caption is compared as a std::string so that the text counts and not
      // the pointer.
      script.Then(Answer(c.answerYes ? QMessageBox::Yes
                         : c.boxCaption == std::string("Start Time Not Required")
                             ? QMessageBox::No
                             : QMessageBox::Ok));
    }
    // The result starts at -1, a value that neither Qt's accept (1) nor its reject (0) gives, so a
    // 1 afterwards must come from this click.
    dlg.setResult(-1);
    GetDlgItem<QPushButton>(&dlg, TChangeBookingDetailDlg::kChange)->click();
    // A queued answer that was not used means an expected box did not open.
    EXPECT_TRUE(script.Done()) << c.what;
    EXPECT_EQ(script.Unexpected(), 0) << c.what;
    if (c.boxCaption) {
      ASSERT_FALSE(script.Seen().empty()) << c.what;
      EXPECT_EQ(script.Seen().front().title, c.boxCaption) << c.what;
    }
    EXPECT_EQ(dlg.result() == 1, c.changed) << c.what;
    if (c.changed) {
      EXPECT_EQ(block.Status, c.out.Status) << c.what;
      EXPECT_EQ(block.FromTime, c.out.FromTime) << c.what;
      EXPECT_EQ(block.ToTime, c.out.ToTime) << c.what;
      EXPECT_EQ(block.BkgType, c.out.BkgType) << c.what;
      EXPECT_EQ(block.ISCaseDBID, c.out.ISCaseDBID) << c.what;
    }
    if (std::string(c.what) == "IS case, start changed and undone") {
      // Answering No puts back the block's 8:00 AM, padded with a space before a one-digit hour.
      EXPECT_EQ(dlg.FromEdit()->text(), QStringLiteral(" 8:00 AM"));
    }
  }
}

TEST(ChangeBookingDetailTest, ListsShowTheBlockAndAnAbsenceReasonIsAskedForADDT) {
  TBookingDetail block = Block(k8am, k5pm, 0, 0, 77);
  block.Status = 3;
  block.BkgType = 2;
  block.AbsReasons = {{"Public holiday", 11}, {"Rostered day off", 12}};
  TChangeBookingDetailDlg dlg(nullptr, block);
  EXPECT_EQ(dlg.Statuses()->currentText(), QStringLiteral("LCAN"));
  EXPECT_EQ(dlg.BkgTypes()->currentText(), QStringLiteral("Casual"));
  // The two cases of the block follow the "[None]" entry, which makes three items.
  ASSERT_EQ(dlg.ISCaseList()->count(), 3);
  EXPECT_EQ(dlg.ISCaseList()->itemText(0), QStringLiteral("[None]"));
  EXPECT_EQ(dlg.ISCaseList()->itemText(1), QStringLiteral("IS-0042-LONG-CA"));
  EXPECT_EQ(dlg.ISCaseList()->currentText(), QStringLiteral("IS-0077"));

  ModalScript script;
  script.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  dlg.Statuses()->setCurrentIndex(4);
  // setCurrentIndex alone does not emit activated, so the signal is sent by hand to bring up the
  // reason dialog.
  Q_EMIT dlg.Statuses()->activated(4);
  EXPECT_EQ(script.Seen().front().title, "Additional Absence Reason");
  EXPECT_EQ(dlg.Statuses()->currentIndex(), -1) << "a cancelled reason leaves no status chosen";
  EXPECT_EQ(block.AddAbsReason, 0);

  script.Then([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    // Row 1 is the second reason, "Rostered day off", whose id 12 must reach the block.
    list->setCurrentRow(1);
    GetDlgItem<QPushButton>(modal, 1)->click();
  });
  // The cancelled attempt left no status chosen, so index 4 is set again before the signal is
  // repeated.
  dlg.Statuses()->setCurrentIndex(4);
  Q_EMIT dlg.Statuses()->activated(4);
  EXPECT_EQ(block.AddAbsReason, 12);
  EXPECT_EQ(dlg.Statuses()->currentText(), QStringLiteral("ADDT"));
  EXPECT_EQ(script.Unexpected(), 0);
}

}  // namespace
}  // namespace qb
