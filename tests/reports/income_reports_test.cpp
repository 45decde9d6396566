// The income and charges reports as they print over the report fixture's
// families, booked and charged through the service's own operations and
// the invoicing engine, with totals worked out by hand. The range asked
// for is 6/01/2025 to 12/01/2025; the server's day is 15/01/2025.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "reports/reports_fixture.h"
#include "reports/service_writer.h"
#include "reports/ui/date_prompt_dlg.h"
#include "reports/ui/select_close_date_dlg.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/rlist_box.h"

namespace qb::test {
namespace {

const int32_t kJan5 = EncodeDayNo(2025, 1, 5);
const int32_t kJan12 = kJan5 + 7;
const int32_t kMon = kJan12 - 6;  // Monday 6 January
const int32_t kHour = 3600;

int32_t At(int32_t day, int32_t secs) {
  return DayNoToLongTime(day) + secs;
}

// Sites North (NTH) and South (STH). Fees a session: North's Long Day
// (8 to 6, 10 hours) $100 ($120 casual), After School $30 ($33 casual), Short Day (9 to
// 3) $60 and Vacation $50; South's Long Day $90. Ann is assessed for CCB
// at North's long day care at 100 % at $4.00 an hour: under 34 hours a
// week the loading is 1.1, so $4.40 an hour.
//
// Bookings (week to 5/01: 30 and 31/12; week to 12/01: 6 to 11/01):
//   Ann   North Long Day 30/12, 31/12; 6/01 (+ "Late pick-up" $5), 8/01,
//         Saturday 11/01; 13/01 (+ "Excursion" $99); South Long Day 10/01
//   Zed   North Long Day and After School 7/01 (Long Day + "Excursion" $15)
//   Cy 12 North Long Day 7/01 (+ "Excursion" $15) and 9/01, then 9/01
//         taken off; 15/01
//   Cy 13 North Long Day casual 3/01 and 10/01
//   Dot   North Short Day 7/01 (+ "Excursion" $15)
//   Fay   North Long Day 7/01 (+ "Excursion" $15); 14/01
//   Gus   North Vacation 9/01 (+ "Excursion" $7); once charged, the
//         booking is taken off and the Vacation type deleted
// Charged by the engine (week, created, gross / CCB / net):
//   Cy 13  5/01 at 23:59:59 on 5/01              $120 / 0 / $120
//   Ann    5/01 at midnight of 6/01              $200 / $88 / $112
//   Cy 12 12/01 at 12:00 on 6/01                 $215 / 0 / $215
//   Ann   12/01 at 9:00 on 8/01 North            $305 / $132 / $173
//                              South             $90
//   Zed   12/01 at 9:00 on 8/01 Long Day $115, After School $30
//   Dot, Fay, Gus 12/01 at 9:00 on 8/01          $75, $115, $57
//   Cy 12 12/01 at midnight of 13/01: the reversal of $215 and $115 again,
//         invoiced (estimate of 15/01: $100)
//   Cy 13 12/01 at one second past midnight of 13/01  $120
//   Ann's family invoiced to 12/01 at 9:00 on 13/01 (estimate of 13/01:
//         $199, CCB $44, net $155); Fay's family too, then that invoice
//         deleted
//   Ann   19/01 at 9:00 on 14/01                 $199 / $44 / $155
// Ann's North week to 12/01 is processed by CCMS; Fay's is processed and
// then cancelled.
class IncomeReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    SetServerClock(At(kJan5 - 40, 9 * kHour));
    // No operation writes funding approvals, CCB rates or assessments: the
    // service's set-up and CCMS's answers bring them.
    Script(Format(
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, CCMSLoginName, CCMSPassword) "
        "VALUES (1, 1, 'ASC-1', 'svc', 'pw'), (1, 4, 'LDC-1', 'svc', 'pw'), (2, 4, 'LDC-2', "
        "'svc', 'pw');"
        "INSERT INTO CCBRates (StartDate, Rate) VALUES (%d, 4);"
        "INSERT INTO Assessments (ChildID, LocationID, CareType, StartDate, AsstType, "
        "MaxCCBHours, Child1) VALUES (10, 1, 4, %d, 0, 50, 100);",
        kJan5 - 200, kJan5 - 100));
    ServiceWriter& w = Writer();
    ASSERT_EQ(w.AddSite("North", "NTH"), 1);
    ASSERT_EQ(w.AddSite("South", "STH"), 2);
    const int32_t effective = kJan5 - 120;
    longDay_ = w.AddSessionType("Long Day", 1, 4, 8 * kHour, 18 * kHour, effective, 100, 120);
    afterSchool_ =
        w.AddSessionType("After School", 1, 1, 15 * kHour, 18 * kHour, effective, 30, 33);
    southDay_ = w.AddSessionType("Long Day", 2, 4, 8 * kHour, 18 * kHour, effective, 90, 100);
    shortDay_ = w.AddSessionType("Short Day", 1, 4, 9 * kHour, 15 * kHour, effective, 60, 70);
    vacation_ = w.AddSessionType("Vacation", 1, 4, 8 * kHour, 18 * kHour, effective, 50, 50);

    w.Book(10, longDay_, {kJan5 - 6, kJan5 - 5, kMon, kMon + 2, kMon + 5, kJan12 + 1});
    w.Book(10, southDay_, {kMon + 4});
    w.Book(11, longDay_, {kMon + 1});
    w.Book(11, afterSchool_, {kMon + 1});
    w.Book(12, longDay_, {kMon + 1, kMon + 3, kJan12 + 3});
    w.Book(13, longDay_, {kJan5 - 2, kMon + 4}, 2);
    w.Book(14, shortDay_, {kMon + 1});
    w.Book(16, longDay_, {kMon + 1, kJan12 + 2});
    w.Book(17, vacation_, {kMon + 3});
    excursion_ = w.AddChargeType("Excursion");
    lateFee_ = w.AddChargeType("Late pick-up");
    w.AddExtraCharge(longDay_, kMon + 1, excursion_, 15, {11, 12, 16});
    w.AddExtraCharge(shortDay_, kMon + 1, excursion_, 15, {14});
    w.AddExtraCharge(vacation_, kMon + 3, excursion_, 7, {17});
    w.AddExtraCharge(longDay_, kMon, lateFee_, 5, {10});
    w.AddExtraCharge(longDay_, kJan12 + 1, excursion_, 99, {10});
    w.Enrol(10, 1, 4, kJan5 - 100);
    w.Enrol(16, 1, 4, kJan5 - 100);

    w.RunInvoicing(kJan5, At(kJan5, 24 * kHour - 1), {3}, false);
    w.RunInvoicing(kJan5, At(kMon, 0), {1}, false);
    w.RunInvoicing(kJan12, At(kMon, 12 * kHour), {2}, false);
    SetServerClock(At(kMon + 2, 8 * kHour));
    w.Unbook(12, longDay_, kMon + 3);
    w.RunInvoicing(kJan12, At(kMon + 2, 9 * kHour), {1, 4}, false);
    w.RunInvoicing(kJan12, At(kJan12 + 1, 0), {2}, true);
    w.RunInvoicing(kJan12, At(kJan12 + 1, 1), {3}, false);
    w.RunInvoicing(kJan12, At(kJan12 + 1, 9 * kHour), {1, 4}, true);
    Gateway().DeleteInvoice(w.InvoiceOf(4, kJan12));
    w.RunInvoicing(kJan12 + 7, At(kJan12 + 2, 9 * kHour), {1}, false);
    // Gus's booking taken off and his session type deleted, as the sessions
    // page deletes one, with its own statement.
    w.Unbook(17, vacation_, kMon + 3);
    ExecuteSQL(Format("DELETE FROM SessionTypes WHERE SessTypeID = %d", vacation_));
    w.Process(w.RecordOf(10, 1, 4, kJan12));
    const int32_t fays = w.RecordOf(16, 1, 4, kJan12);
    w.Process(fays);
    Gateway().SetBackdatePass(kJan12);
    Gateway().CancelAttRec(fays);
    // No operation writes CCB adjustments or charge types other than the
    // engine's fees and reversals: rows an older server left.
    Script(
        "INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd, CreatedDT, TotalFee, CCB, JFA, "
        "NetFee, CCR, ChargeType, LocationID, CareType) VALUES (1, 11, " +
        std::to_string(kJan12) + ", '2025-01-08 10:00:00', 0, 5, 0, -10, 5, 3, 1, 1), (1, 10, " +
        std::to_string(kJan12) + ", '2025-01-10 12:00:00', 60, 20, 4, 36, 0, 9, 2, 4);");
    SetServerClock(At(EncodeDayNo(2025, 1, 15), 10 * kHour));
  }

  ServiceWriter& Writer() {
    if (!writer_) {
      service_ = Server().Services().Open(kLiveService);
      writer_ = std::make_unique<ServiceWriter>(Gateway(), service_->Db());
    }
    return *writer_;
  }

  int32_t longDay_ = 0, afterSchool_ = 0, southDay_ = 0, shortDay_ = 0, vacation_ = 0;
  int32_t excursion_ = 0, lateFee_ = 0;

  // Asks for the report again with the criteria step: no preview, the
  // "Nothing to Report" box with the text.
  void ExpectNothingToReport(ModalScript::Step criteria, const std::string& text) {
    Modals().Then(std::move(criteria));
    Modals().Then(PressOk);
    Preview();
    EXPECT_TRUE(Previews().empty());
    EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|" + text);
  }

 private:
  std::unique_ptr<ServiceDatabase> service_;
  std::unique_ptr<ServiceWriter> writer_;
};

TEST_F(IncomeReportsTest, BookingsIncomeByFundingWithItsTotals) {
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(1);
  Preview();
  std::string text = PreviewText();
  // From midnight of the first day to midnight after the last, both taken.
  EXPECT_TRUE(InOrder(text, {"Bookings Income",
                             "Charges raised between 6/01/2025 and 12/01/2025 inclusive.",
                             "NTH - After School Care",
                             "Week Ending Child Name Gross Fee CCB JFA Net Fee CCR",
                             "12/01/2025 adams, Zed $30.00 $0.00 $0.00 $30.00 $0.00 Booking Fees",
                             "12/01/2025 adams, Zed $0.00 $5.00 $0.00 ($10.00) $5.00 CCB Adjustmt",
                             "Total for NTH - After School Care $30.00 $5.00 $0.00 $20.00 $5.00",
                             "NTH - Long Day Care",
                             "5/01/2025 Lee, Ann $200.00 $88.00 $0.00 $112.00 $0.00 Booking Fees",
                             "12/01/2025 Lee, Ann $305.00 $132.00 $0.00 $173.00 $0.00 Booking Fees",
                             "12/01/2025 adams, Zed $115.00 $0.00 $0.00 $115.00 $0.00 Booking Fees",
                             "12/01/2025 Brown, Cy $215.00 $0.00 $0.00 $215.00 $0.00 Booking Fees",
                             "12/01/2025 Brown, Cy ($215.00) $0.00 $0.00 ($215.00) $0.00 Reversal",
                             "12/01/2025 Brown, Cy $115.00 $0.00 $0.00 $115.00 $0.00 Booking Fees",
                             "12/01/2025 Green, Gus $57.00",
                             "Total for NTH - Long Day Care $982.00 $220.00 $0.00 $762.00 $0.00",
                             "STH - Long Day Care",
                             "12/01/2025 Lee, Ann $90.00 $0.00 $0.00 $90.00 $0.00 Booking Fees",
                             "12/01/2025 Lee, Ann $60.00 $20.00 $4.00 $36.00 $0.00 Unknown",
                             "Total for STH - Long Day Care $150.00 $20.00 $4.00 $126.00 $0.00",
                             "Total all funding approvals $1,162.00 $245.00 $4.00 $908.00 $5.00",
                             "Page 1"}));
  // Cy's casual weeks, charged a second before and a second after.
  EXPECT_TRUE(NoneOf(text, {"$120.00", "19/01/2025"}));
  CloseAllPreviews();

  // One site: the care type's name alone.
  Script(
      "DELETE FROM Locations WHERE LocationID = 2; DELETE FROM WeeklyCharges WHERE "
      "LocationID = 2");
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"After School Care", "Total for After School Care $30.00",
                             "Long Day Care", "Total for Long Day Care $982.00",
                             "Total all funding approvals $1,012.00 $225.00 $0.00 $782.00 $5.00"}));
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
  // Tuesday's cell only for After School and Short Day; Ann's Saturday in
  // no column and no total, Fay's cancelled record nowhere; the deleted
  // Vacation type by its number.
  EXPECT_TRUE(InOrder(
      text, {"Sessional Income", "Week Ending 12 January 2025", "Mon Tue Wed Thu Fri Total",
             "NTH - Long Day $105.00 $230.00 $100.00 $120.00 $555.00",
             "NTH - After School $30.00 $30.00", "STH - Long Day $90.00 $90.00",
             "NTH - Short Day $75.00 $75.00", Format("(session type %d) $57.00 $57.00", vacation_),
             "Weekly Total $105.00 $335.00 $100.00 $57.00 $210.00 $807.00",
             "1. CHARGES SHOWN ARE TAKEN DIRECTLY FROM THE GROSS FEES", "Page 1"}));
  EXPECT_TRUE(NoneOf(text, {"$345.00", "$655.00", "19 January"}));
  CloseAllPreviews();

  Modals().Then(EnterRange("06/01/2025", "19/01/2025"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Week Ending 12 January 2025", "$807.00",
                             "Week Ending 19 January 2025", "NTH - Long Day $199.00 $199.00",
                             "Weekly Total $199.00 $0.00 $0.00 $0.00 $0.00 $199.00"}));
  EXPECT_TRUE(NoneOf(text, {"$100.00 $100.00"}));
  CloseAllPreviews();

  ExpectNothingToReport(EnterRange("01/02/2025", "07/02/2025"),
                        "No records match the date range entered.");
}

// Extra charges of 6/01 to 12/01: "Excursion" on 7/01 at North's Long Day
// for Zed, Cy and Fay and at its Short Day for Dot, and at a site without
// a name on 8/01 for Ann; "Late pick-up" at North on 6/01 for Ann; one of
// a session type deleted long ago on 9/01; Ann's of 13/01 after the range.
TEST_F(IncomeReportsTest, ExtraChargesByLocationAndChargeType) {
  // The sites page refuses a site without a name, and deleting a booking
  // deletes its extra charges: a site and a charge an older server left.
  Script(Format(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (3, NULL, 'X', "
      "1);"
      "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID, Amount) VALUES (%d, "
      "99, 17, %d, 7);",
      kMon + 3, excursion_));
  ServiceWriter& w = Writer();
  const int32_t crafts =
      w.AddSessionType("Crafts", 3, 0, 9 * kHour, 12 * kHour, kJan5 - 120, 20, 20);
  w.Book(10, crafts, {kMon + 2});
  w.AddExtraCharge(crafts, kMon + 2, excursion_, 3, {10});
  Modals().Then(EnterRange("06/01/2025", "12/01/2025"));
  SelectReport(20);
  Preview();
  std::string text = PreviewText();
  // Same day and session type: by name, capitals first.
  EXPECT_TRUE(InOrder(
      text,
      {"Extra Charges", "6/01/2025 - 12/01/2025", "Charge Type: Excursion Location:",
       "9/01/2025 Green, Gus $7.00", "Total for \"Excursion\" at location \"\" $7.00",
       "Charge Type: Excursion Location: North", "7/01/2025 Long Day Brown, Cy (Jo) $15.00",
       "7/01/2025 Long Day Green, Fay $15.00", "7/01/2025 Long Day adams, Zed $15.00",
       "7/01/2025 Short Day , Dot $15.00", "Total for \"Excursion\" at location \"North\" $60.00",
       "Charge Type: Late pick-up Location: North", "6/01/2025 Long Day Lee, Ann $5.00",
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

// The batch closed 12/01: Ann's family estimated for her Monday 13/01 and
// Cy's for his Wednesday 15/01; Fay's family's invoice deleted. Cy 13's
// family invoiced on a batch closed 20/10/2024 with nothing booked after.
TEST_F(IncomeReportsTest, ForwardEstimatesOfARecentBatchByDate) {
  const int32_t oct20 = EncodeDayNo(2024, 10, 20);
  ServiceWriter& w = Writer();
  w.Book(13, afterSchool_, {oct20 - 6}, 2);
  w.RunInvoicing(oct20, At(oct20 + 1, 9 * kHour), {3}, true);
  ASSERT_NE(w.InvoiceOf(3, oct20), 0);
  SetServerClock(At(oct20 + 90, 10 * kHour));
  const std::vector<std::string> offered = {"20/10/2024", "12/01/2025"};
  Modals().Then(ChooseCloseDate(offered, 1));
  SelectReport(46);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(
      InOrder(text, {"Forward Estimates on Invoice Batch", "Invoice batch to Close Date 12/01/2025",
                     "Date Session Type Child Name Gross Fee CCB CCR JFA Net Fee",
                     "13/01/2025 Long Day Ann Lee $199.00 $44.00 $0.00 $0.00 $155.00",
                     "Total estimates for session date Monday, 13 January 2025",
                     "$199.00 $44.00 $0.00 $0.00 $155.00",
                     "15/01/2025 Long Day Cy Brown $100.00 $0.00 $0.00 $0.00 $100.00",
                     "Total estimates for session date Wednesday, 15 January 2025",
                     "$100.00 $0.00 $0.00 $0.00 $100.00",
                     "Total estimates on Invoice Batch for week ending 12/01/2025",
                     "Gross Fee: CCB: CCR: JFA: Net Fee:", "$299.00 $44.00 $0.00 $0.00 $255.00"}));
  EXPECT_TRUE(NoneOf(text, {"Fay", "14/01/2025"}));
  CloseAllPreviews();

  ExpectNothingToReport(ChooseCloseDate(offered, 0),
                        "No forward estimates on the invoice batch for 20/10/2024.");

  // A day later the batch of 20/10 is 91 days back.
  SetServerClock(At(oct20 + 91, 10 * kHour));
  Modals().Then(ChooseCloseDate({"12/01/2025"}, 0));
  Preview();
  EXPECT_TRUE(InOrder(PreviewText(), {"Invoice batch to Close Date 12/01/2025", "$299.00"}));
  CloseAllPreviews();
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

// The week to 12/01: Ann at North in long day care, processed (its
// history gives her CCB), and at South; Zed in after school care and long
// day care (two fundings), Cy 12, Cy 13, Dot and Gus, none sent to CCMS;
// Fay's cancelled record; Cy 13 at an unnamed site 3 in care type 7. Ann
// in the week after.
TEST_F(IncomeReportsTest, FeesAndCCBOfTheWeekByFunding) {
  // The sites page always gives a site an abbreviation and session types
  // take care types 0 to 5: a site and a session type an older server left.
  Script(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (3, 'East', "
      "NULL, 2);"
      "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
      "MaxAttend, StartTime, EndTime) VALUES (9, 'Old Care', 'OC', 3, 7, 20, 28800, 64800);");
  ServiceWriter& w = Writer();
  w.SetFees(9, 7, 8 * kHour, 18 * kHour, kJan5 - 120, 20, 20);
  w.Book(13, 9, {kMon + 3});
  w.RunInvoicing(kJan12, At(kJan12 + 2, 10 * kHour), {3}, false);
  SetServerClock(At(EncodeDayNo(2025, 1, 15), 10 * kHour));
  for (const char* typed : {"06/01/2025", "12/01/2025"}) {
    SCOPED_TRACE(typed);
    Modals().Then(EnterWeekDay(typed));
    SelectReport(12);
    Preview();
    const std::string text = PreviewText();
    EXPECT_TRUE(InOrder(
        text,
        {"Fees and CCB", "Week Ending Sunday, 12 January 2025",
         "Funding Type: NTH - After School Care",
         "Child Gross Fee Chg Hrs CCB Hrs CCB% CCB JFA Net Fee CCR",
         "adams, Zed $30.00 3 0 0.00% $0.00 $0.00 $30.00 $0.00",
         "Total for After School Care $30.00 3 $0.00 $0.00 $30.00 $0.00",
         "Week Ending Sunday, 12 January 2025", "Funding Type: NTH - Long Day Care",
         "Lee, Ann $305.00 30 30 100.00% $132.00 $0.00 $173.00 $0.00",
         "adams, Zed $115.00 10 0 0.00% $0.00 $0.00 $115.00 $0.00",
         "Total for Long Day Care $787.00 76 $132.00 $0.00 $655.00 $0.00",
         "Funding Type: STH - Long Day Care", "Lee, Ann $90.00 10 0 0.00% $0.00 $0.00 $90.00 $0.00",
         "Total for Long Day Care $90.00 10 $0.00 $0.00 $90.00 $0.00",
         "Funding Type: LDC3 - Unknown Care Type",
         "Brown, Cy $20.00 10 0 0.00% $0.00 $0.00 $20.00 $0.00",
         "Total for Unknown Care Type $20.00 10 $0.00 $0.00 $20.00 $0.00"}));
    EXPECT_TRUE(NoneOf(text, {"Green, Fay", "$199.00"}));
    EXPECT_EQ(Occurrences(text, "Brown, Cy"), 3u);
    CloseAllPreviews();
  }
  Modals().Then(EnterWeekDay("13/01/2025"));
  Preview();
  EXPECT_TRUE(InOrder(PreviewText(),
                      {"Week Ending Sunday, 19 January 2025", "Lee, Ann $199.00 10 0 0.00%"}));
  CloseAllPreviews();
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
