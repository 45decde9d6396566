// The terms list, the period checks, the term dates form with its dialogs
// and the public holidays dialog, against the stand-in data server.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <memory>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/help_topics.h"
#include "server/gateway_callbacks.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/period_check.h"
#include "sessions/term_dates_store.h"
#include "sessions/terms_list.h"
#include "sessions/ui/date_picker.h"
#include "sessions/ui/first_term_dlg.h"
#include "sessions/ui/pub_hols_dlg.h"
#include "sessions/ui/term_dates_dlg.h"
#include "sessions/ui/term_dates_form.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/arrow_button.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

using test::ModalScript;

int32_t D(int year, int month, int day) {
  return EncodeDayNo(year, month, day);
}

// The casts are needed because braces do not allow an int to narrow to the 16-bit year and number.
// The list takes over the returned object.
std::unique_ptr<TTermDates> Period(int year, int no, int32_t first, int32_t last) {
  return std::make_unique<TTermDates>(
      TTermDates{static_cast<int16_t>(year), static_cast<int16_t>(no), first, last});
}

// Presses the box's button of that kind.
ModalScript::Step Press(QMessageBox::StandardButton button) {
  // The button is captured by value, since the step runs after this function has returned. The box
  // must offer that button, as Qt returns null for one it lacks.
  return [button](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(button)->click();
    }
  };
}

TEST(TermsListTest, PeriodTypesAndOrder) {
  const std::pair<char, const char*> names[] = {
      {'T', "Term"}, {'B', "Term Break"}, {'P', "Period"}, {'X', "Period"}};
  // An unknown letter falls back to the period type, in its name as well as in its index 2 below.
  for (const auto& [letter, name] : names) {
    EXPECT_EQ(PeriodTypeName(letter), name) << letter;
  }
  EXPECT_EQ(PeriodTypeIndex('B'), 1);
  EXPECT_EQ(PeriodTypeIndex('X'), 2);

  // The periods go in out of order to show that Add sorts them by year and then by number.
  TTermsList list;
  list.Add(Period(2009, 1, 0, 0));
  list.Add(Period(2008, 4, 0, 0));
  list.Add(Period(2008, 2, 0, 0));
  ASSERT_EQ(list.Count(), 3);
  // Year and number are joined into one figure for the comparison: 2008 * 10 + 2 = 20082.
  EXPECT_EQ(list[0]->YearNo * 10 + list[0]->TermNo, 20082);
  EXPECT_EQ(list[1]->YearNo * 10 + list[1]->TermNo, 20084);
  EXPECT_EQ(list[2]->YearNo * 10 + list[2]->TermNo, 20091);
  // Find hands out the list's own object, not a copy, and null when the year and number are not
  // listed.
  EXPECT_EQ(list.Find(2008, 4), list[1]);
  EXPECT_EQ(list.Find(2008, 3), nullptr);
}

// Terms 1-3 of 2025.
class PeriodCheckTest : public ::testing::Test {
 protected:
  // The terms leave gaps, 5 to 21 April and 28 June to 13 July, so a date can be moved up to the
  // edge of a neighbour and then one day over it.
  void SetUp() override {
    list.Add(Period(2025, 1, D(2025, 2, 3), D(2025, 4, 4)));
    list.Add(Period(2025, 2, D(2025, 4, 22), D(2025, 6, 27)));
    list.Add(Period(2025, 3, D(2025, 7, 14), D(2025, 9, 19)));
  }
  TTermsList list;
};

TEST_F(PeriodCheckTest, OverlapsNameTheOtherPeriod) {
  // An otherNo of 0 means that the result names no other period.
  struct Case {
    int no;
    int32_t first, last;
    TPeriodCheck kind;
    int otherNo;
  };
  // First and last days both belong to a period, so ending on 21 April is valid and on 22 April
  // overlaps term 2. Ending on 1 August runs into terms 2 and 3, and the nearer one is named. The
  // last case meets term 1 on 3 February, and term 1 counts as earlier by its number although its
  // dates are later.
  const Case cases[] = {
      {1, D(2025, 2, 3), D(2025, 4, 21), TPeriodCheck::Valid, 0},
      {1, D(2025, 2, 3), D(2025, 2, 3), TPeriodCheck::Valid, 0},
      {1, D(2025, 2, 3), D(2025, 2, 2), TPeriodCheck::Reversed, 0},
      {1, D(2025, 2, 3), D(2025, 4, 22), TPeriodCheck::OverlapsLater, 2},
      {1, D(2025, 2, 3), D(2025, 8, 1), TPeriodCheck::OverlapsLater, 2},
      {3, D(2025, 6, 27), D(2025, 9, 19), TPeriodCheck::OverlapsEarlier, 2},
      {4, D(2025, 1, 1), D(2025, 2, 3), TPeriodCheck::OverlapsEarlier, 1},
  };
  for (const Case& c : cases) {
    // The checked period keeps its own number, and the listed period with that number is not held
    // against it. Otherwise the first case would overlap the stored term 1.
    const TTermDates period{2025, static_cast<int16_t>(c.no), c.first, c.last};
    const TPeriodCheckResult result = CheckPeriodDates(period, list);
    EXPECT_EQ(result.Kind, c.kind) << c.no << " " << c.last;
    // Other is null for valid and reversed dates, so it has to be tested before use.
    EXPECT_EQ(result.Other ? result.Other->TermNo : 0, c.otherNo) << c.no << " " << c.last;
  }
}

TEST_F(PeriodCheckTest, WarningsByPeriodType) {
  // Both results point to term 2. What changes below is the period type, which sets the wording,
  // and the side, which sets the date that is quoted.
  const TPeriodCheckResult later{TPeriodCheck::OverlapsLater, list[1]};
  const TPeriodCheckResult earlier{TPeriodCheck::OverlapsEarlier, list[1]};
  EXPECT_EQ(PeriodWarning('T', later).CaptionId, 291);
  // A later neighbour is quoted with its start and an earlier one with its end, as that is the day
  // the edited period runs into.
  EXPECT_NE(PeriodWarning('T', later).Text.find("next Term 2, 2025 which starts on 22/04/2025"),
            std::string::npos);
  EXPECT_NE(PeriodWarning('B', later).Text.find("next Term Break 2, 2025"), std::string::npos);
  EXPECT_NE(PeriodWarning('P', later).Text.find("next Period 2, 2025"), std::string::npos);
  EXPECT_EQ(PeriodWarning('B', earlier).CaptionId, 290);
  EXPECT_NE(PeriodWarning('B', earlier)
                .Text.find("previous Term Break 2, 2025 which ends on "
                           "27/06/2025\r\n\r\nEither re-enter this "
                           "break's First Day"),
            std::string::npos);
  EXPECT_NE(PeriodWarning('P', earlier).Text.find("this period's First Day"), std::string::npos);
  // Reversed dates concern no other period, so the text has to be made without one.
  const TPeriodWarning reversed = PeriodWarning('T', {TPeriodCheck::Reversed, nullptr});
  EXPECT_EQ(reversed.CaptionId, 288);
  EXPECT_EQ(reversed.Text, "The Last Day is earlier than the First Day.");
}

TEST(FirstTermDlgTest, ProposesTheTermOfTheMonthAndChecksTheRanges) {
  // The months on both sides of each change are tested: January to March propose 1, April to July
  // 2, August to November 3 and December 4.
  const std::pair<int, const char*> terms[] = {{1, "1"}, {3, "1"},  {4, "2"}, {7, "2"},
                                               {8, "3"}, {11, "3"}, {12, "4"}};
  for (const auto& [month, term] : terms) {
    TFirstTermDlg dlg(nullptr, 'T', D(2025, month, 10));
    EXPECT_EQ(dlg.edtTerm->text().toStdString(), term) << month;
    EXPECT_EQ(dlg.edtYear->text().toStdString(), "2025");
  }
  TFirstTermDlg period(nullptr, 'P', D(2025, 12, 10));
  EXPECT_EQ(period.windowTitle().toStdString(), "Select First Period (quarter) for use");
  EXPECT_EQ(period.lblTerm->text().toStdString(), "Period");
  EXPECT_EQ(TFirstTermDlg(nullptr, 'B', D(2025, 1, 1)).windowTitle().toStdString(),
            "First Term Break Period");

  TFirstTermDlg dlg(nullptr, 'T', D(2025, 12, 10));
  dlg.show();
  // Five clicks would lead from 2025 to 2030 if the arrow had no limit.
  for (int i = 0; i < 5; ++i) {
    dlg.udYear->btnUp->click();
  }
  EXPECT_EQ(dlg.edtYear->text().toStdString(), "2026") << "the arrows stop at next year";
  auto* ok = GetDlgItem<QPushButton>(&dlg, IDOK);
  ModalScript script;
  // One step for each of the two refused answers below; the accepted one at the end opens no box.
  script.Then(test::PressOk);
  script.Then(test::PressOk);
  dlg.edtYear->setText(QStringLiteral("2022"));
  ok->click();
  // 2023 passes the year check, so the second refusal can only come from the term number.
  dlg.edtYear->setText(QStringLiteral("2023"));
  dlg.edtTerm->setText(QStringLiteral("5"));
  ok->click();
  ASSERT_EQ(script.Seen().size(), 2u);
  EXPECT_EQ(script.Seen()[0].title, "Invalid Year");
  EXPECT_EQ(script.Seen()[1].text, "Invalid term.");
  // A refusal leaves the dialog open with the user's entries, so they can be corrected and
  // confirmed again.
  EXPECT_TRUE(dlg.isVisible());
  dlg.edtTerm->setText(QStringLiteral("4"));
  ok->click();
  EXPECT_EQ(dlg.result(), IDOK);
  EXPECT_EQ(dlg.Year() * 10 + dlg.Term(), 20234);
}

TEST_F(PeriodCheckTest, PeriodDialogKeepsAnOverlapOpen) {
  // The record carries the list as well, because the dialog needs the neighbouring periods for its
  // overlap check.
  TTermDatesRec rec{2025, 1, 'T', list[0]->FirstDay, list[0]->LastDay, &list};
  TTermDatesDlg dlg(nullptr, rec);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Edit Term Dates");
  dlg.show();
  auto* change = GetDlgItem<QPushButton>(&dlg, IDOK);
  ModalScript script;
  script.Then(test::PressOk);
  // 22 April is the first day of term 2, so a single shared day is enough to be refused.
  dlg.dtpLastDay->SetDayNo(D(2025, 4, 22));
  change->click();
  ASSERT_EQ(script.Seen().size(), 1u);
  EXPECT_EQ(script.Seen()[0].title, "Dates Overlap Later Period");
  EXPECT_NE(script.Seen()[0].text.find("22/04/2025"), std::string::npos);
  EXPECT_TRUE(dlg.isVisible());
  dlg.dtpLastDay->SetDayNo(D(2025, 2, 3));
  change->click();
  EXPECT_EQ(dlg.result(), IDOK) << "a one-day period";
  // The dialog works on the caller's record and writes the accepted day back into it.
  EXPECT_EQ(rec.LastDay, D(2025, 2, 3));

  // The letter P chooses the wording. This dialog is not shown, and just its title and label are
  // read, so days of 0 will do.
  TTermDatesRec breakRec{2025, 2, 'P', 0, 0, &list};
  TTermDatesDlg periodDlg(nullptr, breakRec);
  EXPECT_EQ(periodDlg.windowTitle().toStdString(), "Edit Period Dates");
  EXPECT_EQ(periodDlg.lblTerm->text().toStdString(), "Period");
}

// A service in NSW with the term dates form open.
class TermDatesFormTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL("UPDATE [User Details] SET State = 2");
    // The year comes from the server's clock, so the expected terms move on with time instead of
    // being tied to a fixed year.
    year = YearOfDayNo(ServerDayNo());
  }
  // Each character is one care type digit: "215" gives three rows with care types 2, 1 and 5, and
  // an empty text leaves the service without funding.
  void Fund(const std::string& careTypes) {
    ExecuteSQL("DELETE FROM Funding");
    for (char c : careTypes) {
      ExecuteSQL(
          Format("INSERT INTO Funding (LocationID, CareType, ApprovalDate, Places) VALUES "
                 "(1, %d, 40000, 10)",
                 c - '0'));
    }
  }
  // Replaces a form left from an earlier call, so one test can open it repeatedly after changing
  // the funding. Frames and items taken from the previous form are gone after that.
  TfrmTermDates& Open() {
    form = std::make_unique<TfrmTermDates>(nullptr, Gateway(), 10);
    form->FormShow();
    form->show();
    return *form;
  }
  // Reads the server's database directly and not through the gateway, so it shows what was really
  // stored. It returns the first column, which need not be a count, and -1 when there is no row.
  int64_t Count(const std::string& sql) {
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s = service->Db().Prepare(sql);
    return s.Step() ? s.Int(0) : -1;
  }
  std::string Line(TTermDatesFrame* frame, int index) {
    // Qt returns null for an index beyond the rows, and the text "(none)" then shows in the
    // failure message instead of a crash.
    QTreeWidgetItem* item = frame->lvwDates->topLevelItem(index);
    return item
               ? (item->text(0) + "/" + item->text(1) + " " + item->text(2) + " - " + item->text(3))
                     .toStdString()
               : "(none)";
  }
  // The first-period dialog's answer.
  static ModalScript::Step ChooseFirst(int year, int term) {
    return [year, term](QWidget* modal) {
      auto* dlg = qobject_cast<TFirstTermDlg*>(modal);
      ASSERT_NE(dlg, nullptr) << modal->metaObject()->className();
      dlg->edtYear->setText(QString::number(year));
      dlg->edtTerm->setText(QString::number(term));
      GetDlgItem<QPushButton>(dlg, IDOK)->click();
    };
  }

  int year = 0;
  std::unique_ptr<TfrmTermDates> form;
};

TEST_F(TermDatesFormTest, TabsFollowTheFundedCareTypes) {
  // No funding at all and care type 0 both give the full set of tabs; the other cases narrow it.
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"3", {"Term Breaks"}},
      {"", {"Term Dates", "Term Breaks", "Period Dates"}},
      {"0", {"Term Dates", "Term Breaks", "Period Dates"}},
      {"215", {"Term Dates", "Period Dates"}},
  };
  for (const auto& [careTypes, tabs] : cases) {
    Fund(careTypes);
    TfrmTermDates& f = Open();
    ASSERT_EQ(f.PageControl1->count(), static_cast<int>(tabs.size())) << careTypes;
    for (int i = 0; i < f.PageControl1->count(); ++i) {
      EXPECT_EQ(f.PageControl1->tabText(i).toStdString(), tabs[static_cast<size_t>(i)]);
      // The objects are named by position from 1, not by period type: Term Breaks is TabSheet1
      // when it is the only tab.
      EXPECT_EQ(f.PageControl1->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
      EXPECT_EQ(f.Frames()[static_cast<size_t>(i)]->objectName(),
                QStringLiteral("TermDatesFrame%1").arg(i + 1));
    }
  }
  // The form from the last case, "215", is still open, so its second tab is the one for periods.
  EXPECT_EQ(form->Frames()[1]->lvwDates->headerItem()->text(1), QStringLiteral("Qtr"));
  EXPECT_EQ(form->Frames()[1]->PeriodChar(), 'P');
}

TEST_F(TermDatesFormTest, NewStartsFromThePresetsAndInsertsEarlierPeriods) {
  Fund("1");
  TfrmTermDates& f = Open();
  TTermDatesFrame* frame = f.ActiveFrame();
  // New behaves differently on an empty list: it asks for the first period straight away, without
  // the question that comes later in this test.
  ASSERT_EQ(frame->lvwDates->topLevelItemCount(), 0);
  {
    ModalScript script;
    script.Then(ChooseFirst(year, 3));
    f.NewTermDates->click();
    EXPECT_TRUE(script.Done());
  }
  // Two terms of this year and four of the next make six.
  ASSERT_EQ(frame->lvwDates->topLevelItemCount(), 6) << "this year's terms 3 and 4, next year's";
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE PeriodType = 'T'"), 6);
  const TTermDates* third = frame->DatesList()[0];
  EXPECT_EQ(Line(frame, 0), Format("%d/3 ", year) + PeriodDayText(third->FirstDay).toStdString() +
                                " - " + PeriodDayText(third->LastDay).toStdString());
  EXPECT_EQ(PeriodDayText(third->FirstDay).left(4), QStringLiteral("Mon "));

  {
    ModalScript script;
    // With periods listed, New first reports that nothing is known after the last one, Term 4 of
    // next year, and asks whether to go on.
    script.Then(Press(QMessageBox::No));
    f.NewTermDates->click();
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Next Period Not Known");
    EXPECT_NE(script.Seen()[0].text.find(Format("following Term 4, %d are not", year + 1)),
              std::string::npos);
    EXPECT_NE(script.Seen()[0].text.find(Format("(Term 3, %d)", year)), std::string::npos);
  }
  EXPECT_EQ(frame->lvwDates->topLevelItemCount(), 6) << "No changes nothing";
  {
    ModalScript script;
    script.Then(Press(QMessageBox::Yes));
    // Starting at last year's term 4 adds that term and this year's terms 1 and 2, up to the
    // listed term 3: 6 + 3 = 9.
    script.Then(ChooseFirst(year - 1, 4));
    f.NewTermDates->click();
    EXPECT_TRUE(script.Done());
  }
  ASSERT_EQ(frame->lvwDates->topLevelItemCount(), 9) << "three earlier terms; the listed ones kept";
  // The first seven characters hold the four-digit year, the slash, the number and a space, which
  // leaves out the preset days.
  EXPECT_EQ(Line(frame, 0).substr(0, 7), Format("%d/4 ", year - 1).substr(0, 7));
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE PeriodType = 'T'"), 9);
}

TEST_F(TermDatesFormTest, EditStoresTheDaysAndDeleteTakesOnlyTheFirst) {
  Fund("3");
  // The breaks are stored before the form opens, because it loads its lists when shown.
  Gateway().SaveTermsList('B', {{2025, 1, D(2025, 4, 5), D(2025, 4, 21)},
                                {2025, 2, D(2025, 6, 28), D(2025, 7, 13)},
                                {2025, 3, D(2025, 9, 20), D(2025, 10, 6)}});
  TfrmTermDates& f = Open();
  TTermDatesFrame* frame = f.ActiveFrame();
  ASSERT_EQ(frame->lvwDates->topLevelItemCount(), 3);
  {
    ModalScript script;
    script.Then(test::PressOk);
    script.Then(test::PressOk);
    // Nothing is selected yet, so both buttons answer with a hint and change nothing.
    f.EditTermDates->click();
    f.DeleteTermDates->click();
    ASSERT_EQ(script.Seen().size(), 2u);
    EXPECT_EQ(script.Seen()[0].text, "Click on period to edit.");
    EXPECT_EQ(script.Seen()[1].text, "Click on period to delete.");
  }
  frame->lvwDates->topLevelItem(1)->setSelected(true);
  {
    ModalScript script;
    script.Then([](QWidget* modal) {
      auto* dlg = qobject_cast<TTermDatesDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->windowTitle().toStdString(), "Edit Term Break");
      // Moving the first day from 28 to 30 June stays clear of the break before it, so the dialog
      // closes without a warning.
      dlg->dtpFirstDay->SetDayNo(D(2025, 6, 30));
      GetDlgItem<QPushButton>(dlg, IDOK)->click();
    });
    f.EditTermDates->click();
    EXPECT_TRUE(script.Done());
  }
  // The query returns a day number here, not a count.
  EXPECT_EQ(Count(Format("SELECT StartDate FROM TermDates WHERE PeriodType = 'B' AND TermNo = 2")),
            D(2025, 6, 30));
  EXPECT_EQ(Line(frame, 1), "2025/2 Mon 30-Jun-25 - Sun 13-Jul-25");
  {
    ModalScript script;
    script.Then(test::PressOk);
    // The edited row is still selected. It is the second of three, and deleting it would leave a
    // gap in the list, so it is refused.
    f.DeleteTermDates->click();
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Not Earliest Period");
    EXPECT_EQ(script.Seen()[0].text, "You can only delete the first period in the list.");
  }
  // The old selection is cleared first, so that the earliest break is the one chosen for deletion.
  frame->lvwDates->clearSelection();
  frame->lvwDates->topLevelItem(0)->setSelected(true);
  f.DeleteTermDates->click();
  EXPECT_EQ(frame->lvwDates->topLevelItemCount(), 2);
  // The rows on screen and the list behind them have to shrink together, since later edits look up
  // the period in that list.
  EXPECT_EQ(frame->DatesList().Count(), 2);
  EXPECT_EQ(Line(frame, 0).substr(0, 6), "2025/2");
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE PeriodType = 'B'"), 2);
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE TermNo = 1"), 0);
}

TEST_F(TermDatesFormTest, AFailedUpdateLeavesThePeriodAsTheServerHoldsIt) {
  // The term must be saved before the trigger is created below, which then makes SQLite abort
  // updates of the table.
  Gateway().SaveTermsList('T', {{2025, 1, D(2025, 2, 3), D(2025, 4, 4)}});
  TTermsList list;
  LoadTermsList(Gateway(), 'T', list);
  ASSERT_EQ(list.Count(), 1);
  Server()
      .Services()
      .Open(test::kLiveService)
      ->Db()
      .ExecScript(
          "CREATE TRIGGER NoChanges BEFORE UPDATE ON TermDates BEGIN SELECT RAISE(ABORT, 'The "
          "terms are closed'); END;");
  EXPECT_ANY_THROW(UpdatePeriodDates(Gateway(), 'T', *list[0], D(2025, 2, 4), D(2025, 4, 4)));
  // The period in memory may change only after the server has accepted the update. If it changed
  // first, the list would show days that were not stored.
  EXPECT_EQ(list[0]->FirstDay, D(2025, 2, 3));
  EXPECT_EQ(Count("SELECT StartDate FROM TermDates"), D(2025, 2, 3));
}

// The public holidays dialog on the gateway's callbacks.
class PubHolsDlgTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // The callbacks are plain functions with no gateway argument, so they find it through this
    // shared setting.
    SetCallbackGateway(&Gateway());
    // The holidays are inserted out of date order, so a sorted list proves that the dialog orders
    // them.
    ExecuteSQL(
        Format("INSERT INTO PublicHolidays VALUES (%d, 'Christmas Day'), (%d, 'Anzac "
               "Day'), (%d, 'Australia Day')",
               D(2025, 12, 25), D(2025, 4, 25), D(2025, 1, 27)));
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, "
        "AllowPubHolSessions) VALUES (1, 'ASC', 1, 1, 0)");
    // This session makes 3 March a day on which no holiday can be added, as its type does not
    // allow sessions on public holidays.
    ExecuteSQL(
        Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1)", D(2025, 3, 3)));
  }
  void TearDown() override {
    // The dialog goes first because it holds the callbacks, then the shared gateway is cleared,
    // and the server behind both is closed last.
    dlg.reset();
    SetCallbackGateway(nullptr);
    LiveServerTest::TearDown();
  }
  TPubHolsDlg& Open(int32_t initialDate) {
    // The parameters live in the fixture because the dialog reports through them: tests read
    // ChangeCount there. It starts at 0.
    params = TPubHolsParams{initialDate, 0, GetRecordsetCallback, ExecuteSQLCallback,
                            AddPublicHolidayCallback};
    dlg = std::make_unique<TPubHolsDlg>(nullptr, params);
    dlg->InitDialog();
    dlg->show();
    return *dlg;
  }
  // Writes each row as reason, bar, date and semicolon, with a star before the semicolon when
  // selected, so one comparison covers content, order and selection.
  std::string Lines() const {
    std::string all;
    for (int i = 0; i < dlg->lvwHolidays->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = dlg->lvwHolidays->topLevelItem(i);
      all += (item->text(0) + "|" + item->text(1) + (item->isSelected() ? "*" : "") + ";")
                 .toStdString();
    }
    return all;
  }
  // Reads the table afresh instead of trusting the dialog's list, as day number, equals sign,
  // reason and semicolon.
  std::string Stored() {
    std::unique_ptr<Recordset> rs;
    GetRecordsetCallback("SELECT PubHolDate, PubHolReason FROM PublicHolidays ORDER BY PubHolDate",
                         rs);
    std::string all;
    for (; !rs->Eof(); rs->MoveNext()) {
      all += std::to_string(rs->Fields()[0].AsInteger()) + "=" + rs->Fields()[1].AsString() + ";";
    }
    return all;
  }
  QPushButton* Button(int id) { return GetDlgItem<QPushButton>(dlg.get(), id); }

  TPubHolsParams params;
  std::unique_ptr<TPubHolsDlg> dlg;
};

TEST_F(PubHolsDlgTest, OpensOnTheInitialDateInDateOrder) {
  TPubHolsDlg& d = Open(D(2025, 4, 25));
  EXPECT_EQ(Lines(), "Australia Day|27-Jan-25;Anzac Day|25-Apr-25*;Christmas Day|25-Dec-25;");
  EXPECT_EQ(d.edtReason->text().toStdString(), "Anzac Day");
  EXPECT_EQ(d.dtpDate->DayNo(), D(2025, 4, 25));

  // Date, reason and selected row follow one another. A date with a holiday selects its row and
  // shows its reason, a date without one clears both, and selecting a row sets the date and the
  // reason.
  d.dtpDate->SetDayNo(D(2025, 12, 25));
  EXPECT_EQ(d.edtReason->text().toStdString(), "Christmas Day");
  EXPECT_EQ(Lines(), "Australia Day|27-Jan-25;Anzac Day|25-Apr-25;Christmas Day|25-Dec-25*;");
  d.dtpDate->SetDayNo(D(2025, 12, 24));
  EXPECT_TRUE(d.edtReason->text().isEmpty());
  EXPECT_TRUE(d.lvwHolidays->selectedItems().isEmpty());
  d.lvwHolidays->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(d.edtReason->text().toStdString(), "Australia Day");
  EXPECT_EQ(d.dtpDate->DayNo(), D(2025, 1, 27));
}

TEST_F(PubHolsDlgTest, AddRenameRefuseAndDelete) {
  // 9 June is no holiday yet, so the dialog opens with an empty reason, ready for a new one.
  TPubHolsDlg& d = Open(D(2025, 6, 9));
  EXPECT_TRUE(d.edtReason->text().isEmpty());
  d.edtReason->setText(QStringLiteral("King's Birthday"));
  Button(TPubHolsDlg::kAddId)->click();
  EXPECT_EQ(params.ChangeCount, 1);
  EXPECT_EQ(Lines(),
            "Australia Day|27-Jan-25;Anzac Day|25-Apr-25;King's Birthday|9-Jun-25*;Christmas "
            "Day|25-Dec-25;");
  EXPECT_NE(Stored().find(std::to_string(D(2025, 6, 9)) + "=King's Birthday;"), std::string::npos);

  d.dtpDate->SetDayNo(D(2025, 4, 25));
  // The date already has a holiday, so Add changes its reason instead of making a second row. The
  // apostrophes also have to survive the way into the SQL statement.
  d.edtReason->setText(QStringLiteral("Anzac Day 'observed'"));
  Button(TPubHolsDlg::kAddId)->click();
  EXPECT_EQ(params.ChangeCount, 1) << "a new reason is no added holiday";
  EXPECT_NE(Stored().find(std::to_string(D(2025, 4, 25)) + "=Anzac Day 'observed';"),
            std::string::npos);
  EXPECT_NE(Lines().find("Anzac Day 'observed'|25-Apr-25*;"), std::string::npos);

  const std::string before = Stored();
  {
    ModalScript script;
    // The two refusals come in order: first the empty reason, then the session stored on 3 March.
    script.Then(test::PressOk);
    script.Then(test::PressOk);
    d.dtpDate->SetDayNo(D(2025, 3, 3));
    d.edtReason->clear();
    Button(TPubHolsDlg::kAddId)->click();
    d.edtReason->setText(QStringLiteral("Labour Day"));
    Button(TPubHolsDlg::kAddId)->click();
    ASSERT_EQ(script.Seen().size(), 2u);
    EXPECT_EQ(script.Seen()[0].title, "Cannot Add Public Holiday");
    EXPECT_EQ(script.Seen()[0].text, "No reason entered.");
    EXPECT_EQ(script.Seen()[1].title, "Cannot add Public Holiday");
    // The 35 characters end just after the date, so the rest of the sentence is not tested.
    EXPECT_EQ(script.Seen()[1].text.substr(0, 35), "Sessions already exist on 3-Mar-25 ");
  }
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(params.ChangeCount, 1);

  d.lvwHolidays->topLevelItem(0)->setSelected(true);
  Button(TPubHolsDlg::kDeleteId)->click();
  // A deletion counts as a change just as an addition does, whereas the new reason above did not.
  EXPECT_EQ(params.ChangeCount, 2);
  EXPECT_TRUE(d.edtReason->text().isEmpty());
  EXPECT_EQ(Stored().find("Australia Day"), std::string::npos);
  EXPECT_EQ(Lines().find("Australia Day"), std::string::npos);
  {
    ModalScript script;
    script.Then(test::PressOk);
    // The deletion left no row selected, so a second press has nothing to work on and the count
    // stays at 2.
    Button(TPubHolsDlg::kDeleteId)->click();
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "Nothing To Delete");
  }
  EXPECT_EQ(params.ChangeCount, 2);
}

TEST_F(PubHolsDlgTest, HelpKeyOpensItsTopic) {
  TPubHolsDlg& d = Open(D(2025, 4, 25));
  // The dialog is made the active window first, so that the key press arrives as it would from a
  // user.
  ShowActive(&d);
  QTest::keyClick(d.edtReason, Qt::Key_F1);
  ASSERT_NE(HelpBrowser(), nullptr);
  EXPECT_EQ(HelpBrowser()->documentTitle().toStdString(), "Public holidays");
  // The help window is reached through a free function and not through the dialog, so it is closed
  // here instead of being left open for later tests.
  HelpBrowser()->close();
}

}  // namespace
}  // namespace qb
