// The four-weekly CCB statements: the lists and words they print from, the
// periods offered, and the statements of the report fixture's children for
// the four weeks to Sunday 9 May 2010 as the server sees 1 June 2010, their
// records charged by the invoicing engine and processed by CCMS.

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "reports/ccb_statement_lists.h"
#include "reports/reports_fixture.h"
#include "reports/service_writer.h"
#include "reports/ui/ccb_stmt_criteria_form.h"

namespace qb::test {
namespace {

constexpr int32_t kPeriodEnd = 40307;  // Sunday 9 May 2010
constexpr int32_t kServerDay = 40330;  // Tuesday 1 June 2010

TEST(NumberInWordsTest, WordsBelowAHundredDigitsFromThere) {
  const struct {
    int number;
    const char* words;
  } cases[] = {{0, "None"},         {1, "One"},         {13, "Thirteen"},     {19, "Nineteen"},
               {20, "Twenty"},      {21, "Twenty-One"}, {23, "Twenty-Three"}, {90, "Ninety"},
               {99, "Ninety-Nine"}, {100, "100"},       {120, "120"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NumberInWords(c.number), c.words) << c.number;
  }
}

TEST(CCBStatementPeriodEndsTest, SundaysFourWeeksApartBeforeAWeekAgoLatestFirst) {
  const std::vector<int32_t> ends = CCBStatementPeriodEnds(kServerDay);
  ASSERT_EQ(ends.size(), 17u);
  EXPECT_EQ(ends.front(), kPeriodEnd);
  EXPECT_EQ(ends.back(), 39831 + 28);
  for (size_t i = 1; i < ends.size(); ++i) {
    EXPECT_EQ(ends[i - 1] - ends[i], 28);
  }
  EXPECT_EQ(WeekdayOfDayNo(ends.front()), 7);
  // The first period end is offered only once it is more than a week ago.
  EXPECT_TRUE(CCBStatementPeriodEnds(39859 + 7).empty());
  EXPECT_EQ(CCBStatementPeriodEnds(39859 + 8), std::vector<int32_t>{39859});
}

std::unique_ptr<TStmtAttRec> AttRec(int32_t childID, int32_t weekEnd, int32_t recordNo, double fee,
                                    int absPaid) {
  auto r = std::make_unique<TStmtAttRec>();
  r->ChildID = childID;
  r->WeekEnd = weekEnd;
  r->RecordNo = recordNo;
  r->TotalFee = Currency::FromDouble(fee);
  r->CCBJFA = Currency::FromDouble(fee / 2);
  r->AbsPaid = static_cast<int16_t>(absPaid);
  return r;
}

TEST(StmtListsTest, ChildSumsWeeksAndRecordNumbersInListOrder) {
  TStmtAttRecList list;
  list.Add(AttRec(2, 40300, 9, 30, 1));
  list.Add(AttRec(1, 40307, 7, 10, 2));
  list.Add(AttRec(2, 40286, 8, 50, 0));
  list.Add(AttRec(2, 40293, 8, 20, 3));
  EXPECT_EQ(list.SumTotalFee(2), Currency::FromDouble(100));
  EXPECT_EQ(list.SumCCBJFA(2), Currency::FromDouble(50));
  EXPECT_EQ(list.SumAbsPaid(2), 4);
  EXPECT_EQ(list.ChildWeekCount(2), 3);
  EXPECT_EQ(list.ChildWeekCount(3), 0);
  EXPECT_EQ(list.ChildWeek(2, 0).WeekEnd, 40286);
  EXPECT_EQ(list.ChildWeek(2, 2).RecordNo, 9);
  try {
    list.ChildWeek(1, 1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Week not found");
  }
  EXPECT_EQ(list.RecordNos(2)->GetCommaText(), "8, 9");

  TWklyChgsList charges;
  for (double fee : {60.0, 99.0}) {
    auto charge = std::make_unique<TWklyChg>();
    charge->SessionDate = 40282;
    charge->GrossFee = Currency::FromDouble(fee);
    charges.Add(std::move(charge));
  }
  EXPECT_EQ(charges.Count(), 1);
  ASSERT_NE(charges.FindByDate(40282), nullptr);
  EXPECT_EQ(charges.FindByDate(40282)->GrossFee, Currency::FromDouble(60));
  EXPECT_EQ(charges.FindByDate(40283), nullptr);

  TChildDetailsList children;
  for (auto [id, first, last] : {std::tuple{3, "Cy", "Brown"}, std::tuple{1, "zed", "adams"},
                                 std::tuple{4, "ann", "brown"}, std::tuple{2, "Ann", "Brown"}}) {
    children.Add(std::make_unique<TStmtChildDetails>(TStmtChildDetails{id, 0, first, last}));
  }
  std::vector<int32_t> order;
  for (const TStmtChildDetails* c : children) {
    order.push_back(c->ChildID);
  }
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 4, 3}));
}

// Picks the approval and period (by their values; 0 leaves the approval
// unchosen), having seen what the form offers, and presses OK.
ModalScript::Step ChooseCriteria(int approval, int32_t periodEnd,
                                 std::vector<int>* offeredApprovals = nullptr,
                                 std::vector<std::string>* offeredPeriods = nullptr) {
  return [=](QWidget* modal) {
    auto* form = qobject_cast<TCCBStmtCriteriaForm*>(modal);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle().toStdString(), "CCB Statement Criteria");
    EXPECT_EQ(form->cboApprovalID->currentIndex(), -1);
    for (int i = 0; offeredApprovals && i < form->cboApprovalID->count(); ++i) {
      offeredApprovals->push_back(form->cboApprovalID->itemData(i).toInt());
    }
    for (int i = 0; offeredPeriods && i < form->cboPeriodEnd->count(); ++i) {
      offeredPeriods->push_back(form->cboPeriodEnd->itemText(i).toStdString());
    }
    if (approval != 0) {
      form->cboApprovalID->setCurrentIndex(form->cboApprovalID->findData(approval));
    }
    form->cboPeriodEnd->setCurrentIndex(form->cboPeriodEnd->findData(periodEnd));
    QTimer::singleShot(0, form->OKBtn, &QPushButton::click);
  };
}

ModalScript::Step PressBoxButton(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(button), nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
    box->button(button)->click();
  };
}

// Sites North (NTH: registered, after school and long day care) and South
// (STH: long day care), booked, charged by the invoicing engine and sent
// to CCMS through the service's own operations. North's long day care
// sessions: Morning 7:00-12:00 $50, Midday 7:00-12:15 $50, Day 8:00-15:30
// $60, Late 16:00-18:00 $99 and Full 7:40-18:00 $40, absences charged in
// full; South's Long Day 8:00-18:00 $90. CCB at $3.00 an hour with the
// loading of 1.1 under 34 hours: Ann assessed at 100 % up to 20 hours a
// week, Cy at 50 %.
//
// Processed by CCMS in the four weeks to 9 May, with their CCB:
//   Ann  week 1: Mon Morning, Tue Midday absent, Wed Day and Late, Fri Full
//        additionally absent: 30.08 hours, $299, 20 hours' CCB $66.00
//        week 2: Mon and Wed Day: 15 hours, $120, CCB $49.50
//        week 3: Mon Day: 7.5 hours, $60, CCB $24.75
//        week 4: Mon Day, Tue Morning absent: 12.5 hours, $110, CCB $41.25
//        three enrolments one after another, the latest from after the
//        period; year-to-date absences
//   Cy   (whose family has no account name) week 3: Mon Morning, CCB $8.25
//   Zed  week 4: Mon Day, no CCB, no absences on record
// Not on the statements: Ann's week before (processed), Ann's week 4 at
// South (processed), Fay's week 4 (processed, then cancelled) and Dot's
// week 4 (never sent).
class CCBStatementTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    const int32_t mon = kPeriodEnd - 27;  // Monday 12 April
    SetServerClock(DayNoToLongTime(kPeriodEnd - 420) + 10 * 3600);
    // Set-up fields of the service and families, and what no operation
    // writes: funding approvals, CCB rates, assessments (CCMS's answers)
    // and previous absences (brought over from earlier years' records).
    Script(Format(
        "UPDATE [User Details] SET ServiceName = 'Little Wrens', ABN = '12345678901';"
        "UPDATE Parents SET HAddress1 = '1 Main Street', HAddress2 = 'Northtown' WHERE "
        "ParentID = 1;"
        "UPDATE Parents SET AccountName = NULL WHERE ParentID = 2;"
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 0, 'RC-1', 'svc', 'pw'), (1, 1, 'ASC-1', 'svc', 'pw'), (1, 4, 'LDC-NTH', "
        "'svc', 'pw'), (2, 4, 'LDC-STH', 'svc', 'pw');"
        "INSERT INTO CCBRates (StartDate, Rate) VALUES (%d, 3);"
        "INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, "
        "MaxCCBHours, Child1) VALUES (10, 1, 4, %d, 0, 20, 100), (12, 1, 4, %d, 0, 50, 50);"
        "INSERT INTO PreviousAbsences (ChildID, YearEnded, DateUpTo, Absences) VALUES (10, 2010, "
        "%d, 20), (10, 2010, %d, 23), (10, 2010, %d, 30), (10, 2009, %d, 40), (12, 2010, %d, "
        "120);",
        kPeriodEnd - 400, kPeriodEnd - 100, kPeriodEnd - 100, kPeriodEnd - 13, kPeriodEnd - 6,
        kPeriodEnd + 7, kPeriodEnd - 28, kPeriodEnd - 7));
    service_ = Server().Services().Open(kLiveService);
    ServiceWriter w(Gateway(), service_->Db());
    ASSERT_EQ(w.AddSite("North", "NTH"), 1);
    ASSERT_EQ(w.AddSite("South", "STH"), 2);
    const int32_t effective = kPeriodEnd - 400;
    constexpr int32_t h = 3600;
    const int32_t morning = w.AddSessionType("Morning", 1, 4, 7 * h, 12 * h, effective, 50, 50);
    const int32_t midday = w.AddSessionType("Midday", 1, 4, 7 * h, 12 * h + 900, effective, 50, 50);
    const int32_t day = w.AddSessionType("Day", 1, 4, 8 * h, 15 * h + 1800, effective, 60, 60);
    const int32_t late = w.AddSessionType("Late", 1, 4, 16 * h, 18 * h, effective, 99, 99);
    const int32_t full = w.AddSessionType("Full", 1, 4, 7 * h + 2400, 18 * h, effective, 40, 40);
    const int32_t south = w.AddSessionType("Long Day", 2, 4, 8 * h, 18 * h, effective, 90, 90);

    w.Book(10, morning, {mon, mon + 21 + 1});
    w.Book(10, midday, {mon + 1});
    w.Book(10, day, {mon - 7, mon + 2, mon + 7, mon + 9, mon + 14, mon + 21});
    w.Book(10, late, {mon + 2});
    w.Book(10, full, {mon + 4});
    w.Book(10, south, {mon + 21 + 4});
    w.Book(11, day, {mon + 21});
    w.Book(12, morning, {mon + 14});
    w.Book(14, late, {mon + 21 + 1});
    w.Book(16, day, {mon + 21});
    w.SetStatus(10, midday, mon + 1, 2);
    w.SetStatus(10, full, mon + 4, 5);
    w.SetStatus(10, morning, mon + 21 + 1, 2);
    w.RunInvoicing(kPeriodEnd, DayNoToLongTime(kPeriodEnd + 1) + 9 * 3600, {1, 2, 4}, false);

    SetServerClock(DayNoToLongTime(kPeriodEnd + 2) + 10 * 3600);
    w.Enrol(10, 1, 4, kPeriodEnd - 400, kPeriodEnd - 101);
    w.Enrol(10, 1, 4, kPeriodEnd - 100, kPeriodEnd);
    w.Enrol(10, 1, 4, kPeriodEnd + 1);
    w.Enrol(10, 2, 4, kPeriodEnd - 100);
    w.Enrol(11, 1, 4, kPeriodEnd - 100);
    w.Enrol(12, 1, 4, kPeriodEnd - 100);
    w.Enrol(16, 1, 4, kPeriodEnd - 100);
    for (int32_t week = kPeriodEnd - 28; week <= kPeriodEnd; week += 7) {
      w.Process(w.RecordOf(10, 1, 4, week));
    }
    w.Process(w.RecordOf(10, 2, 4, kPeriodEnd));
    w.Process(w.RecordOf(11, 1, 4, kPeriodEnd));
    w.Process(w.RecordOf(12, 1, 4, kPeriodEnd - 7));
    const int32_t fays = w.RecordOf(16, 1, 4, kPeriodEnd);
    w.Process(fays);
    Gateway().SetBackdatePass(kPeriodEnd);
    Gateway().CancelAttRec(fays);
    SetServerClock(DayNoToLongTime(kServerDay) + 10 * 3600);
  }

  // The CCMS id of the child's enrolment at the site's long day care from
  // the day.
  std::string EnrolmentId(int32_t childID, int32_t locationID, int32_t startDate) {
    SqliteStatement s = service_->Db().Prepare(
        "SELECT FaCSIAEnrolmentID FROM Enrolments WHERE ChildID = ? AND LocationID = ? AND "
        "CareType = 4 AND StartDate = ?");
    s.Bind(1, int64_t{childID}).Bind(2, int64_t{locationID}).Bind(3, int64_t{startDate});
    EXPECT_TRUE(s.Step());
    return s.Text(0);
  }

 private:
  std::unique_ptr<ServiceDatabase> service_;
};

TEST_F(CCBStatementTest, CancelAtTheWarningEndsIt) {
  Modals().Then(PressBoxButton(QMessageBox::Cancel));
  SelectReport(11);
  Preview();
  EXPECT_TRUE(Previews().empty());
  ASSERT_EQ(SeenBoxes().size(), 1u);
  EXPECT_EQ(SeenBoxes().front(),
            "CCB Statements No Longer Required|CCB Statements are no longer required as invoices "
            "now include\nall mandatory details previously provided by CCB Statements.\nThe need "
            "to issue statements every 4 weeks no longer applies.\n\nClick <OK> if you need to "
            "print a past statement. However, in\naccordance with advice from DEEWR, bulk "
            "printing of 4-weekly\nstatements is no longer required after Tuesday 11 May 2010.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(CCBStatementTest, CriteriaOfferFundedCareOnlyAndRefuseNoApproval) {
  std::vector<int> approvals;
  std::vector<std::string> periods;
  Modals().Then(PressBoxButton(QMessageBox::Ok));
  Modals().Then(ChooseCriteria(0, kPeriodEnd, &approvals, &periods));
  Modals().Then(PressOk);
  SelectReport(11);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(approvals, (std::vector<int>{1 * 256 + 1, 1 * 256 + 4, 2 * 256 + 4}));
  ASSERT_EQ(periods.size(), 17u);
  EXPECT_EQ(periods[0], "9/05/2010");
  EXPECT_EQ(periods[1], "11/04/2010");
  EXPECT_EQ(periods.back(), "15/02/2009");
  EXPECT_EQ(SeenBoxes().back(), "No Action Taken|An ApprovalID must be selected.");

  // South's long day care has nothing in the period.
  Modals().Then(PressBoxButton(QMessageBox::Ok));
  Modals().Then(ChooseCriteria(2 * 256 + 4, kPeriodEnd - 28));
  Modals().Then(PressOk);
  Preview();
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|There are no attendance records\nin the 4-week period selected.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(CCBStatementTest, StatementPerChildByNameWithDaysWeeksAndAbsences) {
  const std::string annOld = EnrolmentId(10, 1, kPeriodEnd - 400);
  const std::string annNew = EnrolmentId(10, 1, kPeriodEnd - 100);
  const std::string annLate = EnrolmentId(10, 1, kPeriodEnd + 1);
  const std::string annSouth = EnrolmentId(10, 2, kPeriodEnd - 100);
  Modals().Then(PressBoxButton(QMessageBox::Ok));
  Modals().Then(ChooseCriteria(1 * 256 + 4, kPeriodEnd));
  SelectReport(11);
  Preview();
  ASSERT_EQ(Previews().size(), 1u);
  const std::vector<std::string> pages = PreviewPages(Previews().front());
  ASSERT_EQ(pages.size(), 3u);
  const Texts header = {"Child Care Benefit Statement",
                        "Date of Issue: 1 June 2010",
                        "Statement Period: 12 April to 9 May 2010",
                        "Service Name: Little Wrens",
                        "Service CCB Approval ID: LDC-NTH",
                        "Australian Business Number (ABN): 12 345 678 901"};
  for (const std::string& page : pages) {
    EXPECT_TRUE(InOrder(page, header));
    EXPECT_TRUE(NoneOf(
        page, {"$90.00", "$99.00", "Mon 5 Apr 10", "Fay", "Dot", annOld, annLate, annSouth}));
  }

  // Zed adams: one week, no CCB, no absences.
  EXPECT_TRUE(InOrder(
      pages[0],
      {"Statement Issued To (name): Lee, Mia & Tom", "1 Main Street", "Northtown",
       "Child's Name: Zed adams Child Enrolment Id: " + EnrolmentId(11, 1, kPeriodEnd - 100),
       "Being payment for child care",
       "- Total fees charged for the sessions in the period: $60.00",
       "- Total amount of CCB fee reduction provided for the sessions: $0.00",
       "Mon 3 May 10 3 May 10 7.5 $60.00", "Tues 4 May 10 4 May 10 - -",
       "Fri 7 May 10 7 May 10 - -", "Wk4 hours 3 May 10 9 May 10 7.5 $60.00 $0.00",
       "Issuer's Signature Date 1/06/2010", "Total absence days for the period: None",
       "YTD absence days: None (A) = absence"}));
  EXPECT_TRUE(NoneOf(pages[0], {"Wk1"}));
  EXPECT_EQ(Occurrences(pages[0], "(A)"), 1u);

  // Cy Brown: the family name, 120 absences.
  EXPECT_TRUE(
      InOrder(pages[1],
              {"Statement Issued To (name): Brown",
               "Child's Name: Cy Brown Child Enrolment Id: " + EnrolmentId(12, 1, kPeriodEnd - 100),
               "Mon 26 Apr 10 26 Apr 10 5 $50.00", "Wk3 hours 26 Apr 10 2 May 10 5 $50.00 $8.25",
               "YTD absence days: 120"}));

  // Ann Lee: four weeks, the first charge of Wednesday, (A) for statuses 2
  // and 5, the latest enrolment and absence count up to the period end.
  EXPECT_TRUE(InOrder(
      pages[2],
      {"Child's Name: Ann Lee Child Enrolment Id: " + annNew,
       "- Total fees charged for the sessions in the period: $589.00",
       "- Total amount of CCB fee reduction provided for the sessions: $181.50",
       "Mon 12 Apr 10 12 Apr 10 5 $50.00", "Tues 13 Apr 10 13 Apr 10 5.25 $50.00 (A)",
       "Wed 14 Apr 10 14 Apr 10 7.5 $60.00", "Thurs 15 Apr 10 15 Apr 10 - -",
       "Fri 16 Apr 10 16 Apr 10 10.33 $40.00 (A)",
       "Wk1 hours 12 Apr 10 18 Apr 10 30.08 $299.00 $66.00", "Mon 19 Apr 10",
       "Wk2 hours 19 Apr 10 25 Apr 10 15 $120.00 $49.50",
       "Wk3 hours 26 Apr 10 2 May 10 7.5 $60.00 $24.75", "Mon 3 May 10 3 May 10 7.5 $60.00",
       "Tues 4 May 10 4 May 10 5 $50.00 (A)", "Wk4 hours 3 May 10 9 May 10 12.5 $110.00 $41.25",
       "Total absence days for the period: Three", "YTD absence days: Twenty-Three"}));
  EXPECT_TRUE(NoneOf(pages[2], {"Apr 10 - - (A)"}));
  EXPECT_EQ(Occurrences(pages[2], "(A)"), 4u);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
