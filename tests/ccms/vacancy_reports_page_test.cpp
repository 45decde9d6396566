// The Vacancy Reports page and its update form, hosted as the main form
// hosts them, against a live data server on the CCMS fixture service: the
// reports list, the weeks offered, sending a week (and CCMS rejecting one),
// viewing a sent week, the grid as the user types into it, and the form's
// loads as the choice changes under them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "ccms/ui/update_vacancies_form.h"
#include "ccms/ui/vacancy_reports_frame.h"
#include "ccms/vacancy_week_loads.h"
#include "ccms_page_fixture.h"
#include "platform/ui/window_messages.h"
#include "server/service_records.h"

namespace qb::test {
namespace {

// The fixture's approvals in the form's order: two sites, so each labelled
// with its site.
const char kLongDay[] = "NTH - LDC";
const char kAfterSchool[] = "NTH - ASC";

std::string Text(const QString& text) {
  return text.toStdString();
}

// Chooses the item with that text as the user does from the list.
void Choose(QComboBox* combo, const QString& text) {
  // setCurrentIndex alone does not emit activated, which Qt keeps for the user's own choice, so it
  // is emitted by hand for the form to react. A failed ASSERT leaves only this helper; the test
  // goes on after it.
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  combo->setCurrentIndex(index);
  Q_EMIT combo->activated(index);
}

// Types into a cell's editor and leaves it with Tab, as the user does.
void TypeCell(TUpdateVacanciesForm* form, int column, int row, const char* text) {
  // column and row count from 1, as in Cell, while the table widget counts its items from 0
  // without the headers. The text replaces whatever the cell held, and an empty string types
  // nothing, so it cannot blank a cell.
  QTableWidget* grid = form->StringGrid1;
  grid->setFocus();
  grid->setCurrentCell(row - 1, column - 1);
  QLineEdit* editor = nullptr;
  const auto openEditor = [&] {
    // Only a visible line edit counts: Qt deletes a closed editor later, so the one from the cell
    // before can still be among the viewport's children.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) {
      if (e->isVisible()) {
        editor = e;
      }
    }
    return editor != nullptr;
  };
  if (!openEditor()) {
    grid->editItem(grid->item(row - 1, column - 1));
  }
  ASSERT_TRUE(WaitFor(openEditor));
  editor->selectAll();
  QTest::keyClicks(editor, QString::fromLatin1(text));
  QTest::keyClick(editor, Qt::Key_Tab);
}

// Column 1-8 of rows 1-10 as "a,b,..." per row, rows joined by "/".
std::string GridText(TUpdateVacanciesForm* form, int column) {
  // Reads a single column from top to bottom, its ten cells joined by commas. A blank column gives
  // nine commas, and a saved one starts with its total, followed by nine Y or N flags.
  std::string text;
  for (int row = 1; row <= TUpdateVacanciesForm::kGridRows; ++row) {
    text += (row > 1 ? "," : "") + Text(form->Cell(column, row));
  }
  return text;
}

// Tests drive either the page in the main window, through OpenPage and Click, or the form alone,
// through OpenForm. Rows a test wants listed or loaded must be in the database before the page is
// opened or the week is chosen.
class VacancyReportsPageTest : public CCMSPageTest {
 protected:
  void SetUp() override {
    CCMSPageTest::SetUp();
    // A report row holds the CCB Approval Id and not the site and care type, so viewing a report
    // finds its approval through these values; the two sites' long day care need different ones.
    Run("UPDATE Funding SET CCBApprovalId = 'LDC-1' WHERE LocationID = 1 AND CareType = 4");
    Run("UPDATE Funding SET CCBApprovalId = 'LDC-2' WHERE LocationID = 2 AND CareType = 4");
    Run("UPDATE Funding SET CCBApprovalId = 'ASC-1' WHERE CareType = 1");
  }
  void TearDown() override {
    // The form is built on the main window and the gateway, so it is destroyed before the base
    // takes the fixture down.
    form_.reset();
    CCMSPageTest::TearDown();
  }

  TVacancyReportsFrame* OpenPage() {
    page_ = OpenInTab<TVacancyReportsFrame>(*main_, live_->Gateway(), "Vacancies Reports");
    page_->Activate(WindowHandle(main_.get()));
    return page_;
  }
  // The form on its own, as the page makes it for a new report.
  TUpdateVacanciesForm* OpenForm() {
    form_ = std::make_unique<TUpdateVacanciesForm>(main_.get(), live_->Gateway());
    form_->FillWeekEnds(kNextWeek);
    ShowActive(form_.get());
    return form_.get();
  }
  // Until the form's loads have ended and their messages were handled.
  void Settle(TUpdateVacanciesForm* form) {
    ASSERT_TRUE(WaitFor([form] { return !form->Loading(); }));
    QTest::qWait(20);
  }
  // Clicks the button with the modals it shows handled by the steps given;
  // what was seen.
  std::vector<SeenModal> Click(QPushButton* button, std::vector<ModalScript::Step> steps) {
    return Answering([button] { button->click(); }, std::move(steps));
  }
  // A form step: choose the approval, let the week load, then act.
  ModalScript::Step OnForm(const char* approval, std::function<void(TUpdateVacanciesForm*)> act) {
    // A null approval leaves the form's choice alone, as when viewing a report. The lambda keeps
    // the pointer and not a copy of the text, so the text must outlive the step.
    return [this, approval, act](QWidget* modal) {
      auto* form = qobject_cast<TUpdateVacanciesForm*>(modal);
      ASSERT_NE(form, nullptr);
      if (approval) {
        Choose(form->cboApprovalID, QString::fromLatin1(approval));
      }
      Settle(form);
      act(form);
    };
  }
  TVacancyReportsFrame* page_ = nullptr;
  std::unique_ptr<TUpdateVacanciesForm> form_;
};

TEST_F(VacancyReportsPageTest, AnEmptyListAndTheTenSundaysANewReportOffers) {
  OpenPage();
  EXPECT_EQ(page_->lvwVacanciesReport->topLevelItemCount(), 0);
  EXPECT_FALSE(page_->btnViewVacancies->isEnabled());
  struct Case {
    const char* name;
    int32_t today;
  } const cases[] = {{"Monday", kThisWeek - 6},
                     {"Wednesday", kToday},
                     {"Saturday", kThisWeek - 1},
                     {"Sunday", kThisWeek}};
  // All four days fall in the week ending 21 December, and each must offer 28 December first: even
  // on the Sunday itself the current week is not offered.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetServerClock(DayNoToLongTime(c.today) + 10 * 3600);
    std::vector<std::string> weeks;
    // Starts as something other than empty, so an empty approval afterwards shows that the step
    // ran and that nothing was preselected.
    std::string approval = "unset";
    Click(page_->btnNewVacancies, {[&](QWidget* modal) {
            auto* form = qobject_cast<TUpdateVacanciesForm*>(modal);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->cboWeekEnd->currentIndex(), 0);
            for (int i = 0; i < form->cboWeekEnd->count(); ++i) {
              weeks.push_back(Text(form->cboWeekEnd->itemText(i)));
            }
            approval = Text(form->cboApprovalID->currentText());
            EXPECT_EQ(GridText(form, 1), ",,,,,,,,,");
            form->reject();
          }});
    // The size is asserted first because the checks below index into the list. The tenth Sunday is
    // 9 * 7 = 63 days after 28 December, which is 1 March.
    ASSERT_EQ(weeks.size(), 10u);
    EXPECT_EQ(weeks.front(), "Sun 28-Dec-2025");  // kNextWeek
    EXPECT_EQ(weeks[1], "Sun 04-Jan-2026");
    EXPECT_EQ(weeks.back(), "Sun 01-Mar-2026");
    EXPECT_EQ(approval, "");
  }
  EXPECT_EQ(CallsOf("UpdateCareVacancies"), 0);
}

TEST_F(VacancyReportsPageTest, ASentWeekIsListedBeforeTheSuccessBoxAndViewedUnchanged) {
  OpenPage();
  // Read while the success box is still open: 1 shows the list was refreshed before the box, and
  // -1 would mean the step did not run.
  int rowsAtBox = -1;
  const std::vector<SeenModal> seen =
      Click(page_->btnNewVacancies, {OnForm(kLongDay,
                                            [](TUpdateVacanciesForm* form) {
                                              EXPECT_EQ(Text(form->StatusText()), "");
                                              // Columns 1 to 7 are Monday to Sunday and 8 is the
                                              // week; row 1 is the total and rows 2 to 10 are
                                              // flags. Monday gets 3 with two flags, Friday 1 with
                                              // none, and the week has flags of its own.
                                              TypeCell(form, 1, 1, "3");
                                              TypeCell(form, 1, 2, "Y");
                                              TypeCell(form, 1, 6, "Y");
                                              TypeCell(form, 5, 1, "1");
                                              TypeCell(form, 8, 2, "Y");
                                              TypeCell(form, 8, 9, "Y");
                                              form->btnSubmit->click();
                                            }),
                                     [&](QWidget* box) {
                                       rowsAtBox = page_->lvwVacanciesReport->topLevelItemCount();
                                       PressOk(box);
                                     }});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].title, "Vacancies Reported");
  EXPECT_EQ(seen[1].text, "Vacancies successfully reported.");
  EXPECT_EQ(rowsAtBox, 1);
  EXPECT_EQ(RowText(page_->lvwVacanciesReport, 0),
            "LDC-1|28/12/2025|17/12/25 10:00:00am|VR000000001");
  // The week's total is 3 + 1 = 4, worked out from the days, as column 8 was given no figure.
  // Below, only the two days with a figure are stored.
  EXPECT_EQ(Rows("SELECT Operational, TotalVacancies, CareProv0_1, HalfDay, OtherPeriod FROM "
                 "VacanciesUpdates"),
            "1|4|1|1|0");
  EXPECT_EQ(Rows("SELECT VacancyDate, NumberOfVacancies, Vacancy0_1, PermntVacancies, "
                 "CasualVacancies FROM Vacancies ORDER BY VacancyDate"),
            N(kNextWeek - 6) + "|3|1|1|0;" + N(kNextWeek - 2) + "|1|0|0|0");

  // View: the saved week and its status, without "Submit".
  page_->lvwVacanciesReport->setCurrentItem(page_->lvwVacanciesReport->topLevelItem(0));
  ASSERT_TRUE(page_->btnViewVacancies->isEnabled());
  Click(page_->btnViewVacancies, {OnForm(nullptr, [](TUpdateVacanciesForm* form) {
          ASSERT_TRUE(WaitFor([form] { return !form->StatusText().isEmpty(); }));
          EXPECT_FALSE(form->btnSubmit->isVisible());
          EXPECT_EQ(Text(form->cboApprovalID->currentText()), kLongDay);
          EXPECT_EQ(Text(form->cboWeekEnd->currentText()), "Sun 28-Dec-2025");
          EXPECT_EQ(GridText(form, 1), "3,Y,N,N,N,Y,N,N,N,N");
          EXPECT_EQ(GridText(form, 2), ",,,,,,,,,");
          EXPECT_EQ(GridText(form, 5), "1,N,N,N,N,N,N,N,N,N");
          EXPECT_EQ(GridText(form, 8), "4,Y,N,N,N,N,N,N,Y,N");
          EXPECT_TRUE(form->chkOperational->isChecked());
          EXPECT_EQ(Text(form->StatusText()),
                    "SUCCESSFULLY REPORTED VR000000001 17/12/25 10:00:00am");
          form->reject();
        })});
  EXPECT_EQ(CallsOf("UpdateCareVacancies"), 1);
  page_->lvwVacanciesReport->clearSelection();
  EXPECT_FALSE(page_->btnViewVacancies->isEnabled());
}

TEST_F(VacancyReportsPageTest, AWeekCCMSRejectsShowsItsErrorAndNoSuccess) {
  OpenPage();
  // Monday's five and Tuesday's minus two: three in the week, so the days
  // are sent, and CCMS refuses the negative day.
  const std::vector<SeenModal> seen =
      Click(page_->btnNewVacancies, {OnForm(kLongDay,
                                            [](TUpdateVacanciesForm* form) {
                                              TypeCell(form, 1, 1, "5");
                                              TypeCell(form, 2, 1, "-2");
                                              form->btnSubmit->click();
                                            }),
                                     PressOk});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].text, "A day's vacancies cannot be below zero");
  EXPECT_EQ(page_->lvwVacanciesReport->topLevelItemCount(), 0);
  // The rejected week stays stored with both days, so the form can load it again below, but it has
  // no report row and the list stays empty.
  EXPECT_EQ(Rows("SELECT VacancyDate, NumberOfVacancies FROM Vacancies ORDER BY VacancyDate"),
            N(kNextWeek - 6) + "|5;" + N(kNextWeek - 5) + "|-2");
  EXPECT_EQ(Rows("SELECT WeekEnd, ReturnError FROM VacanciesErrors"),
            N(kNextWeek) + "|A day's vacancies cannot be below zero");
  EXPECT_EQ(Rows("SELECT Count(*) FROM VacanciesReports"), "0");

  // The week's status line now names the error.
  Click(page_->btnNewVacancies, {OnForm(kLongDay, [](TUpdateVacanciesForm* form) {
          ASSERT_TRUE(WaitFor([form] { return !form->StatusText().isEmpty(); }));
          EXPECT_EQ(Text(form->StatusText()), "ERROR REPORTING VACANCY 17/12/25 10:00:00am");
          EXPECT_EQ(GridText(form, 2), "-2,N,N,N,N,N,N,N,N,N");
          form->reject();
        })});
}

TEST_F(VacancyReportsPageTest, ViewingAReportWhoseApprovalIsGoneOpensNothing) {
  // The id contains an apostrophe, doubled here for SQL, so looking up the approval has to quote
  // it too. No Funding row has this id, and the only modal shown is the message box.
  Run("INSERT INTO VacanciesReports VALUES ('GONE''1', " + N(kNextWeek) +
      ", '2025-12-10 09:00:00', 'VR000000009')");
  OpenPage();
  page_->lvwVacanciesReport->setCurrentItem(page_->lvwVacanciesReport->topLevelItem(0));
  const std::vector<SeenModal> seen = Click(page_->btnViewVacancies, {PressOk});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Approval Not Found");
  EXPECT_EQ(seen[0].text, "No funding approval has the CCB Approval Id GONE'1.");
}

TEST_F(VacancyReportsPageTest, DeactivatingEmptiesTheList) {
  Run("INSERT INTO VacanciesReports VALUES ('LDC-1', " + N(kNextWeek) +
      ", '2025-12-10 09:00:00', 'VR000000009')");
  OpenPage();
  EXPECT_EQ(page_->lvwVacanciesReport->topLevelItemCount(), 1);
  page_->Deactivate();
  EXPECT_EQ(page_->lvwVacanciesReport->topLevelItemCount(), 0);
  EXPECT_TRUE(page_->Reports.empty());
}

TEST_F(VacancyReportsPageTest, GridScale) {
  TUpdateVacanciesForm* form = OpenForm();
  // The scale is a numerator over 10, applied to a row of 20, a day column of 45, a caption of 140
  // and a week column of 90. At 13 the day column comes to 58.5 and is rounded up to 59.
  struct Case {
    int numerator;
    int rowHeight, columnWidth, captionWidth, weekWidth;
  } const cases[] = {{10, 20, 45, 140, 90}, {13, 26, 59, 182, 117}, {8, 16, 36, 112, 72}};
  // The same form goes through all the scales, and 8 after 13 gives 45 * 0.8 = 36, so each call
  // must scale from the base sizes and not from the current ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numerator);
    form->SetGridScale(c.numerator);
    QTableWidget* grid = form->StringGrid1;
    EXPECT_EQ(grid->rowHeight(0), c.rowHeight);
    EXPECT_EQ(grid->horizontalHeader()->height(), c.rowHeight);
    EXPECT_EQ(grid->columnWidth(0), c.columnWidth);
    EXPECT_EQ(grid->columnWidth(6), c.columnWidth);
    EXPECT_EQ(grid->verticalHeader()->width(), c.captionWidth);
    EXPECT_EQ(grid->columnWidth(7), c.weekWidth);
    // Every cell in view: no scroll bars to reach one.
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(9, 7))));
  }
}

TEST_F(VacancyReportsPageTest, SubmitReadsTheGridAsTheUserLeftIt) {
  TUpdateVacanciesForm* form = OpenForm();
  const std::vector<SeenModal> noFunding = Click(form->btnSubmit, {PressOk});
  ASSERT_EQ(noFunding.size(), 1u);
  EXPECT_EQ(noFunding[0].title, "No Funding Selected");
  EXPECT_EQ(noFunding[0].text, "No Funding Selected");
  EXPECT_EQ(form->result(), 0);

  Choose(form->cboApprovalID, kLongDay);
  Choose(form->cboWeekEnd, QStringLiteral("Sun 04-Jan-2026"));
  // The load must end before typing: a week with nothing saved empties the grid when its result
  // arrives and would wipe the cells typed so far.
  Settle(form);
  TypeCell(form, 1, 1, " 2 ");  // Monday
  TypeCell(form, 1, 2, "Y");
  TypeCell(form, 1, 3, "y");    // lower case: not set
  TypeCell(form, 1, 4, "Yes");  // a longer word: not set
  TypeCell(form, 2, 1, "0");    // Tuesday: 0 is not sent, flags or not
  TypeCell(form, 2, 2, "Y");
  TypeCell(form, 3, 2, "Y");   // Wednesday: blank total
  TypeCell(form, 7, 1, "-2");  // Sunday
  TypeCell(form, 7, 10, "Y");
  TypeCell(form, 6, 1, "x4");  // Saturday: not a number
  TypeCell(form, 8, 5, "Y");
  TypeCell(form, 8, 7, "N");
  // One unreadable total stops the whole submission. The box names the text, the form stays open
  // and the other cells keep what was typed, so only Saturday is typed again below.
  const std::vector<SeenModal> badNumber = Click(form->btnSubmit, {PressOk});
  ASSERT_EQ(badNumber.size(), 1u);
  EXPECT_EQ(badNumber[0].text, "'x4' is not a valid integer value");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->result(), 0);

  TypeCell(form, 6, 1, "4");
  form->btnSubmit->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  const TCareVacanciesUpdate& u = *form->Update;
  const int32_t week = kNextWeek + 7;
  EXPECT_EQ(u.LocationID, 1);
  EXPECT_EQ(u.CareType, 4);
  EXPECT_EQ(u.WeekEnd, week);
  EXPECT_TRUE(u.Operational);
  EXPECT_FALSE(u.IHC);
  EXPECT_EQ(u.TotalVacancies, 4);  // 2 + 4 - 2
  // Days with a total other than 0 are sent, in the order of the week: Monday, Saturday and
  // Sunday. Tuesday's 0 and Wednesday's blank drop out together with their flags, while a negative
  // total counts as a figure.
  ASSERT_EQ(u.Vacancies.size(), 3u);
  EXPECT_EQ(u.Vacancies[0].Date, week - 6);
  EXPECT_EQ(u.Vacancies[0].NumberOfVacancies, 2);
  EXPECT_TRUE(u.Vacancies[0].Vacancy0_1);
  // A flag is set by a capital Y alone, so the y and Yes typed in rows 3 and 4 are read as not
  // set.
  EXPECT_FALSE(u.Vacancies[0].Vacancy2yo || u.Vacancies[0].Vacancy3up);
  EXPECT_EQ(u.Vacancies[1].Date, week - 1);
  EXPECT_EQ(u.Vacancies[1].NumberOfVacancies, 4);
  EXPECT_EQ(u.Vacancies[2].Date, week);
  EXPECT_EQ(u.Vacancies[2].NumberOfVacancies, -2);
  EXPECT_TRUE(u.Vacancies[2].OtherPeriod);
  EXPECT_TRUE(u.CareProvSchool);
  EXPECT_FALSE(u.CasualCare || u.CareProv0_1);

  // Not operational: the key alone, whatever the grid holds.
  form->setResult(0);
  form->chkOperational->setChecked(false);
  form->btnSubmit->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_FALSE(form->Update->Operational);
  EXPECT_EQ(form->Update->TotalVacancies, 0);
  EXPECT_TRUE(form->Update->Vacancies.empty());
  EXPECT_FALSE(form->Update->CareProvSchool);
  EXPECT_EQ(form->Update->WeekEnd, week);
}

TEST_F(VacancyReportsPageTest, ChoosingAWeekLoadsItsSavedDaysAndStatus) {
  // Next week saved and reported, then rejected; the week after never saved.
  Run("INSERT INTO VacanciesUpdates (LocationID, CareType, WeekEnd, Operational, TotalVacancies, "
      "CareProv3up) VALUES (1, 4, " +
      N(kNextWeek) + ", 0, 7, 1)");
  // kNextWeek - 4 is the Wednesday, shown in column 3. The week's own 7 is saved separately in
  // VacanciesUpdates and appears in column 8.
  Run("INSERT INTO Vacancies (LocationID, CareType, WeekEnd, VacancyDate, FullDay, "
      "NumberOfVacancies) VALUES (1, 4, " +
      N(kNextWeek) + ", " + N(kNextWeek - 4) + ", 1, 7)");
  Run("INSERT INTO VacanciesReports VALUES ('LDC-1', " + N(kNextWeek) +
      ", '2025-12-16 09:00:00', 'VR000000005')");
  // The report is from 16 December 09:00 and this error from 17 December 08:00, the later of the
  // two; the status line shows the error.
  Run("INSERT INTO VacanciesErrors (LocationID, CareType, WeekEnd, CCMSTime) VALUES (1, 4, " +
      N(kNextWeek) + ", " + N(DayNoToLongTime(kToday) + 8 * 3600) + ")");
  TUpdateVacanciesForm* form = OpenForm();
  Choose(form->cboApprovalID, kLongDay);
  Settle(form);
  EXPECT_EQ(GridText(form, 3), "7,N,N,N,N,N,N,Y,N,N");
  EXPECT_EQ(GridText(form, 1), ",,,,,,,,,");
  EXPECT_EQ(GridText(form, 8), "7,N,N,Y,N,N,N,N,N,N");
  EXPECT_FALSE(form->chkOperational->isChecked());
  EXPECT_EQ(Text(form->StatusText()), "ERROR REPORTING VACANCY 17/12/25 8:00:00am");

  // A week with nothing saved empties the grid and the status; the box
  // keeps its state.
  Choose(form->cboWeekEnd, QStringLiteral("Sun 04-Jan-2026"));
  Settle(form);
  for (int column = 1; column <= 8; ++column) {
    EXPECT_EQ(GridText(form, column), ",,,,,,,,,") << column;
  }
  EXPECT_EQ(Text(form->StatusText()), "");
  EXPECT_FALSE(form->chkOperational->isChecked());
}

TEST_F(VacancyReportsPageTest, OverlappingLoadsEndOnTheCurrentChoice) {
  // Both approvals have a saved week under the same Sunday with different totals, 4 and 6, so
  // column 8 tells whose load won. Only long day care has a report, so the status tells them apart
  // too.
  Run("INSERT INTO VacanciesUpdates (LocationID, CareType, WeekEnd, Operational, TotalVacancies) "
      "VALUES (1, 4, " +
      N(kNextWeek) + ", 1, 4), (1, 1, " + N(kNextWeek) + ", 1, 6)");
  Run("INSERT INTO VacanciesReports VALUES ('LDC-1', " + N(kNextWeek) +
      ", '2025-12-16 09:00:00', 'VR000000005')");
  TUpdateVacanciesForm* form = OpenForm();
  // Each choice before the last one's loads ended.
  for (const char* approval : {kLongDay, kAfterSchool, kLongDay, kAfterSchool}) {
    Choose(form->cboApprovalID, QString::fromLatin1(approval));
  }
  Choose(form->cboWeekEnd, QStringLiteral("Sun 04-Jan-2026"));
  Choose(form->cboWeekEnd, QStringLiteral("Sun 28-Dec-2025"));
  Settle(form);
  EXPECT_EQ(Text(form->cboApprovalID->currentText()), kAfterSchool);
  EXPECT_EQ(Text(form->Cell(8, 1)), "6");
  // The week is saved but has neither a report nor an error, which gives this text; a week with
  // nothing saved gives an empty status.
  EXPECT_EQ(Text(form->StatusText()), "Vacancy Not Reported");

  // Results of an earlier choice arriving late change nothing.
  auto stale = std::make_unique<TCareVacanciesUpdate>();
  stale->LocationID = 1;
  stale->CareType = 4;
  stale->WeekEnd = kNextWeek;
  stale->TotalVacancies = 4;
  auto staleStatus = std::make_unique<TVacancyStatus>();
  staleStatus->LocationID = 1;
  staleStatus->CareType = 4;
  staleStatus->WeekEnd = kNextWeek;
  staleStatus->StatusText = "SUCCESSFULLY REPORTED VR000000005";
  const HWND target = WindowHandle(form);
  PostMessage(target, WM_VACREPORTLOADED, TPayload(std::move(stale)), TPayload());
  PostMessage(target, WM_VACSTATUSTEXT, TPayload(std::move(staleStatus)), TPayload());
  // This one concerns the week after the chosen one; acting on it would blank the grid.
  PostMessage(target, WM_VACREPORTNOTFOUND, 1 * 256 + 1, kNextWeek + 7);
  // Posted messages are handled only when the event loop runs; without this wait the checks would
  // pass before any of them arrived.
  QTest::qWait(50);
  EXPECT_EQ(Text(form->Cell(8, 1)), "6");
  EXPECT_EQ(Text(form->StatusText()), "Vacancy Not Reported");
}

TEST_F(VacancyReportsPageTest, AFailedLoadShowsItsErrorOnlyForTheCurrentChoice) {
  // The failure is matched on query text holding this Sunday's number, so loading the saved week
  // of 28 December fails whichever approval is chosen, and other weeks go through.
  gate_.Fail(RecordsetContaining("VacanciesUpdates.WeekEnd)=" + N(kNextWeek)),
             "the saved week could not be read");
  TUpdateVacanciesForm* form = OpenForm();
  // Failing for long day care, which is no longer chosen when it ends.
  Choose(form->cboApprovalID, kLongDay);
  // The approval stays as it is; moving to another week is what puts the failing load out of date.
  // Its error must then be dropped and leave ErrorText empty.
  Choose(form->cboWeekEnd, QStringLiteral("Sun 04-Jan-2026"));
  Settle(form);
  EXPECT_EQ(form->ErrorText, "");

  // The script is set up before the choice because the box appears later, when the load's result
  // arrives, and something must be ready to press OK.
  ModalScript boxes;
  boxes.Then(PressOk);
  Choose(form->cboWeekEnd, QStringLiteral("Sun 28-Dec-2025"));
  ASSERT_TRUE(WaitFor([&] { return boxes.Done(); }));
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].title, "Error");
  EXPECT_NE(boxes.Seen()[0].text.find("the saved week could not be read"), std::string::npos)
      << boxes.Seen()[0].text;
  EXPECT_NE(form->ErrorText.find("the saved week could not be read"), std::string::npos);
}

}  // namespace
}  // namespace qb::test
