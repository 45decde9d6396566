// The Service Details page's operational profiles: the dates list and the
// profile shown, entering a new profile (its date, its checks, its days and
// hours), saving, sending and deleting it, and a pending change of address
// that waits for its profile.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "approvals_page_fixture.h"
#include "ccms/service/ui/op_days_times_dlg.h"
#include "ccms/service/ui/op_profile_frame.h"
#include "ccms/service/ui/service_frame.h"
#include "server/service_records.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/rlist_box.h"
#include "shell/controls/ta_edit.h"

namespace qb::test {
namespace {

// Half past nine in the morning of day 45000 (15/03/2023), built as the day's own value plus 34200
// seconds, so the fixture can store it and a test can compare it with the text shown.
const int32_t kUpdatedLT = DayNoToLongTime(45000) + 9 * 3600 + 30 * 60;

// Chooses the item as a user picks it from the list.
void Choose(QComboBox* combo, const char* text) {
  // A text that isn't in the list gives index -1. The assertion then leaves only this helper, so
  // the calling test goes on with its next statement and the failure is marked here.
  const int index = combo->findText(QString::fromLatin1(text));
  ASSERT_GE(index, 0) << text;
  combo->setCurrentIndex(index);
  // Qt sends activated only when a user picks an item, not when setCurrentIndex changes it, so it
  // is raised by hand for handlers that wait for a real choice.
  Q_EMIT combo->activated(index);
}

std::string ComboItems(const QComboBox* combo) {
  std::string items;
  for (int i = 0; i < combo->count(); ++i) {
    items += (i ? "," : "") + combo->itemText(i).toStdString();
  }
  return items;
}

// Replaces a masked edit's text as typed.
void TypeMasked(TOrvMaskEdit* edit, const char* text) {
  edit->setFocus();
  edit->selectAll();
  // Delete empties the selected text and Home puts the caret back at the first position, so the
  // keys fill the mask from its start. The mask supplies its own separators: "04030" typed into
  // the hours per week reads "040:30".
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, QLatin1String(text));
}

// Fills "Add Operating Days & Hours" and presses OK.
ModalScript::Step DaysAndHours(const char* day, const char* open, const char* close) {
  // The lambda copies the three pointers, and they are read only when the dialog appears, so the
  // texts must live until then; string literals do.
  return [=](QWidget* modal) {
    auto* dlg = qobject_cast<TOpDaysTimesDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    // An empty day leaves the list as it stands, which lets a second step correct only the times
    // in a dialog that stayed open.
    if (*day) {
      Choose(dlg->cboDays, day);
    }
    TypeMasked(dlg->edtOpenTime, open);
    TypeMasked(dlg->edtCloseTime, close);
    // Its checks may show a box: clicked once this step has returned.
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  };
}

// North's long day care (4) and after school care (1), both with a record.
// Long day care's profiles: 1 from 15/03/2023, accepted and current; 3 from
// a month ago, rejected; 2 from next Monday, not sent.
class OpProfilesPageTest : public ApprovalsPageTest {
 protected:
  void SetUp() override {
    ApprovalsPageTest::SetUp();
    AddNorthApprovals();
    // Care type 4 is given a postal address and a name of its own, which the change of address
    // test later sees replaced.
    Run("INSERT INTO ServiceDetails (LocationID, CareType, ServiceName, PostalStreet) VALUES (1, "
        "4, 'North', 'PO Box 1'), (1, 1, 'North OSHC', '')");
    // The three rows differ in what each label has to show: profile 1 has a row id and is current,
    // profile 2 has no row id, reason or update time, and profile 3 carries a reject reason and an
    // update one day after profile 1's.
    Run("INSERT INTO OperationalProfiles (OperationalProfileID, LocationID, CareType, "
        "DateOfEffect, OperationalProfileRowId, OperationalStatusID, ChangeReasonID, StatusID, "
        "IsCurrent, RejectReason, HoursPerWeek, WeeksPerYear, LastUpdatedOn, LastUpdatedBy) "
        "VALUES (1, 1, 4, 45000, 'OP000000010', 3, 2, 3, 1, NULL, 40.5, 48, " +
        N(kUpdatedLT) + ", 'anna'), (2, 1, 4, " + N(kToday + 5) +
        ", NULL, 4, 0, 1, 0, NULL, 5, 40, 0, NULL), (3, 1, 4, " + N(kToday - 30) +
        ", NULL, 3, 1, 4, 0, 'Weeks per year must be from 1 to 52', 38, 53, " +
        N(kUpdatedLT + 86400) + ", 'anna')");
    // Tuesday (2) is stored before Monday (1), so a list that shows Monday first has ordered the
    // days itself. The times are seconds since midnight: 30600 is 8:30 AM and 63000 is 5:30 PM.
    Run("INSERT INTO OperationalProfileHours (OperationalProfileID, DayID, OpenTime, CloseTime) "
        "VALUES (1, 2, 30600, 63000), (1, 1, 28800, 64800)");
  }

  // The long day care's profiles.
  TOpProfileFrame* OpenProfiles() {
    Open();
    Select(Node(1, 0));
    TOpProfileFrame* profiles = frame_->OpProfileFrame();
    EXPECT_NE(profiles, nullptr);
    return profiles;
  }
  // Joins the rows with semicolons and their day, open and close columns with bars, so one
  // comparison checks the content, the order and the number of rows. No rows give an empty string.
  std::string Timings(TOpProfileFrame* profiles) {
    std::string rows;
    for (int i = 0; i < profiles->lvwDaysTimings->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = profiles->lvwDaysTimings->topLevelItem(i);
      rows += (i ? ";" : "") + row->text(0).toStdString() + "|" + row->text(1).toStdString() + "|" +
              row->text(2).toStdString();
    }
    return rows;
  }
  // The profile shown: status, current, row id, reason, weeks, hours.
  std::string Shown(TOpProfileFrame* p) {
    // The hours are put in brackets because the mask pads with blanks: 40.5 hours reads "[ 40:30]"
    // and 5 hours "[  5:00]".
    return p->lblProfileStatus->text().toStdString() + "|" + p->lblCurrent->text().toStdString() +
           "|" + p->lblRowId->text().toStdString() + "|" +
           p->lblRejectReason->text().toStdString() + "|" +
           p->cboOperationalStatus->currentText().toStdString() + "|" +
           p->cboChangeReason->currentText().toStdString() + "|" +
           p->edtWeeksPerYear->text().toStdString() + "|[" +
           p->edtHoursPerWeek->Text().toStdString() + "]";
  }
  bool Viewing(TOpProfileFrame* p) {
    // One button both saves and deletes, so its caption tells the two states apart. While viewing
    // there is no new profile, the inputs are disabled, and adding and sending are open.
    return !p->NewProfile && p->btnSaveProfile->text() == "Delete" &&
           !p->gbxOperationalProfile->isEnabled() && p->btnAddProfile->isEnabled() &&
           p->btnSendProfiles->isEnabled() && !p->btnAddOpProfileHours->isVisible();
  }
  // Starts a new profile from the date typed; the boxes seen.
  std::vector<std::string> AddProfile(TOpProfileFrame* p, const char* date,
                                      std::vector<ModalScript::Step> more = {}) {
    // The steps answer the modal windows in the order they open, so the date comes first and the
    // steps in more deal with whatever that date brings up.
    std::vector<ModalScript::Step> steps{TypeLine(QLatin1String(date))};
    for (auto& step : more) {
      steps.push_back(std::move(step));
    }
    std::vector<std::string> boxes = Boxes(Click(p->btnAddProfile, std::move(steps)));
    boxes.erase(boxes.begin());  // the date box itself
    return boxes;
  }
};

// Checks the list and the labels for each of the three stored profiles, then switches to an
// approval that has none.
TEST_F(OpProfilesPageTest, TheDatesListSelectsTheProfileInForceAndClickingADateShowsItsProfile) {
  TOpProfileFrame* p = OpenProfiles();
  EXPECT_EQ(p->objectName(), "OpProfileFrame1");
  // Each entry is the date and, after the hash, the profile's id, in date order and not in id
  // order: profile 3 stands before profile 2.
  EXPECT_EQ(Dates(p->lbxOpProfileDOE),
            (std::vector<std::string>{"15/03/2023#1", "17/11/2025#3", "22/12/2025#2"}));
  // Row 1 is the latest date that isn't after today, 17/12/2025. Its profile was rejected, and the
  // one marked current is still profile 1, so the selection here goes by date and not by that
  // mark.
  EXPECT_EQ(p->lbxOpProfileDOE->currentRow(), 1);
  EXPECT_EQ(ComboItems(p->cboOperationalStatus),
            "Temporarily Closed,Closed,Operational,Not Yet Operating");
  EXPECT_TRUE(Viewing(p));
  EXPECT_EQ(p->lblFundingType->text(), "LDC");
  EXPECT_EQ(p->lblDateOfEffect->text(), "17/11/2025");
  EXPECT_EQ(Shown(p),
            "Rejected|NO||Weeks per year must be from 1 to 52|Operational|New "
            "service|53|[ 38:00]");

  ClickDate(p->lbxOpProfileDOE, 0);
  EXPECT_EQ(Shown(p), "Accepted|YES|OP000000010||Operational|Change of hours|48|[ 40:30]");
  EXPECT_EQ(p->lblLastUpdatedOn->text().toStdString(), LongTimeToText(kUpdatedLT));
  EXPECT_EQ(p->lblUpdatedBy->text(), "anna");
  EXPECT_EQ(Timings(p), "Monday| 8:00 AM| 6:00 PM;Tuesday| 8:30 AM| 5:30 PM");

  ClickDate(p->lbxOpProfileDOE, 2);
  // A reason id of 0 leaves the reason blank, and the NULL row id and reject reason show as empty
  // text.
  EXPECT_EQ(Shown(p), "New|NO|||Not Yet Operating||40|[  5:00]");
  EXPECT_EQ(p->lblLastUpdatedOn->text(), "");
  EXPECT_EQ(Timings(p), "");

  // Another approval's profiles in the same frame: none dated yet.
  Select(Node(0, 0));
  // The frame is reused for the other approval, so nothing of the long day care's profiles may
  // remain in it.
  EXPECT_EQ(frame_->OpProfileFrame(), p);
  EXPECT_TRUE(Dates(p->lbxOpProfileDOE).empty());
  EXPECT_FALSE(p->pnlOpProfileDetails->isVisible());
}

// The typed date has three outcomes: refused with a box, matched to a profile not yet sent, or
// added as a new item.
TEST_F(OpProfilesPageTest, ANewProfileIsDatedAfterTodayAndAnExistingDateSelectsItsItem) {
  TOpProfileFrame* p = OpenProfiles();
  struct Case {
    const char* typed;
    const char* box;
  } const cases[] = {
      {"17/12/2025", "Future Date Needed: Date of Effect must be tomorrow or later."},
      {"31/13/2025", "Invalid Date: Date needs to be in d/mm/yyyy format."},
      {"tomorrow", "Invalid Date: Date needs to be in d/mm/yyyy format."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(AddProfile(p, c.typed, {PressOk}), std::vector<std::string>{c.box});
    EXPECT_TRUE(Viewing(p));
  }
  // Leaving the date box by its button 2, with no date entered, must bring the page back to
  // viewing with no new profile begun.
  Click(p->btnAddProfile, {[](QWidget* modal) { GetDlgItem<QPushButton>(modal, 2)->click(); }});
  EXPECT_TRUE(Viewing(p));

  // The date of the unsent profile: its item is selected, none is added.
  EXPECT_TRUE(AddProfile(p, "22/12/2025").empty());
  EXPECT_EQ(p->lbxOpProfileDOE->count(), 3);
  EXPECT_EQ(p->lbxOpProfileDOE->currentRow(), 2);
  // Although no item was added, a new profile has been started for that date, five days after
  // today.
  ASSERT_NE(p->NewProfile, nullptr);
  EXPECT_EQ(p->NewProfile->DateOfEffect, kToday + 5);

  // Clicking another date abandons the new profile.
  ClickDate(p->lbxOpProfileDOE, 0);
  EXPECT_TRUE(Viewing(p));

  EXPECT_TRUE(AddProfile(p, "18/12/25").empty());
  // The two-digit year 25 is read as 2025. The item has id 0 until it is stored, and it stands
  // last although its date is before 22/12/2025; saving moves it into date order.
  EXPECT_EQ(Dates(p->lbxOpProfileDOE).back(), "18/12/2025#0");
  EXPECT_EQ(p->lbxOpProfileDOE->currentRow(), 3);
  EXPECT_EQ(p->btnSaveProfile->text(), "Save Profile");
  EXPECT_TRUE(p->gbxOperationalProfile->isEnabled());
  EXPECT_FALSE(p->gbxProfileStatus->isVisible());
  EXPECT_FALSE(p->btnAddProfile->isEnabled());
  EXPECT_FALSE(p->btnSendProfiles->isEnabled());
  // No status is preselected, and since the reasons depend on the status, their list is empty
  // until one is chosen.
  EXPECT_EQ(p->cboOperationalStatus->currentIndex(), -1);
  EXPECT_EQ(p->cboChangeReason->count(), 0);
  EXPECT_EQ(p->lblDateOfEffect->text(), "18/12/2025");
  // The last profile viewed is the starting point.
  EXPECT_EQ(p->edtWeeksPerYear->text(), "48");
  EXPECT_EQ(Timings(p), "");
}

// Each save is stopped by a single fault, and the test corrects just that one before saving again,
// which fixes the order of the checks: status, reason, weeks, hours, then days and times.
TEST_F(OpProfilesPageTest, SavingChecksTheInputsInOrderThenStoresSendsAndShowsTheProfile) {
  TOpProfileFrame* p = OpenProfiles();
  ASSERT_TRUE(AddProfile(p, "18/12/2025").empty());
  // The weeks and hours carried over from the profile shown are cleared, as otherwise their two
  // checks would never be reached.
  p->edtWeeksPerYear->clear();
  p->edtHoursPerWeek->SetText(QString());
  const auto save = [&] { return Boxes(Click(p->btnSaveProfile, {PressOk})); };
  const auto fault = [](const char* text) {
    return std::vector<std::string>{std::string("Incomplete Inputs: ") + text};
  };
  EXPECT_EQ(save(), fault("No Operational Status selected."));
  Choose(p->cboOperationalStatus, "Operational");
  EXPECT_EQ(ComboItems(p->cboChangeReason), "New service,Change of hours,Correction");
  EXPECT_TRUE(p->cboChangeReason->isEnabled());
  EXPECT_TRUE(p->btnAddOpProfileHours->isEnabled());
  EXPECT_EQ(save(), fault("Change Reason is required."));
  Choose(p->cboChangeReason, "Change of hours");
  EXPECT_EQ(save(), fault("Weeks Per Year is empty"));
  // The x is refused by the edit, which leaves 48.
  QTest::keyClicks(p->edtWeeksPerYear, "4x8");
  EXPECT_EQ(p->edtWeeksPerYear->text(), "48");
  EXPECT_EQ(save(), fault("Hours Per Week zero or invalid"));
  // Zero hours typed in full are refused with the same text as an empty field.
  TypeMasked(p->edtHoursPerWeek, "00000");
  EXPECT_EQ(save(), fault("Hours Per Week zero or invalid"));
  TypeMasked(p->edtHoursPerWeek, "04030");
  EXPECT_EQ(p->edtHoursPerWeek->Text(), "040:30");
  EXPECT_EQ(save(), fault("Operating Days and Times must be provided."));

  // A time that does not read keeps the dialog open.
  const std::vector<std::string> seen =
      Boxes(Click(p->btnAddOpProfileHours, {DaysAndHours("Monday", "0830A", "1330P"), PressOk,
                                            DaysAndHours("", "0830A", "0500P")}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].substr(0, seen[1].find(':')), "Invalid Close Time");
  EXPECT_EQ(Timings(p), "Monday| 8:30 AM| 5:00 PM");
  EXPECT_EQ(Boxes(Click(p->btnAddOpProfileHours, {DaysAndHours("Friday", "0900A", "0300P")})),
            std::vector<std::string>{"Add Operating Days & Hours: "});

  // A save that passes all the checks shows no box. The stored row is then found as the one with
  // the highest id.
  EXPECT_TRUE(Click(p->btnSaveProfile).empty());
  const std::string id = Rows("SELECT Max(OperationalProfileID) FROM OperationalProfiles");
  EXPECT_EQ(Rows("SELECT DateOfEffect, OperationalStatusID, ChangeReasonID, StatusID, "
                 "WeeksPerYear, HoursPerWeek FROM OperationalProfiles WHERE OperationalProfileID "
                 "= " +
                 id),
            N(kToday + 1) + "|3|2|1|48|40.5");
  EXPECT_EQ(Rows("SELECT DayID, OpenTime, CloseTime FROM OperationalProfileHours WHERE "
                 "OperationalProfileID = " +
                 id + " ORDER BY DayID"),
            "1|30600|61200;5|32400|54000");
  // The list now holds the real id in place of 0, and 18/12/2025 has moved ahead of 22/12/2025,
  // from row 3 to row 2.
  EXPECT_EQ(Dates(p->lbxOpProfileDOE)[2], "18/12/2025#" + id);
  EXPECT_EQ(p->lbxOpProfileDOE->currentRow(), 2);
  EXPECT_TRUE(Viewing(p));
  EXPECT_EQ(Shown(p), "New|NO|||Operational|Change of hours|48|[ 40:30]");
  EXPECT_EQ(Timings(p), "Monday| 8:30 AM| 5:00 PM;Friday| 9:00 AM| 3:00 PM");

  EXPECT_EQ(Boxes(Click(p->btnSendProfiles, {PressOk})),
            std::vector<std::string>{"Profiles Successfully Sent: The \"Profile Status\" of the "
                                     "sent profiles have been updated."});
  // The profile is accepted and has a row id, but it takes effect tomorrow, so it isn't current
  // yet.
  EXPECT_EQ(Shown(p), "Accepted|NO|OP000000001||Operational|Change of hours|48|[ 40:30]");
  EXPECT_EQ(p->lblUpdatedBy->text(), "anna");
  // Finding nothing left to send also shows that the first click took profile 2 along, not only
  // the profile on view.
  EXPECT_EQ(Boxes(Click(p->btnSendProfiles, {PressOk})),
            std::vector<std::string>{"Nothing Sent: No unsent profiles were found."});
}

TEST_F(OpProfilesPageTest, AStatusWithoutReasonsTakesNoneAndNoDaysAndHours) {
  TOpProfileFrame* p = OpenProfiles();
  ASSERT_TRUE(AddProfile(p, "19/12/2025").empty());
  Choose(p->cboOperationalStatus, "Operational");
  Choose(p->cboChangeReason, "Correction");
  // The reason was chosen under another status, so the change has to clear it in the new profile
  // too, not just empty the list; otherwise the old reason would be saved.
  Choose(p->cboOperationalStatus, "Not Yet Operating");
  EXPECT_EQ(p->cboChangeReason->count(), 0);
  EXPECT_FALSE(p->cboChangeReason->isEnabled());
  EXPECT_FALSE(p->btnAddOpProfileHours->isEnabled());
  EXPECT_EQ(p->NewProfile->ChangeReasonID, 0);
  EXPECT_TRUE(Boxes(Click(p->btnSaveProfile)).empty());
  EXPECT_EQ(Rows("SELECT OperationalStatusID, ChangeReasonID, WeeksPerYear, HoursPerWeek FROM "
                 "OperationalProfiles WHERE DateOfEffect = " +
                 N(kToday + 2)),
            "4|0|53|38.0");
}

TEST_F(OpProfilesPageTest, AProfileTheServerRefusesIsDiscardedAndAddingIsOpenAgain) {
  TOpProfileFrame* p = OpenProfiles();
  ASSERT_TRUE(AddProfile(p, "19/12/2025").empty());
  Choose(p->cboOperationalStatus, "Closed");
  Choose(p->cboChangeReason, "Permanent closure");
  // The rival profile is stored behind the page's back, after the new one was begun. The page
  // can't know of it, so the clash is first found by the server at the save.
  Run("INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, StatusID) VALUES (1, "
      "4, " +
      N(kToday + 2) + ", 1)");
  const std::vector<SeenModal> seen = Click(p->btnSaveProfile, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "There is already an unsent operational profile dated 19/12/2025.");
  EXPECT_EQ(p->NewProfile, nullptr);
  EXPECT_TRUE(p->btnAddProfile->isEnabled());
  EXPECT_TRUE(p->btnSendProfiles->isEnabled());
  // Four rows are the three from the fixture and the rival one; the refused profile left none
  // behind.
  EXPECT_EQ(Rows("SELECT Count(*) FROM OperationalProfiles"), "4");
}

TEST_F(OpProfilesPageTest, DeletingTakesTheShownUnsentProfileAndMovesToThePreviousDate) {
  TOpProfileFrame* p = OpenProfiles();
  // The selection moved without a click: the shown profile is not the
  // selected one.
  p->lbxOpProfileDOE->setCurrentRow(0);
  // Profile 3 is on view while row 0 holds profile 1. Deleting compares the two ids and stops, so
  // neither is removed.
  EXPECT_EQ(Boxes(Click(p->btnSaveProfile, {PressOk})),
            std::vector<std::string>{
                "Operational ProfileID Mismatch: The Operational Profile being viewed does not "
                "match the item\nselected in the dates list. Please report this error."});

  ClickDate(p->lbxOpProfileDOE, 2);
  EXPECT_EQ(Boxes(Click(p->btnSaveProfile, {PressOk})),
            std::vector<std::string>{
                "Operational Profile Deleted: Profile dated 22/12/2025 has now been deleted."});
  EXPECT_EQ(Dates(p->lbxOpProfileDOE), (std::vector<std::string>{"15/03/2023#1", "17/11/2025#3"}));
  // With the last row gone, the selection falls back to row 1 and the page shows profile 3 without
  // a further click.
  EXPECT_EQ(p->lbxOpProfileDOE->currentRow(), 1);
  EXPECT_EQ(p->ShownProfileID, 3);
  EXPECT_EQ(Rows("SELECT group_concat(OperationalProfileID) FROM OperationalProfiles"), "1,3");

  // A sent profile is the server's to keep.
  const std::vector<SeenModal> seen = Click(p->btnSaveProfile, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text,
            "The operational profile dated 17/11/2025 has been sent to CCMS and cannot be "
            "deleted.");
  EXPECT_EQ(Dates(p->lbxOpProfileDOE).size(), 2u);

  // Deleting the only profile hides the details.
  Run("INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, StatusID) VALUES (1, "
      "1, " +
      N(kToday - 3) + ", 1)");
  Select(Node(0, 0));
  ASSERT_TRUE(p->pnlOpProfileDetails->isVisible());
  Click(p->btnSaveProfile, {PressOk});
  EXPECT_EQ(p->lbxOpProfileDOE->count(), 0);
  EXPECT_EQ(p->ShownProfileID, 0);
  EXPECT_FALSE(p->pnlOpProfileDetails->isVisible());
}

// The new address is sent before its profile is in force, so the page and the stored record have
// to differ until the profile's date arrives.
TEST_F(OpProfilesPageTest, ANewAddressWaitsInTheRecordUntilItsProfileIsInForce) {
  // The fields are given by position: the fifth is the service name and the twelfth the postal
  // street.
  TServiceDetailsRec sent{"", "", "", "",         "North Two", "", "", "",
                          "", "", "", "PO Box 7", "",          "", ""};
  live_->Gateway().UpdateServiceDetails(1, 4, sent);
  // Profile 2 is given an operating status, a reason, weeks and hours, so that it can be sent and
  // accepted; status 3 below confirms it.
  Run("UPDATE OperationalProfiles SET OperationalStatusID = 3, ChangeReasonID = 2, "
      "WeeksPerYear = 48 WHERE OperationalProfileID = 2");
  Run("INSERT INTO OperationalProfileHours (OperationalProfileID, DayID, OpenTime, CloseTime) "
      "VALUES (2, 1, 28800, 64800)");
  TOpProfileFrame* p = OpenProfiles();
  Click(p->btnSendProfiles, {PressOk});
  EXPECT_EQ(Rows("SELECT StatusID FROM OperationalProfiles WHERE OperationalProfileID = 2"), "3");

  // The first two parts are what the page shows and the last two what the table holds, so one
  // string tells a waiting change from one that has been applied.
  const auto record = [&] {
    Select(Node(1));
    return frame_->ServiceFrame()->edtServiceName->text().toStdString() + "|" +
           frame_->ServiceFrame()->edtPostalStreet->text().toStdString() + "|" +
           Rows(
               "SELECT ServiceName || '|' || PostalStreet FROM ServiceDetails WHERE CareType "
               "= 4");
  };
  EXPECT_EQ(record(), "North Two|PO Box 7|North|PO Box 1");
  // The server's clock moves to 8:00 AM on the day profile 2 takes effect. The frame is activated
  // and left to settle before the record is read again.
  SetServerClock(DayNoToLongTime(kToday + 5) + 8 * 3600);
  frame_->Activate(WindowHandle(main_.get()));
  Idle();
  EXPECT_EQ(record(), "North Two|PO Box 7|North Two|PO Box 7");
  Select(Node(1, 0));
  // Sixteen characters reach just into the row id, enough to show that profile 2 is accepted,
  // current and has an id, without depending on its number.
  EXPECT_EQ(Shown(frame_->OpProfileFrame()).substr(0, 16), "Accepted|YES|OP0");
}

}  // namespace
}  // namespace qb::test
