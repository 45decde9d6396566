// The close-date dialog as a user drives it: typed dates, the arrows beside
// the date and the offer of the nearest Sunday.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "billing/close_date.h"
#include "billing/ui/inv_close_date_dlg.h"
#include "core/day_numbers.h"
#include "platform/rtl/message_box_flags.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"

namespace qb {
namespace {

// Checks the rounding to a Sunday by itself, then drives the real dialog through scripted steps. A
// test queues one step for each window it expects and calls Run, which shows the dialog while the
// script answers the windows in turn. The params member carries the starting values in and the
// user's choices out, and boxes keeps the title and text of each message box for checks
// afterwards. Dates are compared as day numbers.
const int32_t kSun8 = EncodeDayNo(2014, 6, 8);
const int32_t kWed11 = EncodeDayNo(2014, 6, 11);
const int32_t kSun15 = EncodeDayNo(2014, 6, 15);

// The weekday decides, not the distance: Thursday the 12th goes back four days to the 8th although
// the 15th is three days off, and Friday the 13th goes on to the 15th.
TEST(CloseDateTest, NearestSundayGoesBackFromMondayToThursdayAndOnFromFriday) {
  const struct {
    int day;
    int32_t expected;
  } cases[] = {{8, kSun8}, {9, kSun8}, {12, kSun8}, {13, kSun15}, {14, kSun15}, {15, kSun15}};
  for (const auto& c : cases) {
    EXPECT_EQ(CloseDateNearestSunday(EncodeDayNo(2014, 6, c.day)), c.expected) << c.day;
  }
}

QLineEdit* DateEdit(QWidget* dlg) {
  return GetDlgItem<QLineEdit>(dlg, TInvCloseDateDlg::kDateEditId);
}

// The click waits for the event loop, so the step returns before the click opens another box or
// closes the dialog. Clicking directly would run that next window inside the step still in
// progress. If the button is destroyed first, Qt drops the click.
void ClickLater(QAbstractButton* button) {
  QTimer::singleShot(0, button, &QAbstractButton::click);
}

void PrepareLater(QWidget* dlg) {
  ClickLater(GetDlgItem<QPushButton>(dlg, TInvCloseDateDlg::kPrepareId));
}

// Steps must be queued with OnDialog and OnBox before Run, in the order in which the windows will
// appear.
class CloseDateDlgTest : public ::testing::Test {
 protected:
  // Runs the dialog; the script answers it and its boxes.
  bool Run() {
    const bool prepared = ShowInvCloseDateDlg(nullptr, params);
    // The loop runs on until every queued step has been used; the count below then shows that no
    // window came up without a step.
    EXPECT_TRUE(RunLoopUntil([&] { return script.Done(); }));
    EXPECT_EQ(script.Unexpected(), 0);
    return prepared;
  }
  // The next modal is the dialog itself, still open.
  void OnDialog(std::function<void(QWidget*)> step) {
    // The step runs later, inside Run, so it is moved into the closure. A failed ASSERT leaves
    // only this closure, and the step is then skipped.
    script.Then([step = std::move(step)](QWidget* modal) {
      ASSERT_NE(qobject_cast<TInvCloseDateDlg*>(modal), nullptr) << "the dialog stays open";
      step(modal);
    });
  }
  // The next modal is a box: remember it and press the button.
  void OnBox(QMessageBox::StandardButton button) {
    script.Then([this, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      // The texts are copied before the click, because the click ends the box. The button must be
      // one that the box offers.
      boxes.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
      box->button(button)->click();
    });
  }

  TInvCloseDateParams params;
  test::ModalScript script;
  std::vector<std::pair<std::string, std::string>> boxes;
};

// The dialog is visited three times: the blank date is refused, the 12th is answered with an
// offer, and after Yes the 8th stands in the edit. Yes does not finish the dialog, so Prepare has
// to be pressed again.
TEST_F(CloseDateDlgTest, ThursdayIsOfferedTheSundayBeforeAndPrepareTakesIt) {
  params.Reminders = true;
  OnDialog([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Prepare Invoices"));
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral("__/__/____"));
    EXPECT_TRUE(GetDlgItem<QCheckBox>(dlg, TInvCloseDateDlg::kRemindersId)->isChecked());
    EXPECT_FALSE(GetDlgItem<QCheckBox>(dlg, TInvCloseDateDlg::kOverrideIntervalId)->isChecked());
    PrepareLater(dlg);
  });
  OnBox(QMessageBox::Ok);
  OnDialog([](QWidget* dlg) {
    QTest::keyClicks(DateEdit(dlg), QStringLiteral("12/06/2014"));
    PrepareLater(dlg);
  });
  OnBox(QMessageBox::Yes);
  OnDialog([this](QWidget* dlg) {
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral("_8/06/2014"));
    GetDlgItem<QCheckBox>(dlg, TInvCloseDateDlg::kOverrideIntervalId)->click();
    // The check box reaches params before Prepare is pressed, unlike the date, which a cancelled
    // dialog leaves as it was.
    EXPECT_TRUE(params.OverrideInterval) << "a check box is stored at once";
    PrepareLater(dlg);
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(params.CloseDate, kSun8);
  EXPECT_TRUE(params.Reminders);
  EXPECT_TRUE(params.OverrideInterval);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], std::make_pair(std::string("Invalid Date"),
                                     std::string("Date is incomplete or invalid.")));
  EXPECT_EQ(boxes[1],
            std::make_pair(std::string("Close Date must be a Sunday"),
                           std::string("12/06/2014 is not a Sunday.\nThe nearest Sunday to that "
                                       "date is 8/06/2014\n\nDo you want to use 8/06/2014 "
                                       "instead?")));
}

TEST_F(CloseDateDlgTest, FridayDeclinedKeepsTheDateAndCancelEndsFalse) {
  params.CloseDate = kSun8;
  OnDialog([](QWidget* dlg) {
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral(" 8/06/2014"));
    // Empties the mask first, so that the typed digits do not mix with the date already shown.
    DateEdit(dlg)->clear();
    QTest::keyClicks(DateEdit(dlg), QStringLiteral("13/06/2014"));
    PrepareLater(dlg);
  });
  OnBox(QMessageBox::No);
  OnDialog([](QWidget* dlg) {
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral("13/06/2014"));
    ClickLater(GetDlgItem<QPushButton>(dlg, IDCANCEL));
  });
  EXPECT_FALSE(Run());
  // The edit showed the 13th when Cancel was pressed, yet the starting date is still in params.
  EXPECT_EQ(params.CloseDate, kSun8);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("nearest Sunday to that date is 15/06/2014"), std::string::npos);
}

TEST_F(CloseDateDlgTest, ArrowsStepAWeekOntoSundaysAndOneFamilyAsksOnlyTheDate) {
  // The leading true selects the form for a single invoice, with its own title and both check
  // boxes disabled. The last two values, false and true, must therefore come back unchanged.
  params = {true, kWed11, false, true};
  OnDialog([](QWidget* dlg) {
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Close Date for Invoice"));
    EXPECT_FALSE(GetDlgItem<QCheckBox>(dlg, TInvCloseDateDlg::kRemindersId)->isEnabled());
    EXPECT_FALSE(GetDlgItem<QCheckBox>(dlg, TInvCloseDateDlg::kOverrideIntervalId)->isEnabled());
    auto* arrows = GetDlgItem<TUpDown>(dlg, TInvCloseDateDlg::kUpDownId);
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral("11/06/2014"));
    // From Wednesday the 11th the first step up only reaches the next Sunday, the 15th. From there
    // each step is seven days: down to the 8th and the 1st, then up to the 8th.
    arrows->btnUp->click();
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral("15/06/2014"));
    arrows->btnDown->click();
    arrows->btnDown->click();
    EXPECT_EQ(DateEdit(dlg)->text(), QStringLiteral("_1/06/2014"));
    arrows->btnUp->click();
    EXPECT_EQ(arrows->Position(), 0);
    // The 8th is already a Sunday, so Prepare closes the dialog without an offer and no box step
    // is queued.
    PrepareLater(dlg);
  });
  ASSERT_TRUE(Run());
  EXPECT_EQ(params.CloseDate, kSun8);
  EXPECT_FALSE(params.Reminders);
  EXPECT_TRUE(params.OverrideInterval);
}

}  // namespace
}  // namespace qb
