// The CCMS Enrolments tab against a live server: the family's enrolments
// and the selected one's history, deleting a cancelled one, querying CCMS,
// updates, end dates and AMEP/Other enrolments through their dialogs, and
// what a refusing or silent CCMS shows.

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "ccms_tabs_fixture.h"
#include "dataserver/ccms_sim.h"
#include "families/ui/enrolment_dlgs.h"
#include "families/ui/enrolments_tab.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/ta_edit.h"

namespace qb::test {
namespace {

constexpr int32_t kStart = 45929;  // Monday 29 September 2025

// Family 1 (ADAMS: Amy 11 and an unnamed child 12) at the one site's long
// day care, approval "AP-1" with a CCMS login. Amy has a Submitted
// enrolment from kStart without a CCMS id and a Cancelled one before it
// (an unknown CCR method, two history entries, one of an unknown action);
// the unnamed child an Exited one (standard CCB, fee reduction).
class EnrolmentsTabTest : public CCMSTabsTest {
 protected:
  void SetUp() override {
    CCMSTabsTest::SetUp();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main', "
        "'MAIN', 1)");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, 'AP-1', 'svc', 'pw')");
    const std::string s = std::to_string(kStart);
    const std::string before = std::to_string(kStart - 100);
    Run("INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID, "
        "EnrolType, CCBType, Status, EndDate, AdvanceAmount, AdvanceRequested, CCRMethodID, "
        "FormalisedDate) VALUES "
        "(11, 1, 4, " +
        s + ", NULL, 1, 0, 1, NULL, 0, 0, 0, 0), (11, 1, 4, " + before +
        ", 'EN-X', 2, 0, 5, NULL, 12.5, 1, 9, 0), (12, 1, 4, " + before + ", 'EN-Y', 1, 1, 4, " +
        std::to_string(kStart - 1) + ", 0, 0, 1, 0)");
    Run("INSERT INTO EnrolmentHistory (ChildID, LocationID, CareType, StartDate, UpdatedLT, "
        "ActionCode, Status, CCBStatus, MaxCCBHours, CCBPct, Absences, DeemedExitDate, "
        "CCBUpdatedLT, DeemedExit) VALUES (11, 1, 4, " +
        before + ", 815000000, 'N', 1, 0, 24, 50, 0, 0, 0, 0), (11, 1, 4, " + before +
        ", 815090000, 'Z9', 5, 1, 37.5, 85.5, 3, " + std::to_string(kStart - 2) +
        ", 815090000, 1)");
  }

  TCustomerFrame* OpenEnrolments(int32_t parentID = 1) {
    TCustomerFrame* f = OpenOn(&TCustomerFrame::pgEnrolments, parentID);
    EXPECT_EQ(f->EnrolmentsShownFor, parentID);
    return f;
  }
  QTreeWidget* List() { return frame_->EnrolmentsTab->lvwEnrolments; }
  QTreeWidget* History() { return frame_->EnrolmentsTab->lvwEnrolHistory; }
  void Trigger(const char* item) { frame_->findChild<QAction*>(item)->trigger(); }
};

TEST_F(EnrolmentsTabTest, EnrolmentsListedWithTheHistoryOfTheSelectedOne) {
  OpenEnrolments();
  const std::string start = DayNoToText(kStart);
  const std::string before = DayNoToText(kStart - 100);
  EXPECT_EQ(Rows(List()),
            (Texts{before + "|LDC|Amy|EN-X||Informal|Cancelled||True|$12.50|<unspecified>",
                   before + "|LDC|<blank>|EN-Y|Standard CCB|Formal|Exited|" +
                       DayNoToText(kStart - 1) + "|False|$0.00|Fee reduction",
                   start + "|LDC|Amy|||Formal|Submitted||False|$0.00|(not yet known)"}));
  // The first row is selected and its history shown.
  EXPECT_EQ(List()->currentItem(), List()->topLevelItem(0));
  EXPECT_EQ(Rows(History()),
            (Texts{LongTimeToText(815000000) + "|Create|Submitted|n/a|24|50.00%|0||n/a",
                   LongTimeToText(815090000) + "|Unknown(Z9)|Cancelled|Eligible|37.5|85.50%|3|" +
                       DayNoToText(kStart - 2) + "|" + LongTimeToText(815090000)}));
  Select(List(), 2);
  EXPECT_TRUE(Rows(History()).empty());

  // A family without children sends no enrolment query.
  ForgetCalls();
  frame_->ParentID = 3;
  Run("DELETE FROM Child WHERE ParentID = 3");
  frame_->RefreshPage();
  EXPECT_EQ(List()->topLevelItemCount(), 0);
  EXPECT_EQ(History()->topLevelItemCount(), 0);
  for (const std::string& call : Calls()) {
    EXPECT_EQ(call.find("FROM Enrolments"), std::string::npos) << call;
  }
}

TEST_F(EnrolmentsTabTest, OnlyACancelledEnrolmentIsDeletedWithItsHistory) {
  OpenEnrolments();
  List()->clearSelection();
  List()->setCurrentItem(nullptr);
  auto seen = Answering({PressFirst}, [&] { Trigger("DeleteEnrolment1"); });
  EXPECT_EQ(seen.at(0).title, "No Enrolment Selected");
  Select(List(), 1);
  seen = Answering({PressFirst}, [&] { Trigger("DeleteEnrolment1"); });
  EXPECT_EQ(seen.at(0).title, "Enrolment Not Cancelled");
  EXPECT_EQ(seen.at(0).text, "You can only delete Enrolments that have been cancelled.");

  Select(List(), 0);
  seen = Answering({PressFirst}, [&] { Trigger("DeleteEnrolment1"); });
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen.at(0).title, "Done");
  EXPECT_EQ(seen.at(0).text, "Enrolment deleted.");
  EXPECT_EQ(Column("SELECT FaCSIAEnrolmentID FROM Enrolments ORDER BY FaCSIAEnrolmentID"),
            "null\nEN-Y\n");
  EXPECT_EQ(Column("SELECT Count(*) FROM EnrolmentHistory"), "0\n");
  EXPECT_EQ(List()->topLevelItemCount(), 2);
}

TEST_F(EnrolmentsTabTest, QueryingSendsTheSelectedEnrolmentOrTheCriteriaChosen) {
  OpenEnrolments();
  // With a row: that enrolment at CCMS, its history shown again.
  auto seen = Answering({PressFirst}, [&] { Trigger("miQueryEnrolment"); });
  EXPECT_EQ(seen.at(0).title, "Enrolment Queried");
  EXPECT_EQ(Column("SELECT ChildID, StartDate FROM EnrolmentHistory WHERE ActionCode = 'Q'"),
            "11|" + std::to_string(kStart - 100) + "\n");
  EXPECT_EQ(History()->topLevelItemCount(), 3);

  // Without one: the criteria dialog; Cancel, or OK without an approval,
  // sends nothing.
  List()->clearSelection();
  List()->setCurrentItem(nullptr);
  ForgetCalls();
  seen = Answering({[](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); }, OkLater}, [&] {
    Trigger("miQueryEnrolment");
    Trigger("miQueryEnrolment");
  });
  EXPECT_EQ(seen.size(), 2U);
  EXPECT_EQ(CallsOf("QueryEnrolments"), 0);
  // The Submitted enrolments of the approval: Amy's becomes Active.
  seen = Answering({[](QWidget* m) {
                      auto* dlg = qobject_cast<TQueryEnrolmentsDlg*>(m);
                      Choose(dlg->cboApprovalID, 0);
                      Choose(dlg->cboStatus, 1);
                      OkLater(dlg);
                    },
                    PressFirst},
                   [&] { Trigger("miQueryEnrolment"); });
  EXPECT_EQ(seen.at(0).title, "Query Enrolments Criteria");
  EXPECT_EQ(seen.at(1).title, "Enrolment Queried");
  EXPECT_EQ(Column("SELECT Status FROM Enrolments WHERE StartDate = " + std::to_string(kStart)),
            "2\n");

  // A refusing CCMS: the error is kept; a silent one: the standard error
  // box and nothing changed.
  Select(List(), 1);
  SetMode(TCCMSMode::Refuse);
  seen = Answering({PressFirst}, [&] { Trigger("miQueryEnrolment"); });
  EXPECT_EQ(seen.at(0).title, "Query Unsuccessful");
  EXPECT_EQ(seen.at(0).text, "An error returned from CCMS has been stored.");
  EXPECT_EQ(Column("SELECT JobType, ReturnError FROM EnrolmentErrors"),
            "Q|CCMS refused the request\n");
  SetMode(TCCMSMode::Timeout);
  const std::string history = Column("SELECT Count(*) FROM EnrolmentHistory");
  seen = Answering({PressFirst}, [&] { Trigger("miQueryEnrolment"); });
  EXPECT_EQ(seen.at(0).text, "CCMS did not answer in time");
  EXPECT_EQ(Column("SELECT Count(*) FROM EnrolmentHistory"), history);
  EXPECT_EQ(Column("SELECT Count(*) FROM EnrolmentErrors"), "1\n");
}

TEST_F(EnrolmentsTabTest, UpdateSendsWhatChangedAndEndDatesWaitForTheNextRun) {
  Run("UPDATE Enrolments SET Status = 2, FaCSIAEnrolmentID = 'EN-A' WHERE StartDate = " +
      std::to_string(kStart));
  OpenEnrolments();
  auto doubleClick = [&](int row) {
    const QPoint at = List()->visualItemRect(List()->topLevelItem(row)).center();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
  };
  const std::string end = DayNoToText(kStart + 60);
  // An end date and CRNs; the dialog shows the enrolment's funding and id.
  auto seen = Answering({[&](QWidget* m) {
                           auto* dlg = qobject_cast<TUpdateEnrolmentDlg*>(m);
                           EXPECT_EQ(dlg->cboApprovalID->currentText(), "AP-1");
                           EXPECT_EQ(dlg->edtEnrolmentId->text(), "EN-A");
                           EXPECT_EQ(dlg->edtStartDate->text().toStdString(), DayNoToText(kStart));
                           TypeAndLeave(dlg->edtEndDate, end.c_str());
                           dlg->chkUpdateCRN->setChecked(true);
                           dlg->mskedtCustomerCRN->SetText(QStringLiteral("123456789A"));
                           dlg->edtChildCRN->SetText(QStringLiteral("98765432"));
                           OkLater(dlg);
                         },
                         PressFirst},
                        [&] { doubleClick(2); });
  EXPECT_EQ(seen.at(1).title, "Update Failed");
  EXPECT_EQ(seen.at(1).text, "Refer to Enrolment Errors list.");
  seen = Answering({[&](QWidget* m) {
                      auto* dlg = qobject_cast<TUpdateEnrolmentDlg*>(m);
                      TypeAndLeave(dlg->edtEndDate, end.c_str());
                      OkLater(dlg);
                    },
                    PressFirst},
                   [&] { doubleClick(2); });
  EXPECT_EQ(seen.at(1).title, "Update Enrolment Complete");
  EXPECT_EQ(Column("SELECT EndDate FROM Enrolments WHERE FaCSIAEnrolmentID = 'EN-A'"),
            std::to_string(kStart + 60) + "\n");

  // Ticking and unticking "Clear End Date" empties the box; ticked on an
  // enrolment with an end date (the list read again), the date is cleared.
  frame_->EnrolmentsTab->LoadEnrolments();
  seen = Answering({[&](QWidget* m) {
                      auto* dlg = qobject_cast<TUpdateEnrolmentDlg*>(m);
                      TypeAndLeave(dlg->edtEndDate, end.c_str());
                      dlg->chkClearEndDate->click();
                      dlg->chkClearEndDate->click();
                      EXPECT_TRUE(dlg->edtEndDate->text().isEmpty());
                      EXPECT_EQ(dlg->EndDate, 0);
                      dlg->chkClearEndDate->click();
                      EXPECT_FALSE(dlg->edtEndDate->isEnabled());
                      OkLater(dlg);
                    },
                    PressFirst},
                   [&] { doubleClick(2); });
  EXPECT_EQ(seen.at(1).title, "Update Enrolment Complete");
  EXPECT_EQ(Column("SELECT IFNULL(EndDate, 0) FROM Enrolments WHERE FaCSIAEnrolmentID = 'EN-A'"),
            "0\n");

  // The end date as a job for the next CCMS run.
  seen = Answering({[&](QWidget* m) {
                      auto* dlg = qobject_cast<TEnrolmentEndDateDlg*>(m);
                      dlg->edtEndDate->SetText(QString::fromStdString(end));
                      OkLater(dlg);
                    },
                    PressFirst},
                   [&] { Trigger("SetEndDate1"); });
  EXPECT_EQ(seen.at(0).title, "Enrolment End Date");
  EXPECT_EQ(seen.at(1).title, "End Date Set");
  EXPECT_EQ(Column("SELECT ChildID, JobType, UpdateFields, EndDate FROM EnrolmentJobs"),
            "11|U|EndDate|" + std::to_string(kStart + 60) + "\n");
}

TEST_F(EnrolmentsTabTest, AnAMEPOtherEnrolmentNeedsAnApprovalAndAChild) {
  OpenEnrolments();
  auto fill = [](int approval, int child, const char* start, const char* endDate) {
    return [=](QWidget* m) {
      auto* dlg = qobject_cast<TAMEPOtherEnrolmtDlg*>(m);
      ASSERT_EQ(dlg->cboChild->count(), 2);
      Choose(dlg->cboApprovalID, approval);
      Choose(dlg->cboChild, child);
      dlg->edtStartDate->setText(QString::fromLatin1(start));
      dlg->edtEndDate->setText(QString::fromLatin1(endDate));
      OkLater(dlg);
    };
  };
  const std::string from = DayNoToText(kStart + 7);
  auto seen = Answering(
      {fill(-1, 0, from.c_str(), ""), PressFirst, fill(0, -1, from.c_str(), ""), PressFirst}, [&] {
        Trigger("AddAMEPOtherEnrolment1");
        Trigger("AddAMEPOtherEnrolment1");
      });
  EXPECT_EQ(seen.at(1).text, "Choose the approval and the child of the new enrolment.");
  EXPECT_EQ(CallsOf("CreateAMEPEnrolment"), 0);

  // The unnamed child from after its exit: made; Amy: her open enrolment
  // overlaps, skipped; with a blank start: refused by CCMS.
  seen = Answering({fill(0, 1, from.c_str(), ""), PressFirst, fill(0, 0, from.c_str(), ""),
                    PressFirst, fill(0, 1, "", ""), PressFirst},
                   [&] {
                     for (int i = 0; i < 3; ++i) {
                       Trigger("AddAMEPOtherEnrolment1");
                     }
                   });
  EXPECT_EQ(seen.at(1).text, "Success");
  EXPECT_EQ(seen.at(3).text, "Skipped");
  EXPECT_EQ(seen.at(5).title, "Failed");
  EXPECT_EQ(seen.at(5).text, "Refer to Enrolment Errors List.");
  EXPECT_EQ(Column("SELECT ChildID, EnrolType, Status, IFNULL(EndDate, 0) FROM Enrolments WHERE "
                   "StartDate = " +
                   std::to_string(kStart + 7)),
            "12|3|2|0\n");
  EXPECT_EQ(Column("SELECT JobType, StartDate FROM EnrolmentErrors"), "N|0\n");
}

}  // namespace
}  // namespace qb::test
