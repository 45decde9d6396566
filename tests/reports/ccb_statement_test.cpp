// The four-weekly CCB statements: the lists and words they print from, the
// periods offered, and the statements of the report fixture's children for
// the four weeks to Sunday 9 May 2010 as the server sees 1 June 2010.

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
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "reports/ccb_statement_lists.h"
#include "reports/reports_fixture.h"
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
// (STH: long day care). North's long day care in the four weeks to 9 May:
// Ann in every week, with two charges on Wednesday 14 April, absences on
// Tuesday and Friday, three enrolments and year-to-date absences; Cy (whose
// family has no account name) in the third week; Zed in the last week,
// without an enrolment there or absences on record. Not on the statements:
// Ann's record of the week before, one not submitted, one cancelled and one
// at South.
class CCBStatementTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    SetServerClock(DayNoToLongTime(kServerDay) + 10 * 3600);
    std::string sql =
        "UPDATE [User Details] SET ServiceName = 'Little Wrens', ABN = '12345678901';"
        "UPDATE Parents SET HAddress1 = '1 Main Street', HAddress2 = 'Northtown' WHERE "
        "ParentID = 1;"
        "UPDATE Parents SET AccountName = NULL WHERE ParentID = 2;"
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 2), (2, 'South', 'STH', 2);"
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 0, 'RC-1'), (1, 1, "
        "'ASC-1'), (1, 4, 'LDC-NTH'), (2, 4, 'LDC-STH');";
    const struct {
      int recordNo, childID, location, weekEnd, status;
      bool cancelled;
      double totalFee;
    } records[] = {
        {101, 10, 1, kPeriodEnd - 21, 3, false, 100}, {102, 10, 1, kPeriodEnd - 14, 3, false, 110},
        {103, 10, 1, kPeriodEnd - 7, 3, false, 120},  {104, 10, 1, kPeriodEnd, 3, false, 130},
        {105, 10, 1, kPeriodEnd - 28, 3, false, 901}, {106, 10, 1, kPeriodEnd, 2, false, 902},
        {107, 10, 1, kPeriodEnd, 3, true, 903},       {108, 10, 2, kPeriodEnd, 3, false, 904},
        {111, 12, 1, kPeriodEnd - 7, 3, false, 50},   {121, 11, 1, kPeriodEnd, 3, false, 70}};
    for (const auto& r : records) {
      sql += Format(
          "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
          "TotalFee, AttendanceStatus, Cancelled) VALUES (%d, %d, %d, 4, %d, %g, %d, %d);"
          "INSERT INTO WeeklyCharges (AttRecNo, ChildID, LocationID, CareType, WeekEnd, "
          "TotalFee, ChgStdHrs, CCB, JFA, AbsPaid) VALUES (%d, %d, %d, 4, %d, %g, %g, %g, 5, %d);",
          r.recordNo, r.childID, r.location, r.weekEnd, r.totalFee, r.status, r.cancelled ? 1 : 0,
          r.recordNo, r.childID, r.location, r.weekEnd, r.totalFee, r.totalFee / 10, r.totalFee / 4,
          r.recordNo == 104 ? 2 : 0);
    }
    // A CCB adjustment of Ann's first week.
    sql += Format(
        "INSERT INTO WeeklyCharges (AttRecNo, ChildID, LocationID, CareType, WeekEnd, TotalFee, "
        "ChgStdHrs, CCB, JFA, AbsPaid) VALUES (101, 10, 1, 4, %d, 0, 0.5, -10, 0, 1);",
        kPeriodEnd - 21);
    const int32_t mon = kPeriodEnd - 27;  // Monday 12 April
    sql += Format(
        "INSERT INTO BookingCharges (AttRecNo, SessionDate, AttHours, GrossFee, Status) VALUES "
        "(101, %d, 5, 50, 1), (101, %d, 5.25, 50, 2), (101, %d, 7.5, 60, 1), (101, %d, 9, 99, "
        "1), (101, %d, 10.333, 40, 5), (104, %d, 8, 130, 1), (111, %d, 6, 50, 1), (121, %d, 7, "
        "70, 1);"
        "INSERT INTO PreviousAbsences (ChildID, YearEnded, DateUpTo, Absences) VALUES (10, 2010, "
        "%d, 20), (10, 2010, %d, 23), (10, 2010, %d, 30), (10, 2009, %d, 40), (12, 2010, %d, "
        "120);"
        "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, FaCSIAEnrolmentID) "
        "VALUES (10, 1, 4, %d, 'EN-OLD'), (10, 1, 4, %d, 'EN-NEW'), (10, 1, 4, %d, 'EN-LATE'), "
        "(10, 2, 4, %d, 'EN-STH'), (11, 1, 1, %d, 'EN-ASC'), (12, 1, 4, %d, NULL);",
        mon, mon + 1, mon + 2, mon + 2, mon + 4, kPeriodEnd - 6, kPeriodEnd - 13, kPeriodEnd - 6,
        kPeriodEnd - 28, kPeriodEnd - 7, kPeriodEnd + 7, kPeriodEnd - 400, kPeriodEnd - 100,
        kPeriodEnd - 400, kPeriodEnd - 100, kPeriodEnd + 1, kPeriodEnd - 50, kPeriodEnd - 100,
        kPeriodEnd - 100);
    Script(sql);
  }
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
    EXPECT_TRUE(NoneOf(page, {"$90", "EN-LATE", "EN-OLD", "EN-STH", "EN-ASC"}));
  }

  // Zed adams: one week, no enrolment at the approval, no absences.
  EXPECT_TRUE(InOrder(
      pages[0],
      {"Statement Issued To (name): Lee, Mia & Tom", "1 Main Street", "Northtown",
       "Child's Name: Zed adams Child Enrolment Id:", "Being payment for child care",
       "- Total fees charged for the sessions in the period: $70.00",
       "- Total amount of CCB fee reduction provided for the sessions: $22.50",
       "Mon 3 May 10 3 May 10 7 $70.00", "Tues 4 May 10 4 May 10 - -", "Fri 7 May 10 7 May 10 - -",
       "Wk4 hours 3 May 10 9 May 10 7 $70.00 $22.50", "Issuer's Signature Date 1/06/2010",
       "Total absence days for the period: None", "YTD absence days: None (A) = absence"}));
  EXPECT_TRUE(NoneOf(pages[0], {"Wk1"}));
  EXPECT_EQ(Occurrences(pages[0], "(A)"), 1u);

  // Cy Brown: the family name, an enrolment without an id, 120 absences.
  EXPECT_TRUE(InOrder(
      pages[1], {"Statement Issued To (name): Brown",
                 "Child's Name: Cy Brown Child Enrolment Id:", "Mon 26 Apr 10 26 Apr 10 6 $50.00",
                 "Wk3 hours 26 Apr 10 2 May 10 5 $50.00 $17.50", "YTD absence days: 120"}));

  // Ann Lee: four weeks, the first charge of Wednesday, (A) for statuses 2
  // and 5, the latest enrolment and absence count up to the period end.
  EXPECT_TRUE(InOrder(
      pages[2], {"Child's Name: Ann Lee Child Enrolment Id: EN-NEW",
                 "- Total fees charged for the sessions in the period: $460.00",
                 "- Total amount of CCB fee reduction provided for the sessions: $125.00",
                 "Mon 12 Apr 10 12 Apr 10 5 $50.00", "Tues 13 Apr 10 13 Apr 10 5.25 $50.00 (A)",
                 "Wed 14 Apr 10 14 Apr 10 7.5 $60.00", "Thurs 15 Apr 10 15 Apr 10 - -",
                 "Fri 16 Apr 10 16 Apr 10 10.33 $40.00 (A)",
                 "Wk1 hours 12 Apr 10 18 Apr 10 10.5 $100.00 $20.00", "Mon 19 Apr 10",
                 "Wk2 hours 19 Apr 10 25 Apr 10 11 $110.00 $32.50",
                 "Wk3 hours 26 Apr 10 2 May 10 12 $120.00 $35.00",
                 "Mon 3 May 10 3 May 10 8 $130.00", "Wk4 hours 3 May 10 9 May 10 13 $130.00 $37.50",
                 "Total absence days for the period: Three", "YTD absence days: Twenty-Three"}));
  EXPECT_TRUE(NoneOf(pages[2], {"$99.00", "$901", "$902", "$903", "$904", "Apr 10 - - (A)"}));
  EXPECT_EQ(Occurrences(pages[2], "(A)"), 3u);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
