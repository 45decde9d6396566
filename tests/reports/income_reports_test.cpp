// The income and charges reports as they print over the report fixture's
// families with weekly charges of two sites, worked out by hand. The range
// asked for is 6/01/2025 to 12/01/2025; the server's day is 15/01/2025.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"
#include "reports/reports_fixture.h"
#include "reports/ui/date_prompt_dlg.h"
#include "reports/ui/select_close_date_dlg.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/rlist_box.h"

namespace qb::test {
namespace {

const int32_t kJan5 = EncodeDayNo(2025, 1, 5);
const int32_t kJan12 = kJan5 + 7;

// A charge created at the time (stored as the service stores date-times).
std::string Charge(int location, int careType, int childID, int32_t weekEnd, const char* created,
                   double total, double ccb, double jfa, double net, double ccr, int chargeType) {
  return Format(
      "INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, TotalFee, CCB, JFA, "
      "NetFee, CCR, ChargeType, LocationID, CareType) VALUES (1, %d, %d, '%s', %g, %g, %g, %g, "
      "%g, %d, %d, %d);",
      childID, weekEnd, created, total, ccb, jfa, net, ccr, chargeType, location, careType);
}

// The booking charges of an attendance record, one per day and amount.
std::string BookingCharges(int recordNo, int sessTypeID, int32_t weekEnd, bool cancelled,
                           std::initializer_list<std::pair<int32_t, double>> days) {
  std::string sql = Format(
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, WeekEnd, Cancelled) VALUES (%d, 10, %d, "
      "%d);",
      recordNo, weekEnd, cancelled ? 1 : 0);
  for (const auto& [day, gross] : days) {
    sql += Format(
        "INSERT INTO BookingCharges (AttRecNo, SessionDate, SessTypeID, ChildID, GrossFee) "
        "VALUES (%d, %d, %d, 10, %g);",
        recordNo, day, sessTypeID, gross);
  }
  return sql;
}

// North has long day care and after school care, South long day care.
// Weekly charges within the range: Ann's week at North at its first moment,
// Cy's reversal at the first moment of the day after it, Zed's CCB
// adjustment and Ann's charge at South of a type the report does not know;
// outside it: a charge a second before and one a second after.
// Booking charges of the week to 12/01: Long Day (North) on Monday,
// Wednesday and Saturday, and on Tuesday of a cancelled record; After
// School (South) on Tuesday; a session type no longer there on Thursday;
// Long Day on Monday 13/01.
class IncomeReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'South', 'STH', 2);" +
        Charge(1, 4, 10, kJan5, "2025-01-06 00:00:00", 130, 30, 0, 100, 0, 1) +
        Charge(1, 4, 12, kJan12, "2025-01-13 00:00:00", -50, -10, 0, -40, 0, 2) +
        Charge(1, 1, 11, kJan12, "2025-01-08 09:00:00", 40, 0, 0, 40, 5, 3) +
        Charge(2, 4, 10, kJan12, "2025-01-10 12:00:00", 60, 20, 4, 36, 0, 9) +
        Charge(1, 4, 13, kJan5, "2025-01-05 23:59:59", 11, 0, 0, 11, 0, 1) +
        Charge(1, 4, 13, kJan12, "2025-01-13 00:00:01", 12, 0, 0, 12, 0, 1) +
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
        "'Long Day', 1, 4), (2, 'After School', 2, 1);" +
        BookingCharges(1, 1, kJan12, false,
                       {{kJan12 - 6, 30}, {kJan12 - 4, 30}, {kJan12 - 1, 45}}) +
        BookingCharges(2, 1, kJan12, true, {{kJan12 - 5, 99}}) +
        BookingCharges(3, 2, kJan12, false, {{kJan12 - 5, 20}}) +
        BookingCharges(4, 7, kJan12, false, {{kJan12 - 3, 10}}) +
        BookingCharges(5, 1, kJan12 + 7, false, {{kJan12 + 1, 30}}));
  }

  // Asks for the report again with the criteria step: no preview, the
  // "Nothing to Report" box with the text.
  void ExpectNothingToReport(ModalScript::Step criteria, const std::string& text) {
    Modals().Then(std::move(criteria));
    Modals().Then(PressOk);
    Preview();
    EXPECT_TRUE(Previews().empty());
    EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|" + text);
  }
};

TEST_F(IncomeReportsTest, BookingsIncomeByFundingWithItsTotals) {
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(1);
  Preview();
  std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text,
      {"Bookings Income", "Charges raised between 6/01/2025 and 12/01/2025 inclusive.",
       "NTH - After School Care", "Week Ending Child Name Gross Fee CCB JFA Net Fee CCR",
       "12/01/2025 adams, Zed $40.00 $0.00 $0.00 $40.00 $5.00 CCB Adjustmt",
       "Total for NTH - After School Care $40.00 $0.00 $0.00 $40.00 $5.00", "NTH - Long Day Care",
       "5/01/2025 Lee, Ann $130.00 $30.00 $0.00 $100.00 $0.00 Booking Fees", "12/01/2025 Brown, Cy",
       "Reversal", "Total for NTH - Long Day Care $80.00 $20.00 $0.00 $60.00 $0.00",
       "STH - Long Day Care", "12/01/2025 Lee, Ann $60.00 $20.00 $4.00 $36.00 $0.00 Unknown",
       "Total for STH - Long Day Care $60.00 $20.00 $4.00 $36.00 $0.00",
       "Total all funding approvals $180.00 $40.00 $4.00 $136.00 $5.00", "Page 1"}));
  EXPECT_TRUE(NoneOf(text, {"$11.00", "$12.00"}));
  CloseAllPreviews();

  // One site: the care type's name alone.
  Script(
      "DELETE FROM Locations WHERE LocationID = 2; DELETE FROM WeeklyCharges WHERE "
      "LocationID = 2");
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"After School Care", "Total for After School Care $40.00",
                             "Long Day Care", "Total for Long Day Care $80.00",
                             "Total all funding approvals $120.00 $20.00 $0.00 $100.00 $5.00"}));
  EXPECT_TRUE(NoneOf(text, {"NTH -"}));
  CloseAllPreviews();

  ExpectNothingToReport(EnterRange("01/02/2025", "07/02/2025"),
                        "No records match the date range entered.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(IncomeReportsTest, SessionalIncomeByWeekSessionTypeAndWeekday) {
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(3);
  Preview();
  std::string text = PreviewText();
  // Only Tuesday's cell of After School; Saturday's fee and the cancelled
  // record's in no column and no total.
  EXPECT_TRUE(InOrder(text, {"Sessional Income", "Week Ending 12 January 2025",
                             "Mon Tue Wed Thu Fri Total", "NTH - Long Day $30.00 $30.00 $60.00",
                             "STH - After School $20.00 $20.00", "(session type 7) $10.00 $10.00",
                             "Weekly Total $30.00 $20.00 $30.00 $10.00 $0.00 $90.00",
                             "1. CHARGES SHOWN ARE TAKEN DIRECTLY FROM THE GROSS FEES", "Page 1"}));
  EXPECT_TRUE(NoneOf(text, {"$45.00", "$99.00", "19 January"}));
  CloseAllPreviews();

  Modals().Then(EnterRange("06/01/2025", "19/01/2025"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Week Ending 12 January 2025", "$90.00", "Week Ending 19 January 2025",
                             "NTH - Long Day $30.00 $30.00",
                             "Weekly Total $30.00 $0.00 $0.00 $0.00 $0.00 $30.00"}));
  CloseAllPreviews();

  ExpectNothingToReport(EnterRange("01/02/2025", "07/02/2025"),
                        "No records match the date range entered.");
}

// Extra charges of 6/01 to 12/01: "Excursion" on 7/01 at North's Long Day
// for Zed, Ann and Fay and at its Short Day for Ann, at a session type no
// longer there on 9/01 and at a site without a name on 8/01; "Late pick-up"
// at North on 6/01; one after the range.
TEST_F(IncomeReportsTest, ExtraChargesByLocationAndChargeType) {
  Script(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (3, NULL, "
      "'X', 1);"
      "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (3, "
      "'Short Day', 1, 4), (4, 'Crafts', 3, 0);"
      "INSERT INTO ChargeTypes (ChargeID, ChgDesc) VALUES (1, 'Excursion'), (2, 'Late pick-up');" +
      Format("INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES "
             "(%d, 1, 11, 1, 15), (%d, 3, 10, 1, 15), (%d, 1, 10, 1, 15), (%d, 1, 16, 1, 15), "
             "(%d, 9, 10, 1, 7), (%d, 4, 10, 1, 3), (%d, 1, 11, 2, 5), (%d, 1, 10, 1, 99);",
             kJan12 - 5, kJan12 - 5, kJan12 - 5, kJan12 - 5, kJan12 - 3, kJan12 - 4, kJan12 - 6,
             kJan12 + 1));
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(20);
  Preview();
  std::string text = PreviewText();
  // Same day and session type: by name, capitals first.
  EXPECT_TRUE(InOrder(
      text,
      {"Extra Charges", "6/01/2025 - 12/01/2025",
       "Charge Type: Excursion Location:", "9/01/2025 Lee, Ann $7.00",
       "Total for \"Excursion\" at location \"\" $7.00", "Charge Type: Excursion Location: North",
       "7/01/2025 Long Day Green, Fay $15.00", "7/01/2025 Long Day Lee, Ann $15.00",
       "7/01/2025 Long Day adams, Zed $15.00", "7/01/2025 Short Day Lee, Ann $15.00",
       "Total for \"Excursion\" at location \"North\" $60.00",
       "Charge Type: Late pick-up Location: North", "6/01/2025 Long Day adams, Zed $5.00",
       "Total for \"Late pick-up\" at location \"North\" $5.00",
       "Charge Type: Excursion Location: (location name blank)", "8/01/2025 Crafts Lee, Ann $3.00",
       "Total for \"Excursion\" at location \"(location name blank)\" $3.00"}));
  EXPECT_TRUE(NoneOf(text, {"$99.00"}));
  CloseAllPreviews();

  // No charges: an empty report, no box.
  Modals().Then(EnterRange("01/02/2025", "07/02/2025"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Extra Charges", "1/02/2025 - 7/02/2025"}));
  EXPECT_TRUE(NoneOf(text, {"Charge Type:"}));
  CloseAllPreviews();
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Chooses the close date at the row of the list and presses OK, having
// seen the dates offered.
ModalScript::Step ChooseCloseDate(const std::vector<std::string>& offered, int row) {
  return [offered, row](QWidget* modal) {
    auto* dlg = qobject_cast<TSelectCloseDateDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    std::vector<std::string> listed;
    for (int i = 0; i < dlg->RListBox1->count(); ++i) {
      listed.push_back(dlg->RListBox1->item(i)->text().toStdString());
    }
    EXPECT_EQ(listed, offered);
    dlg->RListBox1->setCurrentRow(row);
    ASSERT_TRUE(dlg->OKBtn->isEnabled());
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  };
}

// Batches closed 91 and 90 days before the server's day and on 12/01, the
// last twice, once cancelled. The live one billed Ann's and Cy's sessions
// of Monday 13/01 and Zed's of Tuesday; the cancelled one Fay's.
TEST_F(IncomeReportsTest, ForwardEstimatesOfARecentBatchByDate) {
  const int32_t today = EncodeDayNo(2025, 1, 15);
  const auto estimate = [](int recordNo, int32_t day, int sessType, int child, double gross,
                           double ccb, double spec, double jfa, double ccr, double net) {
    return Format(
        "INSERT INTO BookingCharges (AttRecNo, SessionDate, SessTypeID, ChildID, GrossFee, "
        "CCBAmt, SpecCCB, JFA, CCR, NetFee) VALUES (%d, %d, %d, %d, %g, %g, %g, %g, %g, %g);",
        recordNo, day, sessType, child, gross, ccb, spec, jfa, ccr, net);
  };
  Script(Format("INSERT INTO Invoices (InvoiceNo, ParentID, CloseDate, Cancelled) VALUES (1, 1, "
                "%d, 0), (2, 2, %d, 1), (3, 1, %d, 0), (4, 1, %d, 0);"
                "INSERT INTO UnresolvedAttendances VALUES (1, 11), (1, 12), (2, 13);",
                kJan12, kJan12, today - 91, today - 90) +
         estimate(11, kJan12 + 1, 1, 10, 30, 10, 2, 1, 0.5, 16.5) +
         estimate(11, kJan12 + 2, 1, 11, 30, 10, 0, 0, 0, 20) +
         estimate(12, kJan12 + 1, 2, 12, 20, 5, 0, 0, 1, 14) +
         estimate(13, kJan12 + 1, 1, 16, 99, 0, 0, 0, 0, 99));
  const std::vector<std::string> offered = {"17/10/2024", "12/01/2025"};
  Modals().Then(ChooseCloseDate(offered, 1));
  SelectReport(46);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text, {"Forward Estimates on Invoice Batch", "Invoice batch to Close Date 12/01/2025",
             "Date Session Type Child Name Gross Fee CCB CCR JFA Net Fee",
             "13/01/2025 Long Day Ann Lee $30.00 $12.00 $0.50 $1.00 $16.50",
             "13/01/2025 After School Cy Brown $20.00 $5.00 $1.00 $0.00 $14.00",
             "Total estimates for session date Monday, 13 January 2025",
             "$50.00 $17.00 $1.50 $1.00 $30.50", "14/01/2025 Long Day Zed adams $30.00 $10.00",
             "Total estimates for session date Tuesday, 14 January 2025",
             "$30.00 $10.00 $0.00 $0.00 $20.00",
             "Total estimates on Invoice Batch for week ending 12/01/2025",
             "Gross Fee: CCB: CCR: JFA: Net Fee:", "$80.00 $27.00 $1.50 $1.00 $50.50"}));
  EXPECT_TRUE(NoneOf(text, {"$99.00", "Fay"}));
  CloseAllPreviews();

  ExpectNothingToReport(ChooseCloseDate(offered, 0),
                        "No forward estimates on the invoice batch for 17/10/2024.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

// Types the day into the Fees and CCB prompt and presses OK.
ModalScript::Step EnterWeekDay(const char* date) {
  return [date](QWidget* modal) {
    auto* dlg = qobject_cast<TDatePromptDlg*>(modal);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Fees and CCB Report");
    EXPECT_EQ(dlg->Label1->text().toStdString(), "Week ending date:");
    dlg->edtDate->setFocus();
    dlg->edtDate->selectAll();
    QTest::keyClick(dlg->edtDate, Qt::Key_Delete);
    QTest::keyClick(dlg->edtDate, Qt::Key_Home);
    QTest::keyClicks(dlg->edtDate, QString::fromUtf8(date));
    QTimer::singleShot(0, dlg->OKBtn, &QPushButton::click);
  };
}

// The week to 12/01: Ann at North in long day care (two history entries,
// the later counts) and in after school care (none), Zed's cancelled
// record, Cy at an unnamed long day care site 3 in care type 7; Fay in the
// week after.
TEST_F(IncomeReportsTest, FeesAndCCBOfTheWeekByFunding) {
  Script(
      "DELETE FROM AttendanceRecords;"
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (3, 'East', "
      "NULL, 2);" +
      Format("INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
             "TotalFee, ChargedStandardHours, Cancelled) VALUES (21, 10, 1, 4, %d, 100, 10, 0), "
             "(22, 10, 1, 1, %d, 30, 3, 0), (23, 11, 1, 4, %d, 50, 5, 1), (24, 12, 3, 7, %d, "
             "20, 2, 0), (25, 16, 1, 4, %d, 60, 6, 0);",
             kJan12, kJan12, kJan12, kJan12, kJan12 + 7) +
      "INSERT INTO AttendanceHistory (RecordNo, Updated, CCBTotalFeeReduction, "
      "JFATotalEntitlement, CCBTotalHours, CCBPercentage, CCRTotalFeeReduction) VALUES (21, "
      "'2025-01-13 09:00:00', 10, 0, 4, 25, 0), (21, '2025-01-14 09:00:00', 40, 5, 8, 50, 2), "
      "(23, '2025-01-14 09:00:00', 9, 9, 9, 9, 9);");
  for (const char* typed : {"06/01/2025", "12/01/2025"}) {
    SCOPED_TRACE(typed);
    Modals().Then(EnterWeekDay(typed));
    SelectReport(12);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(
        InOrder(text, {"Fees and CCB", "Week Ending Sunday, 12 January 2025",
                       "Funding Type: NTH - After School Care",
                       "Child Gross Fee Chg Hrs CCB Hrs CCB% CCB JFA Net Fee CCR",
                       "Lee, Ann $30.00 3 0 0.00% $0.00 $0.00 $30.00 $0.00",
                       "Total for After School Care $30.00 3 $0.00 $0.00 $30.00 $0.00",
                       "Week Ending Sunday, 12 January 2025", "Funding Type: NTH - Long Day Care",
                       "Lee, Ann $100.00 10 8 50.00% $40.00 $5.00 $53.00 $2.00",
                       "Total for Long Day Care $100.00 10 $40.00 $5.00 $53.00 $2.00",
                       "Funding Type: LDC3 - Unknown Care Type",
                       "Brown, Cy $20.00 2 0 0.00% $0.00 $0.00 $20.00 $0.00",
                       "Total for Unknown Care Type $20.00 2 $0.00 $0.00 $20.00 $0.00"}));
    EXPECT_TRUE(NoneOf(text, {"adams", "Green", "$9.00"}));
    CloseAllPreviews();
  }
  Modals().Then(EnterWeekDay("13/01/2025"));
  Preview();
  EXPECT_TRUE(InOrder(PreviewText(),
                      {"Week Ending Sunday, 19 January 2025", "Green, Fay $60.00 6 0 0.00%"}));
  CloseAllPreviews();
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
