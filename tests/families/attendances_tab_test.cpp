// The CCMS Attendances tab against a live server: the family's attendance
// records with the selected one's versions and entitlement adjustments,
// reloading when the records changed, querying CCMS, resubmitting, viewing
// the details, and relinquishing CCB/CCR with its CPOFR commands.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>
#include <optional>

#include "ccms_tabs_fixture.h"
#include "dataserver/server_clock.h"
#include "families/ui/attendances_tab.h"
#include "families/ui/cpofr_dlgs.h"
#include "sessions/ui/attendance_details_form.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb::test {
namespace {

constexpr int32_t kWeek = 45991;  // Sunday 30 November 2025
constexpr int32_t kToday = kWeek + 17;

// Family 1 (ADAMS: Amy 11 and an unnamed child 12) at the one site's long
// day care, approval "AP-1" with a CCMS login; the server's clock stopped
// on a Wednesday morning. Records: 5 Amy a week before kWeek, processed
// "AT-5" with no charges or versions; 1 Amy kWeek, processed "AT-1" with
// CCB 30 and CCR 10 charged and two versions, the newest allowing CCB; 2
// Amy a week after, submitted without an id; 3 the unnamed child kWeek,
// cancelled before it was sent; 4 the unnamed child a week after,
// cancelled once accepted.
class AttendancesTabTest : public CCMSTabsTest {
 protected:
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kToday) + 9 * 3600);
    CCMSTabsTest::SetUp();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main', "
        "'MAIN', 1)");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 4, 'AP-1', 'svc', 'pw')");
    const std::string w = std::to_string(kWeek);
    const std::string next = std::to_string(kWeek + 7);
    Run("INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
        "FeeForAllChargedHours, TotalFee, ChargedStandardHours, ChargedNonStandardHours, "
        "IncreaseEntitlementReason, NumberofAbsences, ClaimedPeriodsOf24HourCare, "
        "ChargedJFAStandardHours, ChargedJFANonStandardHours, FeeForAllChargedJFAHours, "
        "ClaimedMultipleChildCount, SessCount, AttendanceStatus, FaCSIAAttendanceId, Cancelled) "
        "VALUES (5, 11, 1, 4, " +
        std::to_string(kWeek - 7) + ", 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0, 1, 0, 3, 'AT-5', 0), " +
        "(1, 11, 1, 4, " + w +
        ", 95.5, 110, 30, 2.25, 'TFH', 1, 0, 4, 0, 12, 2, 3, 3, 'AT-1', 0), " + "(2, 11, 1, 4, " +
        next + ", 50, 50, 10, 0, NULL, 0, 0, 0, 0, 0, 1, 1, 1, NULL, 0), " + "(3, 12, 1, 4, " + w +
        ", 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0, 1, 0, 0, NULL, 1), " + "(4, 12, 1, 4, " + next +
        ", 0, 0, 0, 0, NULL, 0, 0, 0, 0, 0, 1, 0, 2, NULL, 1)");
    Run("INSERT INTO WeeklyCharges (AttRecNo, CCB, CCR) VALUES (1, 20, 10), (1, 10, 0)");
    Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, CCBPaymentStatus, "
        "JFAPaymentStatus, CCBTotalFeeReduction, JFATotalEntitlement, CCBTotalHours, "
        "JFATotalHours, CCRTotalFeeReduction, CCBPercentage, CCBLDCPartTimeRate, CCBIneligible) "
        "VALUES (1, #12/2/2025 10:00:00#, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1), (1, #12/3/2025 "
        "11:30:00#, 3, 2, 0, 30, 0, 32.25, 4, 10, 85, 12.5, 0)");
  }
  void TearDown() override {
    CCMSTabsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  TAttendancesTab& Tab() { return *frame_->AttendancesTab; }
  TAttendancesTab& OpenAttendances() {
    TCustomerFrame* f = OpenOn(&TCustomerFrame::pgAttendances, 1);
    EXPECT_EQ(f->AttendancesShownFor, 1);
    return Tab();
  }
  void SelectRecord(int32_t recordNo) {
    QTreeWidget* list = Tab().lvwAttRecs;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == recordNo) {
        Select(list, i);
      }
    }
  }
  std::vector<SeenModal> Click(QPushButton* button, std::vector<ModalScript::Step> steps = {}) {
    return Answering(std::move(steps), [button] { QTest::mouseClick(button, Qt::LeftButton); });
  }
  // Repeated clicks within half a second are ignored: wait that out.
  static void AfterRepeatTime() { QTest::qWait(550); }
  int RecordLoads() {
    int loads = 0;
    for (const std::string& call : Calls()) {
      loads += call.rfind("SELECT * FROM AttendanceRecords\r\nWHERE ((AttendanceRecords.ChildID)",
                          0) == 0;
    }
    return loads;
  }
  // The amount dialog answered with the text typed, OK pressed.
  static ModalScript::Step Amount(const char* text, std::string* shown = nullptr) {
    return [text, shown](QWidget* m) {
      if (shown) {
        *shown = GetDlgItem<QLabel>(m, TCPOFRAmountDlg::kCCBAllowedId)->text().toStdString() + "|" +
                 GetDlgItem<QLabel>(m, TCPOFRAmountDlg::kCCRAllowedId)->text().toStdString() + "|" +
                 GetDlgItem<QLineEdit>(m, TCPOFRAmountDlg::kAmountId)->text().toStdString();
      }
      MiniMaskOf(GetDlgItem<QLineEdit>(m, TCPOFRAmountDlg::kAmountId))
          ->SetText(QString::fromLatin1(text));
      QPointer<QPushButton> ok = GetDlgItem<QPushButton>(m, TCPOFRAmountDlg::kOKId);
      QTimer::singleShot(0, [ok] {
        if (ok) {
          ok->click();
        }
      });
    };
  }
};

TEST_F(AttendancesTabTest, RecordsListedInWeekOrderAndTheSelectionKeptAcrossReloads) {
  OpenAttendances();
  const std::string w = DayNoToText(kWeek);
  const std::string next = DayNoToText(kWeek + 7);
  EXPECT_EQ(Rows(Tab().lvwAttRecs),
            (Texts{DayNoToText(kWeek - 7) + "|LDC|Amy|0|0|0|$0.00|$0.00|0||0|$0.00|1|Processed",
                   w + "|LDC|Amy|3|1|0|$95.50|$110.00|32.25|TFH|4|$12.00|2|Processed",
                   next + "|LDC|Amy|1|0|0|$50.00|$50.00|10||0|$0.00|1|Submitted",
                   next + "|LDC|<blank>|0|0|0|$0.00|$0.00|0||0|$0.00|1|Cancel"}));
  // Counts centred, amounts and hours to the right, the rest as the list
  // has them.
  const int c = Qt::AlignHCenter | Qt::AlignVCenter;
  const int r = Qt::AlignRight | Qt::AlignVCenter;
  const int alignments[14] = {0, 0, 0, c, c, c, r, r, r, 0, r, r, c, 0};
  for (int column = 0; column < 14; ++column) {
    EXPECT_EQ(Tab().lvwAttRecs->topLevelItem(1)->textAlignment(column), alignments[column])
        << column;
  }
  // With nothing selected before, the last (latest) record is.
  EXPECT_EQ(Tab().SelAttRecNo, 4);
  SelectRecord(1);
  EXPECT_EQ(Rows(Tab().lvwAttHist),
            (Texts{"2/12/25 10:00:00am|Accepted|Pending|0|$0.00|Not applicable|0|$0.00|$0.00|"
                   "0.00%|0.00%",
                   "3/12/25 11:30:00am|Processed|Paid|32.25|$30.00|Not applicable|4|$0.00|"
                   "$10.00|85.00%|12.50%"}));

  // Shown again with the records unchanged: not read again. A new version
  // of any child's record: read again, the same record selected.
  ForgetCalls();
  frame_->PageShowing(true);
  EXPECT_EQ(RecordLoads(), 0);
  Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, CCBIneligible) VALUES "
      "(4, #12/16/2025 08:00:00#, 2, 0)");
  frame_->PageShowing(true);
  EXPECT_EQ(RecordLoads(), 1);
  EXPECT_EQ(Tab().SelAttRecNo, 1);
  EXPECT_EQ(SelectedRow(Tab().lvwAttRecs)->data(0, Qt::UserRole).toInt(), 1);
  // A record gone: the last one is selected instead.
  Run("DELETE FROM AttendanceRecords WHERE RecordNo = 1");
  Run("INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, CCBIneligible) VALUES "
      "(4, #12/16/2025 09:00:00#, 2, 0)");
  frame_->PageShowing(true);
  EXPECT_EQ(Rows(Tab().lvwAttRecs),
            (Texts{DayNoToText(kWeek - 7) + "|LDC|Amy|0|0|0|$0.00|$0.00|0||0|$0.00|1|Processed",
                   next + "|LDC|Amy|1|0|0|$50.00|$50.00|10||0|$0.00|1|Submitted",
                   next + "|LDC|<blank>|0|0|0|$0.00|$0.00|0||0|$0.00|1|Cancel"}));
  EXPECT_EQ(Tab().SelAttRecNo, 4);
}

TEST_F(AttendancesTabTest, QueryingSendsTheIdOrTheWeekAndShowsTheAnswer) {
  OpenAttendances();
  SelectRecord(2);
  EXPECT_TRUE(Click(Tab().btnQueryAttendance).empty());
  // Found by its week at CCMS, which gave it an id.
  EXPECT_EQ(Column("SELECT AttendanceStatus, FaCSIAAttendanceId FROM AttendanceRecords WHERE "
                   "RecordNo = 2"),
            "3|AT000000001\n");
  EXPECT_EQ(Rows(Tab().lvwAttHist).size(), 1U);
  SelectRecord(1);
  Click(Tab().btnQueryAttendance);
  EXPECT_EQ(Rows(Tab().lvwAttHist).size(), 3U);

  SetMode(TCCMSMode::Refuse);
  const auto seen = Click(Tab().btnQueryAttendance, {PressFirst});
  EXPECT_EQ(seen.at(0).title, "Query Unsuccessful");
  EXPECT_EQ(seen.at(0).text, "An error returned from CCMS has been stored.");
  EXPECT_EQ(Column("SELECT RecordNo, ReturnError FROM AttendanceErrors"),
            "1|CCMS refused the request\n");
}

TEST_F(AttendancesTabTest, ResubmittingFollowsTheStatusAndBackdateRules) {
  OpenAttendances();
  const std::string granted = "CCB Already Granted";
  const std::string done = "Attendance Record Cancelled";
  struct Case {
    const char* name;
    int32_t recordNo;  // 0: none selected
    int32_t backdate;
    std::string caption;
  } const cases[] = {
      {"none selected", 0, 0, "No Attendance Record Selected"},
      {"cancelled already", 4, 0, "Cannot Cancel"},
      {"not processed", 2, 0, "Cannot Cancel"},
      {"CCB allowed, no pass", 1, 0, granted},
      {"CCB allowed, pass for another week", 1, kWeek - 7, granted},
      {"CCB allowed, pass for its week end", 1, kWeek, done},
      {"CCB allowed, pass for today", 1, kToday, done},
      {"no versions", 5, 0, done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("UPDATE AttendanceRecords SET Cancelled = 0 WHERE RecordNo IN (1, 5)");
    Gateway().SetBackdatePass(c.backdate);
    if (c.recordNo == 0) {
      Tab().lvwAttRecs->setCurrentItem(nullptr);
      Tab().lvwAttRecs->clearSelection();
    } else {
      SelectRecord(c.recordNo);
    }
    const auto seen = Click(Tab().btnCancelAttendance, {PressFirst});
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen.at(0).title, c.caption);
    if (c.caption == done) {
      EXPECT_EQ(SelectedRow(Tab().lvwAttRecs)->text(13), "Cancel");
      EXPECT_EQ(Column("SELECT Cancelled FROM AttendanceRecords WHERE RecordNo = " +
                       std::to_string(c.recordNo)),
                "1\n");
    }
  }
}

TEST_F(AttendancesTabTest, ViewingOpensTheDetailsOfTheNewestVersionOrOfTheRecordAlone) {
  OpenAttendances();
  SelectRecord(1);
  int32_t rows = 0;
  auto countRows = [&rows](QWidget* m) {
    rows = qobject_cast<TAttendanceDetailsForm*>(m)->lvwAttDetails->topLevelItemCount();
    qobject_cast<QDialog*>(m)->reject();
  };
  auto seen = Click(Tab().btnViewAttendance, {countRows});
  EXPECT_EQ(seen.at(0).className, "qb::TAttendanceDetailsForm");
  const int32_t withVersion = rows;
  AfterRepeatTime();
  SelectRecord(5);
  Click(Tab().btnViewAttendance, {countRows});
  EXPECT_GT(withVersion, rows) << "the record's rows and the version's";
  EXPECT_GT(rows, 0);
}

TEST_F(AttendancesTabTest, RelinquishingPassesBackAtMostWhatWasReceived) {
  OpenAttendances();
  // No charges: nothing to pass back, no dialog.
  SelectRecord(5);
  auto seen = Click(Tab().btnCPOFR, {PressFirst});
  EXPECT_EQ(seen.at(0).title, "No CCB/CCR to Pass Back");
  EXPECT_EQ(seen.at(0).text,
            "The overall amount of fee reduction allowed\non this attendance record is currently "
            "$0.00.");

  SelectRecord(1);
  std::string shown;
  struct Step {
    const char* typed;
    const char* box;  // nullptr: none
  } const steps[] = {{"$  50.00", "Amount Too High"}, {"$   0.00", nullptr}, {"$  25.00", nullptr}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    AfterRepeatTime();
    std::vector<ModalScript::Step> answers{Amount(s.typed, &shown)};
    if (s.box) {
      answers.push_back(PressFirst);
    }
    seen = Click(Tab().btnCPOFR, answers);
    EXPECT_EQ(shown, "$30.00|$10.00|$__40.00");
    ASSERT_EQ(seen.size(), s.box ? 2U : 1U);
    if (s.box) {
      EXPECT_EQ(seen.at(1).title, s.box);
    }
  }
  EXPECT_EQ(Column("SELECT AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, CPOFRStatusID FROM CPOFR"),
            "25|25|0|1\n");
  EXPECT_EQ(Rows(Tab().lvwCPOFR),
            (Texts{"17/12/25 9:00:00am|$25.00|EA000000001|-|$25.00|$0.00|Pending|"}));

  // More than the rest the first left: the server refuses it.
  AfterRepeatTime();
  seen = Click(Tab().btnCPOFR, {Amount("$  20.00"), PressFirst});
  EXPECT_EQ(seen.at(1).text,
            "An amount from $0.01 to $15.00 can be passed back on this attendance record, not 20.");
  EXPECT_EQ(Tab().lvwCPOFR->topLevelItemCount(), 1);
}

TEST_F(AttendancesTabTest, APendingCPOFRIsQueriedBeforeItIsCancelled) {
  Run("INSERT INTO CPOFR (CPOFRID, AttRecNo, AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, "
      "EntitlementAdjustmentId, CPOFRStatusID, UpdatedLT) VALUES (7, 1, 5, 5, 0, 'EA-7', 1, " +
      std::to_string(ServerLongTime() - 60) + "), (8, 1, 6, 6, 0, 'EA-8', 1, " +
      std::to_string(ServerLongTime() - 16 * 60) + ")");
  OpenAttendances();
  SelectRecord(1);
  ASSERT_EQ(Tab().lvwCPOFR->topLevelItemCount(), 2);
  auto seen = Click(Tab().btnCancelCPOFR, {PressFirst});
  EXPECT_EQ(seen.at(0).title, "No Entitlement Adjustment Selected");

  // A young one is still pending at CCMS: cancelled. An aged one has been
  // submitted meanwhile: too late.
  AfterRepeatTime();
  Select(Tab().lvwCPOFR, 0);
  EXPECT_TRUE(Click(Tab().btnCancelCPOFR).empty());
  AfterRepeatTime();
  Select(Tab().lvwCPOFR, 1);
  seen = Click(Tab().btnCancelCPOFR, {PressFirst});
  EXPECT_EQ(seen.at(0).title, "Too Late To Cancel");
  EXPECT_EQ(Column("SELECT CPOFRID, CPOFRStatusID FROM CPOFR ORDER BY CPOFRID"), "7|5\n8|2\n");
  EXPECT_EQ(Tab().lvwCPOFR->topLevelItem(0)->text(6), "Cancelled");
  EXPECT_EQ(Tab().lvwCPOFR->topLevelItem(1)->text(6), "Submitted");

  // "Query CPOFRs" for the approval chosen: the submitted one is accepted.
  seen = Click(Tab().Button1, {[](QWidget* m) {
                                 auto* dlg = qobject_cast<TQueryCPOFRDlg*>(m);
                                 dlg->cboApprovalID->setCurrentIndex(0);
                                 dlg->cboApprovalIDSelect();
                                 OkLater(dlg);
                               },
                               PressFirst});
  EXPECT_EQ(seen.at(1).text, "CPOFR Query Completed.");
  EXPECT_EQ(Column("SELECT CPOFRStatusID, AdjIncurredDate FROM CPOFR WHERE CPOFRID = 8"),
            "3|" + std::to_string(kToday) + "\n");
}

}  // namespace
}  // namespace qb::test
