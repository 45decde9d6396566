// The CCB tab against a live server: assessments and the nomination of
// hours, Special CCB and increase-hours weeks, JFA eligibility and
// overrides; and the family's CCMS flags and a child's status on the
// Customer and Summary tabs.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <functional>
#include <sstream>

#include "customer_page_fixture.h"
#include "families/ui/add_sccb_dlg.h"
#include "families/ui/approval_choice_list.h"
#include "families/ui/jfa_override_dlg.h"
#include "families/ui/nominate_hours_dlg.h"
#include "families/ui/special_weeks_frame.h"
#include "platform/ui/list_controls.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/modal_script.h"

namespace qb::test {
namespace {

using Texts = std::vector<std::string>;

// Family 1 (ADAMS: Amy 11 and an unnamed child) at the one site's long day
// care, approval "AP-1". Amy's CCB assessment from kMonday (36.5 hours,
// confirmed up to kConfirmed) has three percentages, the second and third
// unconfirmed; a GCB assessment from a week later, one of an unknown type 5
// and one of type 1 (never listed).
class CCBTabTest : public CustomerPageTest {
 protected:
  static constexpr int32_t kMonday = 45999;  // 8 December 2025
  // 27 days on is the Sunday that ends the fourth week, so kMonday + 28 is the first Monday after
  // the confirmed period. The nomination cases use a Monday on either side of this limit.
  static constexpr int32_t kConfirmed = kMonday + 27;

  void SetUp() override {
    CustomerPageTest::SetUp();
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main', "
        "'MAIN', 1)");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, 'AP-1')");
    const std::string m = std::to_string(kMonday);
    // The maximum has a half hour on purpose, to show how nominated hours are compared with a
    // fraction. Unconfirmed1 is left out, so the first percentage counts as confirmed.
    Run("INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, MaxCCBHours, "
        "Child1, Child2, Child3, Unconfirmed2, Unconfirmed3, ConfirmedUpTo) VALUES (11, 1, 4, " +
        m + ", 0, 36.5, 85, 90, 95, 1, 1, " + std::to_string(kConfirmed) + ")");
    // The type 1 row starts on the same Monday as the CCB one, so it would show up beside it if
    // the list did not leave it out. These rows have no second or third percentage and no
    // unconfirmed flags.
    Run("INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, MaxCCBHours, "
        "Child1) VALUES (11, 1, 4, " +
        std::to_string(kMonday + 7) + ", 2, 50, 100), (11, 1, 4, " + std::to_string(kMonday + 14) +
        ", 5, 24, 50), (11, 1, 4, " + m + ", 1, 24, 50)");
  }

  // Takes the sheet as a pointer to member, so one helper serves the different tabs. It clicks the
  // tab itself, as a user would, and then lets pending events run, so that the page has reacted
  // before the test reads its controls.
  TCustomerFrame* OpenOn(QWidget* TCustomerFrame::*sheet, int32_t parentID) {
    TCustomerFrame* f = Open(parentID);
    QTabBar* tabs = f->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(f->PageControl1->indexOf(f->*sheet)).center());
    QCoreApplication::processEvents();
    return f;
  }
  TCustomerFrame* OpenCCB(int32_t parentID = 1) {
    TCustomerFrame* f = OpenOn(&TCustomerFrame::pgCCB, parentID);
    // CCBShownFor holds the family the tab was last filled for. Checking it here keeps a test from
    // reading lists that belong to no family or to another one.
    EXPECT_EQ(f->CCBShownFor, parentID);
    return f;
  }

  static Texts Captions(const std::vector<SeenModal>& seen) {
    Texts captions;
    for (const SeenModal& s : seen) {
      captions.push_back(s.title);
    }
    return captions;
  }
  // The modal must be a message box that has the given button, since neither the cast nor the
  // lookup is checked.
  static void Press(QMessageBox::StandardButton which, QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->button(which)->click();
  }
  static void Close(QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }
  // Clicks the dialog's button once the step has returned, so that a box it
  // opens is answered by the next step.
  static void ClickLater(QWidget* modal, int id) {
    // The guarded pointer becomes null if the dialog is destroyed before the timer fires, and the
    // click is then dropped.
    QPointer<QPushButton> button = GetDlgItem<QPushButton>(modal, id);
    // A zero timer runs from the event loop after the current step has returned. A direct click
    // would open the next box inside this step, before the script could move on to the step that
    // answers it.
    QTimer::singleShot(0, [button] {
      if (button) {
        button->click();
      }
    });
  }

  // Gives one string per row with the cells joined by bars. Empty cells keep their place, so
  // \"36.5||85.00%\" means that the column between the two is blank.
  static Texts Rows(const QTreeWidget* list) {
    Texts rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      std::string row;
      for (int c = 0; c < list->columnCount(); ++c) {
        row += c ? "|" : "";
        row += list->topLevelItem(i)->text(c).toStdString();
      }
      rows.push_back(row);
    }
    return rows;
  }
  static void Select(QTreeWidget* list, int row) {
    // The row is made both current and selected, so that a handler finds it whichever of the two
    // it reads.
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
  }
  // Reads the service's database directly instead of through the page, so a test can tell what was
  // stored from what is shown. Flags come back here as 0 and 1.
  std::string Column(const std::string& sql) {
    const QueryResult result = live_->Server().Services().Open(kLiveService)->Select(sql);
    std::string out;
    for (const auto& row : result.rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        out += (c ? "|" : "");
        if (const auto* i = std::get_if<int64_t>(&row[c])) {
          out += std::to_string(*i);
        } else if (const auto* d = std::get_if<double>(&row[c])) {
          std::ostringstream text;
          // Default stream formatting drops trailing zeros: 36.5 stays 36.5 and a whole number
          // such as 20.0 is written as 20, which the expected strings rely on.
          text << *d;
          out += text.str();
        } else if (const auto* s = std::get_if<std::string>(&row[c])) {
          out += *s;
        } else {
          out += "null";
        }
      }
      out += "\n";
    }
    return out;
  }
  // Searches the operations recorded so far, so a test that cares about one action calls
  // ForgetCalls just before it.
  bool CalledAny(const std::string& operation) {
    const auto calls = Calls();
    return std::find(calls.begin(), calls.end(), operation) != calls.end();
  }
};

// The list's columns as wide as the view's own measure of every cell makes
// them, empty cells included.
void ExpectSizedToContents(QTreeWidget* list) {
  // The widths must be read before the list is sized again, because AutoSizeListViewColumns
  // overwrites them. If the page had already fitted its columns, the second sizing changes
  // nothing.
  std::vector<int> shown;
  for (int c = 0; c < list->header()->count(); ++c) {
    shown.push_back(list->header()->sectionSize(c));
  }
  AutoSizeListViewColumns(list);
  for (int c = 0; c < list->header()->count(); ++c) {
    EXPECT_EQ(shown.at(static_cast<size_t>(c)), list->header()->sectionSize(c)) << c;
  }
}

// The rows come in date order and the type 1 assessment is missing. An unconfirmed percentage is
// left blank, while one that is merely absent and not flagged shows as 0.00%, as in the GCB row.
TEST_F(CCBTabTest, AssessmentsListedWithTheirPercentagesConfirmedOrShownOnRequest) {
  TCustomerFrame* f = OpenCCB();
  EXPECT_EQ(Rows(f->lvwAssts), (Texts{"8/12/2025|CCB|LDC|Amy|No|36.5||85.00%|||",
                                      "15/12/2025|GCB|LDC|Amy|No|50||100.00%|0.00%|0.00%|",
                                      "22/12/2025|UNK5|LDC|Amy|No|24||50.00%|0.00%|0.00%|"}));
  // Ticking the box fills the blanks at once with the 90 and 95 percent that were held back; the
  // last column stays empty.
  QTest::mouseClick(f->chkShowUnconfirmedPcts, Qt::LeftButton);
  EXPECT_EQ(Rows(f->lvwAssts).front(), "8/12/2025|CCB|LDC|Amy|No|36.5||85.00%|90.00%|95.00%|");

  // Delete asks with the assessment's details; Cancel keeps it.
  Select(f->lvwAssts, 2);
  auto remove = [&] { f->findChild<QAction*>("miDeleteAssessment")->trigger(); };
  // The first step answers the first question with Cancel, the second answers the repeated
  // question with OK, so one run shows both outcomes.
  const auto seen = Answering({[](QWidget* m) { Press(QMessageBox::Cancel, m); },
                               [](QWidget* m) { Press(QMessageBox::Ok, m); }},
                              [&] {
                                remove();
                                // The row is selected anew, so the second deletion does not depend
                                // on what the cancelled one left selected.
                                Select(f->lvwAssts, 2);
                                remove();
                              });
  EXPECT_EQ(seen.at(0).title, "Confirm Delete Assessment");
  EXPECT_EQ(seen.at(0).text,
            "Details of assessment to delete:\n\nChild: Amy\nStart Date: 22/12/2025\nFunding: LDC");
  EXPECT_EQ(f->lvwAssts->topLevelItemCount(), 2);
  // Type 5 is gone. Type 1 is still stored although the list never showed it, so the deletion did
  // not reach beyond the chosen row.
  EXPECT_EQ(Column("SELECT AsstType FROM Assessments ORDER BY AsstType"), "0\n1\n2\n");
}

// A name wider than its caption widens its column; the percentages shown on
// request widen theirs, and the empty cells leave theirs to the captions.
TEST_F(CCBTabTest, AssessmentColumnsFitTheirTexts) {
  // The name is changed before the page opens, because the list is filled from the database at
  // that point.
  Run("UPDATE Child SET FirstName = 'Amelia Josephine Alexandra' WHERE ChildID = 11");
  TCustomerFrame* f = OpenCCB();
  ExpectSizedToContents(f->lvwAssts);
  QTest::mouseClick(f->chkShowUnconfirmedPcts, Qt::LeftButton);
  ExpectSizedToContents(f->lvwAssts);
}

// One nomination through the dialog: the start date typed (0 leaves it
// blank), the hours (empty clears them), then what the dialog and the page
// answer, in order.
struct NominationCase {
  const char* name;
  // Index in the assessment list of the row to nominate on.
  int row;
  int32_t date;
  const char* hours;
  // Titles of the boxes expected, in order, without the nomination dialog's own title. An empty
  // list means that saving raises no box.
  Texts boxes;
  // The whole table as it stands after the case, one line per assessment. The letter C stands for
  // kConfirmed and is replaced before comparing.
  const char* rows;  // StartDate offset, NominatedHours, Unconfirmed1, ConfirmedUpTo
};

// The cases build on each other: each one starts from the rows the one before it left. \"nothing
// changed\" needs the 20 hours stored by the first case, and \"start taken\" needs the copy made
// by \"before confirmed\", so they cannot be reordered or run alone.
TEST_F(CCBTabTest, NominatingHoursUpdatesOrCopiesTheAssessment) {
  const std::string confirmed = std::to_string(kConfirmed);
  // Against a maximum of 36.5 hours, 36 is refused and 35 accepted. A new Monday within the
  // confirmed period, kMonday + 7, gives a copy that keeps the flags and the confirmed date.
  // kMonday + 28 lies one day past it, so that copy gets Unconfirmed1 set and ConfirmedUpTo 0.
  const NominationCase cases[] = {
      {"same Monday", 0, kMonday, "20", {}, "0|20|0|C\n"},
      {"36.5 counts as 36", 0, kMonday, "36", {"Nominated Hours Too High"}, "0|20|0|C\n"},
      {"nothing changed", 0, kMonday, "20", {"Nothing To Do"}, "0|20|0|C\n"},
      {"cleared", 0, kMonday, "", {}, "0|null|0|C\n"},
      {"Tuesday", 0, kMonday + 1, "20", {"Invalid Start Date"}, "0|null|0|C\n"},
      {"blank date", 0, 0, "20", {"Cannot Backdate"}, "0|null|0|C\n"},
      {"new date needs hours", 0, kMonday + 7, "", {"Unknown Start Date"}, "0|null|0|C\n"},
      {"before confirmed", 0, kMonday + 7, "35", {}, "0|null|0|C\n7|35|0|C\n"},
      {"after confirmed",
       0,
       kMonday + 28,
       "30",
       {"Not Latest Assessment"},
       "0|null|0|C\n7|35|0|C\n28|30|1|0\n"},
      {"start taken",
       0,
       kMonday + 7,
       "30",
       {"Not Latest Assessment", "Quillaby"},
       "0|null|0|C\n7|35|0|C\n28|30|1|0\n"},
  };
  TCustomerFrame* f = OpenCCB();
  // Leaves the CCB assessment alone in the table, so that the expected rows hold just that one and
  // its copies.
  Run("DELETE FROM Assessments WHERE AsstType <> 0");
  QTest::mouseClick(f->chkShowUnconfirmedPcts, Qt::LeftButton);
  for (const NominationCase& c : cases) {
    SCOPED_TRACE(c.name);
    Select(f->lvwAssts, c.row);
    std::vector<ModalScript::Step> steps;
    // Once a later copy exists, row 0 is no longer the latest assessment. That warning comes
    // before the dialog opens, so its answer has to be the first step.
    const bool later = c.boxes.size() > 0 && c.boxes.front() == "Not Latest Assessment";
    if (later) {
      steps.push_back([](QWidget* m) { Press(QMessageBox::Yes, m); });
    }
    // A refused entry leaves the dialog open for correction, and the script must then close it
    // itself. After \"Nothing To Do\", a server fault or a plain save the dialog is already gone,
    // and a closing step would have nothing to act on.
    const bool stays = !c.boxes.empty() && c.boxes.back() != "Nothing To Do" &&
                       c.boxes.back() != "Quillaby" && c.boxes.back() != "Not Latest Assessment";
    steps.push_back([c](QWidget* m) {
      auto* start = GetDlgItem<QLineEdit>(m, TNominateHoursDlg::kStartDateId);
      // The date goes in through the field's mask, with day 0 written as the blank mask, so that
      // it has the form a typed date would have.
      MiniMaskOf(start)->SetText(c.date == 0 ? kBlankMaskDate
                                             : FormatMaskDate(static_cast<TDateTime>(c.date)));
      GetDlgItem<QLineEdit>(m, TNominateHoursDlg::kHoursId)->setText(QString::fromLatin1(c.hours));
      ClickLater(m, TNominateHoursDlg::kSaveId);
    });
    // Answers the boxes that follow Save. When the first title was the warning before the dialog,
    // it already has its Yes, so the count starts at 1.
    for (size_t i = later ? 1 : 0; i < c.boxes.size(); ++i) {
      steps.push_back(PressOk);
    }
    if (stays) {
      steps.push_back(Close);
    }
    const auto seen =
        Answering(steps, [&] { QTest::mouseClick(f->btnNominateHours, Qt::LeftButton); });
    Texts boxes = Captions(seen);
    // The dialog can be seen more than once, first to be filled in and again to be closed, so all
    // entries with its title are taken out before the comparison.
    boxes.erase(std::remove(boxes.begin(), boxes.end(), "Nominate CCB Hours"), boxes.end());
    EXPECT_EQ(boxes, c.boxes);
    std::string expected = c.rows;
    // Ends because the replacement consists of digits and adds no new C. For example, \"7|35|0|C\"
    // becomes the same line with the day number of kConfirmed at its end.
    for (size_t at; (at = expected.find('C')) != std::string::npos;) {
      expected.replace(at, 1, confirmed);
    }
    EXPECT_EQ(Column("SELECT StartDate - " + std::to_string(kMonday) +
                     ", NominatedHours, Unconfirmed1, ConfirmedUpTo FROM Assessments ORDER BY "
                     "StartDate"),
              expected);
    QTest::qWait(600);  // past the repeated-click window
  }
  // The copy made by \"before confirmed\" stands second, with its 35 hours and with the maximum
  // and percentages of the assessment it came from.
  EXPECT_EQ(Rows(f->lvwAssts).at(1), "15/12/2025|CCB|LDC|Amy|No|36.5|35|85.00%|90.00%|95.00%|");
}

// Yes is given to the question before the dialog, then 20 hours are saved with the start date left
// as the dialog offered it. The table must read the same afterwards.
TEST_F(CCBTabTest, NominatingOnAGCBAssessmentChangesNoRow) {
  TCustomerFrame* f = OpenCCB();
  Select(f->lvwAssts, 1);
  // Two assessments start on the same Monday, so the type is needed as a second sort key to give
  // both reads the same order.
  const std::string before = Column("SELECT * FROM Assessments ORDER BY StartDate, AsstType");
  Answering({[](QWidget* m) { Press(QMessageBox::Yes, m); },
             [](QWidget* m) {
               GetDlgItem<QLineEdit>(m, TNominateHoursDlg::kHoursId)->setText("20");
               ClickLater(m, TNominateHoursDlg::kSaveId);
             }},
            [&] { QTest::mouseClick(f->btnNominateHours, Qt::LeftButton); });
  EXPECT_EQ(Column("SELECT * FROM Assessments ORDER BY StartDate, AsstType"), before);
}

TEST_F(CCBTabTest, SpecialWeeksAddedWithTheServersCountAndDeletedAfterAsking) {
  const int32_t sunday = kMonday + 6;
  // One row of each kind in different weeks: IncreaseType 0 belongs in the Special CCB frame and 1
  // in the increase-hours frame, and neither list may show the other's row.
  Run("INSERT INTO SpecialCCB VALUES (1, " + std::to_string(sunday) + ", 0, 'TFH'), (1, " +
      std::to_string(sunday + 7) + ", 1, 'EXC')");
  TCustomerFrame* f = OpenCCB();
  QTreeWidget* sccb = f->fmeSCCB->lvwSCCB;
  EXPECT_EQ(Rows(sccb), (Texts{"14/12/2025|TFH"}));
  EXPECT_EQ(Rows(f->fmeIncreaseHours->lvwSCCB), (Texts{"21/12/2025|EXC"}));

  // No reason chosen: nothing is sent and nothing is said.
  ForgetCalls();
  // The dialog is accepted with a date but no reason. The script has no second step, because no
  // message is expected.
  Answering({[](QWidget* m) {
              auto* dlg = qobject_cast<TAddSCCBDlg*>(m);
              dlg->edtStartDate->SetText("08/12/2025");
              dlg->accept();
            }},
            [&] { f->fmeSCCB->btnAddSpecialWeeks->click(); });
  EXPECT_FALSE(CalledAny("AddSCCB"));

  // The 13 weeks from 8 December start with the one ending 14 December, which is already there, so
  // 12 are added. The increased hours for 21 December do not stand in the way, being of the other
  // kind.
  const auto seen = Answering({[](QWidget* m) {
                                 auto* dlg = qobject_cast<TAddSCCBDlg*>(m);
                                 EXPECT_EQ(dlg->cboReason->count(), 2);
                                 dlg->edtStartDate->SetText("08/12/2025");
                                 dlg->SpinEdit1->setValue(13);
                                 dlg->cboReason->setCurrentIndex(1);
                                 dlg->accept();
                               },
                               PressOk},
                              [&] { f->fmeSCCB->btnAddSpecialWeeks->click(); });
  EXPECT_EQ(seen.at(1).title, "Special CCB Added");
  // The message reports the server's count, not the 13 weeks asked for.
  EXPECT_EQ(seen.at(1).text, "12 Special CCB weeks were added for family.");
  EXPECT_EQ(sccb->topLevelItemCount(), 13);
  EXPECT_EQ(Rows(f->fmeIncreaseHours->lvwSCCB), (Texts{"21/12/2025|EXC"}));

  Select(sccb, 0);
  const auto asked = Answering({[](QWidget* m) { Press(QMessageBox::No, m); },
                                [](QWidget* m) { Press(QMessageBox::Yes, m); }},
                               [&] {
                                 // The first click is answered No and must leave the row selected,
                                 // since the second click deletes it without selecting it again.
                                 f->fmeSCCB->btnDeleteSpecialWeeks->click();
                                 f->fmeSCCB->btnDeleteSpecialWeeks->click();
                               });
  EXPECT_EQ(asked.at(0).text, "Delete Special CCB for week ended 14/12/2025?");
  EXPECT_EQ(sccb->topLevelItemCount(), 12);
  // Thirteen weeks less the deleted one, counted in the table to show that the row is gone there
  // as well as from the list.
  EXPECT_EQ(Column("SELECT Count(*) FROM SpecialCCB WHERE IncreaseType = 0"), "12\n");
}

TEST_F(CCBTabTest, JFAOverridesNeedTheFlagAndASunday) {
  // Family 3 has one child; the service one approval.
  Run("INSERT INTO JFAEligibility VALUES (31, 1, 4, " + std::to_string(kMonday) +
      ", 0, 3, 0, 'First line\nsecond line')");
  TCustomerFrame* f = OpenCCB(3);
  EXPECT_EQ(Rows(f->lvwJFAEligibility), (Texts{"8/12/2025|(none)|LDC|Cat|3|"}));
  ExpectSizedToContents(f->lvwJFAEligibility);
  Select(f->lvwJFAEligibility, 0);
  EXPECT_EQ(f->mmoJFAComment->toPlainText(), "First line\nsecond line");
  // The stored comment has a bare line feed. Two blocks show that it became a real line break in
  // the memo.
  EXPECT_EQ(f->mmoJFAComment->document()->blockCount(), 2);

  auto add = [&] {
    // Without the pause, a click soon after the previous one would fall within the repeated-click
    // window and be ignored.
    QTest::qWait(600);
    QTest::mouseClick(f->btnAddJFAOverride, Qt::LeftButton);
  };
  // With the flag clear, the message appears in place of the dialog.
  EXPECT_EQ(Captions(Answering({PressOk}, add)), (Texts{"Request JFA Flag Not Set"}));

  // The flag is changed behind the open page, and the next click must already see it, so it has to
  // be looked up at the time of the click.
  Run("UPDATE Parents SET RequestJFA = 1 WHERE ParentID = 3");
  auto weekEnd = [](QWidget* m, int32_t day) {
    MiniMaskOf(GetDlgItem<QLineEdit>(m, TJFAOverrideDlg::kWeekEndId))
        ->SetText(day == 0 ? kBlankMaskDate : FormatMaskDate(static_cast<TDateTime>(day)));
    ClickLater(m, TJFAOverrideDlg::kSaveId);
  };
  // In the later steps the modal passed in is the message box, so the override dialog is
  // remembered here. It stays open through both refusals, which keeps the pointer valid until the
  // last save.
  QWidget* dialog = nullptr;
  const auto seen = Answering(
      {[&](QWidget* m) {
         dialog = m;
         EXPECT_EQ(GetDlgItem<QComboBox>(m, TJFAOverrideDlg::kChildId)->currentText(), "Cat");
         EXPECT_EQ(GetDlgItem<QComboBox>(m, TJFAOverrideDlg::kFundingId)->currentText(), "LDC");
         // No number of days is offered beforehand. Index 2 is then chosen and is listed as 2
         // days, since the choices start at 0.
         EXPECT_EQ(GetDlgItem<QComboBox>(m, TJFAOverrideDlg::kDaysId)->currentIndex(), -1);
         GetDlgItem<QComboBox>(m, TJFAOverrideDlg::kDaysId)->setCurrentIndex(2);
         // Three weeks ends are tried in turn on the same dialog: a Saturday, a blank and the
         // Sunday. The first two each bring a box, and the third saves.
         weekEnd(m, kMonday + 5);
       },
       [&](QWidget* m) {
         // The box is answered first. The save that follows is posted, so it runs after this step
         // has returned and the box has closed.
         PressOk(m);
         weekEnd(dialog, 0);
       },
       [&](QWidget* m) {
         PressOk(m);
         weekEnd(dialog, kMonday + 6);
       }},
      add);
  // The dialog's title appears once because it is never reopened, and nothing follows the save
  // with the Sunday.
  EXPECT_EQ(Captions(seen),
            (Texts{"Override JFA Days", "Date not a Sunday", "Date Invalid Or Missing"}));
  EXPECT_EQ(Rows(f->lvwJFAOverrides), (Texts{"14/12/2025|LDC|Cat|2"}));
  ExpectSizedToContents(f->lvwJFAOverrides);

  Select(f->lvwJFAOverrides, 0);
  Answering({[](QWidget* m) {
              auto* dlg = qobject_cast<TSetJFADaysOfWeekDlg*>(m);
              // Two weekdays are ticked to go with the 2 days of the override. Monday and
              // Wednesday together are stored as 5, and Days keeps its value.
              dlg->chkMonday->setChecked(true);
              dlg->chkWednesday->setChecked(true);
              dlg->accept();
            }},
            [&] { QTest::mouseClick(f->btnEditJFAOverride, Qt::LeftButton); });
  EXPECT_EQ(Column("SELECT Days, JFADOW FROM JFAOverrides"), "2|5\n");

  Answering({[](QWidget* m) { Press(QMessageBox::Yes, m); }},
            [&] { QTest::mouseClick(f->btnDeleteJFAOverride, Qt::LeftButton); });
  EXPECT_EQ(f->lvwJFAOverrides->topLevelItemCount(), 0);

  // An eligibility entry goes without a question.
  Select(f->lvwJFAEligibility, 0);
  // The menu's preparation is run first, as opening it would do, so that the check below sees the
  // state the item has for the selected row.
  f->popJFAEligibilityPopup();
  ASSERT_TRUE(f->miDeleteJFAEntry->isEnabled());
  // Triggered outside Answering, because no box is expected.
  f->miDeleteJFAEntry->trigger();
  EXPECT_EQ(f->lvwJFAEligibility->topLevelItemCount(), 0);
  EXPECT_EQ(Column("SELECT Count(*) FROM JFAEligibility"), "0\n");
}

// An approval's key is the site times 256 plus the care type: site 1 with care type 4 gives 260,
// and site 2 with care type 1 gives 513. The row with care type 0 is left out of the list.
TEST_F(CCBTabTest, ApprovalChoicesAreTheApprovalIdsKeyedBySiteAndCareType) {
  Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (2, 1, 'AP-2'), (2, 0, "
      "'REG')");
  QComboBox choices;
  FillApprovalChoiceList(&choices, Gateway());
  ASSERT_EQ(choices.count(), 2);
  // Nothing is chosen after filling, so a caller has to select an entry itself.
  EXPECT_EQ(choices.currentIndex(), -1);
  EXPECT_EQ(choices.itemText(0).toStdString() + "=" + std::to_string(choices.itemData(0).toInt()) +
                " " + choices.itemText(1).toStdString() + "=" +
                std::to_string(choices.itemData(1).toInt()),
            "AP-1=260 AP-2=513");
}

TEST_F(CCBTabTest, EnrolmentTypeButtonsChangeTheFlagsAndEndAsTheFlagsAre) {
  TCustomerFrame* f = OpenOn(&TCustomerFrame::pgParents, 1);
  // The steps go through normal to AMEP/Other, to service level and back, to normal, and to
  // service level. They end there because the refused change below starts from service level.
  const struct {
    QRadioButton* button;
    const char* flags;  // AMEP_Other|ServiceSCCB
  } steps[] = {{f->rbAMEPOther, "1|0\n"},
               {f->rbServiceSCCB, "0|1\n"},
               {f->rbAMEPOther, "1|0\n"},
               {f->rbNormalEnrolment, "0|0\n"},
               {f->rbServiceSCCB, "0|1\n"}};
  for (const auto& step : steps) {
    step.button->click();
    EXPECT_EQ(Column("SELECT AMEP_Other, ServiceSCCB FROM Parents WHERE ParentID = 1"), step.flags);
  }

  // From Service Level to AMEP/Other with the second call refused: both
  // flags are clear, and so the buttons end on Normal after the warning.
  gate_.Fail([](const soap::Request& r) { return r.Operation() == "SetAMEPOther"; },
             "AMEP/Other refused");
  // The change takes two calls: clearing ServiceSCCB goes through, then setting AMEP/Other is
  // refused. The first call is not undone, so the family is left with neither flag.
  const auto seen = Answering({PressOk}, [&] { f->rbAMEPOther->click(); });
  EXPECT_EQ(seen.at(0).title, "Cannot Change Enrolment Type");
  EXPECT_EQ(seen.at(0).text, "AMEP/Other refused");
  EXPECT_EQ(Column("SELECT AMEP_Other, ServiceSCCB FROM Parents WHERE ParentID = 1"), "0|0\n");
  // The buttons follow the stored flags, not the button clicked nor the one selected before it.
  EXPECT_TRUE(f->rbNormalEnrolment->isChecked());
  gate_.Fail(nullptr);

  // The buttons work again; from AMEP/Other to Service Level with the
  // second call refused ends on Normal too.
  f->rbAMEPOther->click();
  EXPECT_EQ(Column("SELECT AMEP_Other, ServiceSCCB FROM Parents WHERE ParentID = 1"), "1|0\n");
  // The same in the other direction. AMEP/Other is cleared by a call the gate lets through, and
  // the refusal meets the one that sets service level.
  gate_.Fail([](const soap::Request& r) { return r.Operation() == "SetServiceSCCB"; });
  Answering({PressOk}, [&] { f->rbServiceSCCB->click(); });
  EXPECT_EQ(Column("SELECT AMEP_Other, ServiceSCCB FROM Parents WHERE ParentID = 1"), "0|0\n");
  EXPECT_TRUE(f->rbNormalEnrolment->isChecked());
}

// The first click is stored. The second, which would clear the flag, is refused, so both the box
// and the table must still show it set.
TEST_F(CCBTabTest, RequestJFAIsPutBackWhenRefused) {
  TCustomerFrame* f = OpenOn(&TCustomerFrame::pgParents, 1);
  f->chkRequestJFA->click();
  EXPECT_EQ(Column("SELECT RequestJFA FROM Parents WHERE ParentID = 1"), "1\n");
  gate_.Fail([](const soap::Request& r) { return r.Operation() == "SetRequestJFA"; });
  const auto seen = Answering({PressOk}, [&] { f->chkRequestJFA->click(); });
  // The gate's own text when Fail is given no message.
  EXPECT_EQ(seen.at(0).text, "refused by the test");
  EXPECT_TRUE(f->chkRequestJFA->isChecked());
  EXPECT_EQ(Column("SELECT RequestJFA FROM Parents WHERE ParentID = 1"), "1\n");
}

TEST_F(CCBTabTest, ChangeStatusRefusedWhileFutureBookingsRemain) {
  // Counted from the server's current day, so the bookings lie in the future whenever the test is
  // run.
  const std::string nextWeek = std::to_string(ServerDayNo() + 7);
  Run("INSERT INTO SessionTypes (SessTypeID, SessionType) VALUES (1, 'Long Day'), (2, "
      "'Vacation Care')");
  // Two bookings on the same day differ in session type and Status. The one with Status 1 holds up
  // the change, and the one with Status 4 must not.
  Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (" + nextWeek +
      ", 1, 11, 1), (" + nextWeek + ", 2, 11, 4)");
  TCustomerFrame* f = Open(1);
  ASSERT_EQ(f->lvwChildren->topLevelItem(0)->text(0), "Amy");
  Select(f->lvwChildren, 0);
  auto change = [&] {
    QTest::qWait(600);
    QTest::mouseClick(f->btnChangeStatus, Qt::LeftButton);
  };
  const auto seen = Answering({PressOk}, change);
  EXPECT_EQ(seen.at(0).title, "Future Bookings Found");
  // The first 49 characters are exactly this sentence. Its full stop right after Long Day shows
  // that Vacation Care is not named; the rest of the message is left open.
  EXPECT_EQ(seen.at(0).text.substr(0, 49), "The child still has future bookings for Long Day.");
  EXPECT_EQ(f->lvwChildren->topLevelItem(0)->text(2), "Active");

  // Removes the blocking booking and leaves the one with Status 4, so the next change also proves
  // that such a booking does not count.
  Run("DELETE FROM Bookings WHERE Status = 1");
  change();
  EXPECT_EQ(f->lvwChildren->topLevelItem(0)->text(2), "Inactive");
  // The same button goes both ways: a second click makes the child active again, with the row
  // still selected.
  change();
  EXPECT_EQ(f->lvwChildren->topLevelItem(0)->text(2), "Active");
  EXPECT_EQ(Column("SELECT Active FROM Child WHERE ChildID = 11"), "1\n");
}

}  // namespace
}  // namespace qb::test
