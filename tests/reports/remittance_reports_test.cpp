// The CCMS payment reports of the reports page as they print: every line of
// one clearing number, and the lines of each kind paid within a range.
//
// Payment lines (amounts by hand), all of one site whose approvals are
// LDC-APP (long day care) and ASC-APP (outside school hours); UNKNOWN-APP
// is in no funding row; a care type 2 approval has no id yet.
//   CLR-1, paid 8/01/2025
//     1  LDC  500 / 250 advances of Ann and Zed (INV-A), 999 of no enrolment
//     2-5 ASC 30 Zed (week 22/12), LDC 120 Ann (week 29/12) (INV-B);
//         ASC -20 Ann refund (INV-C); 4 LDC 888 of no attendance record
//     8  LDC  75 Ann (INV-D); 50 Zed (no attendance id)
//     7/11/23 LDC 60 and 10 of case ISC-1; UNKNOWN 40 of case ISC-2
//     9  ASC  15 (INV-E); 12 UNKNOWN 9; 14 LDC 777
//     2  LDC  80 Ann agreeing with the 120 line in every grouped column
//   CLR-0, paid 2/01/2025: 8 LDC 25 Ann; 8 UNKNOWN 5 Ann at ASC
//   CLR-2, paid 15/01/2025: 13 LDC 55; 20 LDC 44 (nothing the remittance
//          report's sections select)
//   CLR'3, paid 9/01/2025: 22 ASC 5
//   CLR-1, paid 9/01/2025: 24 LDC 7 of an unknown claim; 25 ASC 8 of case ISC-3
//   no clearing number, paid 8/01/2025: 2 LDC 66 Ann

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "platform/rtl/format.h"
#include "reports/reports_fixture.h"
#include "shell/controls/dialog_items.h"

namespace qb::test {
namespace {

// Takes the day first, as the dates are written in the expectations, and turns the order round for
// EncodeDayNo.
int32_t Day(int d, int m, int y = 2025) {
  return EncodeDayNo(y, m, d);
}

// One row for the payments table. The amount is text because it goes into the statement as it
// stands, so "-20" becomes a plain number. Clearing number, enrolment, attendance, case and claim
// may be null; the other texts are formatted directly and must be given.
struct Line {
  const char* id;
  const char* approval;
  const char* amount;
  int type;
  const char* clearing;  // nullptr: none
  int32_t paid;
  const char* enrolment;
  const char* attendance;
  const char* invoice;
  const char* paymentOrRefund;
  const char* description;
  const char* caseId;
  const char* claim;
};

// A text or Null as an SQL literal.
std::string Text(const char* s) {
  // The null pointer is swapped for an empty text first, so callers can pass the optional fields
  // of a Line straight through. The result brings its own quotes and must not be put between
  // another pair.
  return QuotedStrOrNull(s ? s : "");
}

// The tests share one set of payment lines and differ in the report they choose and in the number
// or range they enter. Several lines are there to be left out, so an expected total also proves
// which lines were not counted.
class RemittanceReportsTest : public ReportsPageTest {
 protected:
  void SetUp() override {
    ReportsPageTest::SetUp();
    // The day arguments fill the placeholders in order: three enrolment starts, three attendance
    // weeks, then two claim weeks. Ann has an enrolment for each of two care types, so her lines
    // can fall into different groups. The claims carry the hours, 12.5 and 3, that the case claim
    // report prints beside the amounts.
    Script(Format(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'Main "
        "Site', 'MAIN', 2);"
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, 'LDC-APP'), (1, "
        "1, 'ASC-APP'), (1, 0, 'RC-0042'), (1, 2, NULL);"
        "INSERT INTO Enrolments (ChildID, LocationID, CareType, StartDate, EnrolType, Status, "
        "FaCSIAEnrolmentID) VALUES (10, 1, 4, %d, 1, 2, 'EN-ANN'), (11, 1, 4, %d, 1, 2, "
        "'EN-ZED'), (10, 1, 1, %d, 1, 2, 'EN-ANN-ASC');"
        "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
        "FaCSIAAttendanceId) VALUES (1, 10, 1, 4, %d, 'AT-ANN-1'), (2, 11, 1, 4, %d, "
        "'AT-ZED-1'), (3, 10, 1, 4, %d, 'AT-ANN-2');"
        "INSERT INTO ISCaseClaims (ISCaseClaimDBID, ISCaseClaimId, HoursPaid, WeekEnd) VALUES "
        "(1, 'CL-1', 12.5, %d), (2, 'CL-2', 3, %d);",
        Day(1, 7, 2024), Day(5, 8, 2024), Day(2, 9, 2024), Day(29, 12, 2024), Day(22, 12, 2024),
        Day(5, 1), Day(29, 12, 2024), Day(5, 1)));
    // PL03, PL07 and PL18 point to an enrolment, an attendance and a claim that do not exist, to
    // show what each report does with a failed lookup. PL05, PL16 and PL24 differ just in id,
    // amount and clearing number: two of them must be summed together and the one without a number
    // must stay out. PL06 has an ASC approval on an attendance of LDC care, so a label taken from
    // the attendance would show up.
    const Line lines[] = {
        {"PL01", "LDC-APP", "500", 1, "CLR-1", Day(8, 1), "EN-ANN", nullptr, "INV-A", "Payment",
         "Advances", nullptr, nullptr},
        {"PL02", "LDC-APP", "250", 1, "CLR-1", Day(8, 1), "EN-ZED", nullptr, "INV-A", "Payment",
         "Advance Zed", nullptr, nullptr},
        {"PL03", "LDC-APP", "999", 1, "CLR-1", Day(8, 1), "EN-NONE", nullptr, "INV-A", "Payment",
         "Advance lost", nullptr, nullptr},
        {"PL04", "ASC-APP", "30", 3, "CLR-1", Day(8, 1), nullptr, "AT-ZED-1", "INV-B", "Payment",
         "CCR week", nullptr, nullptr},
        {"PL05", "LDC-APP", "120", 2, "CLR-1", Day(8, 1), nullptr, "AT-ANN-1", "INV-B", "Payment",
         "CCB week", nullptr, nullptr},
        {"PL06", "ASC-APP", "-20", 5, "CLR-1", Day(8, 1), nullptr, "AT-ANN-2", "INV-C", "Refund",
         "CCB back", nullptr, nullptr},
        {"PL07", "LDC-APP", "888", 4, "CLR-1", Day(8, 1), nullptr, "AT-NONE", "INV-B", "Payment",
         "JFA lost", nullptr, nullptr},
        {"PL08", "LDC-APP", "75", 8, "CLR-1", Day(8, 1), "EN-ANN", "AT-ANN-2", "INV-D", "Payment",
         "SCCB Ann week", nullptr, nullptr},
        {"PL09", "LDC-APP", "60", 7, "CLR-1", Day(8, 1), nullptr, nullptr, "INV-F", "Payment",
         "IS regular", "ISC-1", "CL-1"},
        {"PL10", "UNKNOWN-APP", "40", 23, "CLR-1", Day(8, 1), nullptr, nullptr, "INV-F", "Payment",
         "IS pupil free", "ISC-2", "CL-2"},
        {"PL11", "ASC-APP", "15", 9, "CLR-1", Day(8, 1), nullptr, nullptr, "INV-E", "Payment",
         "Grant", nullptr, nullptr},
        {"PL12", "LDC-APP", "777", 14, "CLR-1", Day(8, 1), nullptr, nullptr, "INV-S1", "Payment",
         "Remote", nullptr, nullptr},
        {"PL13", "LDC-APP", "55", 13, "CLR-2", Day(15, 1), nullptr, nullptr, "INV-S2", "Payment",
         "Rural", nullptr, nullptr},
        {"PL14", "LDC-APP", "44", 20, "CLR-2", Day(15, 1), nullptr, nullptr, "INV-S2", "Payment",
         "Special", nullptr, nullptr},
        {"PL15", "ASC-APP", "5", 22, "CLR'3", Day(9, 1), nullptr, nullptr, "INV-Q", "Payment",
         "Quoted", nullptr, nullptr},
        {"PL16", "LDC-APP", "66", 2, nullptr, Day(8, 1), nullptr, "AT-ANN-1", "INV-B", "Payment",
         "CCB week", nullptr, nullptr},
        {"PL17", "LDC-APP", "10", 11, "CLR-1", Day(8, 1), nullptr, nullptr, "INV-F", "Payment",
         "IS adjustment", "ISC-1", "CL-2"},
        {"PL18", "LDC-APP", "7", 24, "CLR-1", Day(9, 1), nullptr, nullptr, "INV-G", "Payment",
         "IS innovative", "ISC-1", "CL-X"},
        {"PL19", "ASC-APP", "8", 25, "CLR-1", Day(9, 1), nullptr, nullptr, "INV-G", "Payment",
         "IS other", "ISC-3", "CL-1"},
        {"PL20", "LDC-APP", "25", 8, "CLR-0", Day(2, 1), "EN-ANN", nullptr, "INV-H", "Payment",
         "SCCB Ann earlier", nullptr, nullptr},
        {"PL21", "LDC-APP", "50", 8, "CLR-1", Day(8, 1), "EN-ZED", nullptr, "INV-D", "Payment",
         "SCCB Zed", nullptr, nullptr},
        {"PL22", "UNKNOWN-APP", "5", 8, "CLR-0", Day(2, 1), "EN-ANN-ASC", nullptr, "INV-H",
         "Payment", "SCCB Ann ASC", nullptr, nullptr},
        {"PL23", "UNKNOWN-APP", "9", 12, "CLR-1", Day(8, 1), nullptr, nullptr, "INV-S1", "Payment",
         "Sustain", nullptr, nullptr},
        {"PL24", "LDC-APP", "80", 2, "CLR-1", Day(8, 1), nullptr, "AT-ANN-1", "INV-B", "Payment",
         "CCB week", nullptr, nullptr},
    };
    std::string sql;
    for (const Line& l : lines) {
      // Id, approval, invoice and description stand between plain quotes in the pattern, so they
      // must not contain a quote themselves. The clearing number goes through Text, which is what
      // lets CLR'3 be stored.
      sql += Format(
          "INSERT INTO CCMSPayments (PaymentLineItemId, CCBApprovalId, GSTExclusiveAmount, "
          "PaymentType, ClearingNumber, DatePaid, EnrolmentId, AttendanceId, "
          "OrganisationInvoiceNumber, PaymentOrRefund, RemittanceDescription, CaseId, "
          "CaseClaimId) VALUES ('%s', '%s', %s, %d, %s, %d, %s, %s, '%s', '%s', '%s', %s, %s);",
          l.id, l.approval, l.amount, l.type, Text(l.clearing), l.paid, Text(l.enrolment),
          Text(l.attendance), l.invoice, l.paymentOrRefund, l.description, Text(l.caseId),
          Text(l.claim));
    }
    Script(sql);
  }

  // Types the text into the clearing number box, then OK.
  static ModalScript::Step EnterNumber(const char* typed) {
    // The pointer is kept until the dialog opens, so the typed text has to outlive this call, as a
    // string literal does.
    return [typed](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle().toStdString(), "Enter Clearing Number");
      GetDlgItem<QLineEdit>(modal, 101)->insert(QString::fromUtf8(typed));
      // Queued so that OK is pressed after the step has returned to the dialog's event loop.
      QTimer::singleShot(0, GetDlgItem<QPushButton>(modal, 1), &QPushButton::click);
    };
  }

  std::string ServiceName() { return Gateway().GetServiceName(); }
  // Reports 30, 36 and 37 print the service name in capitals, while 33 and 34 print it as stored.
  // The conversion goes through QString, which also raises letters outside ASCII.
  std::string UpperServiceName() {
    return QString::fromStdString(Gateway().GetServiceName()).toUpper().toStdString();
  }
};

TEST_F(RemittanceReportsTest, EveryLineOfTheClearingNumberBySectionWithGroupAndSectionTotals) {
  // The blanks around the number must be trimmed, or no line would match. The number alone selects
  // the lines, whatever their date paid: the $8.00 of ISC-3 was paid on 9/01 and the others on
  // 8/01.
  Modals().Then(EnterNumber("  CLR-1  "));
  SelectReport(30);
  Preview();
  const std::string text = PreviewText();
  // The section totals follow from the lines: 500 + 250 = 750 for enrolments, 30 + 120 + 80 - 20 =
  // 210 for attendances, 8 + 70 + 40 = 118 for case claims and 15 + 9 = 24 for the others. The 70
  // is 60 + 10, so the $7.00 line with the unknown claim CL-X is not in it. INV-B mixes approvals:
  // its first row is ASC, but the footer says LDC, after its last.
  EXPECT_TRUE(InOrder(
      text,
      {"Remittances Report", "Page 1", "Clearing Number CLR-1", UpperServiceName(),
       // Advances: the line of no enrolment is left out.
       "Payment INV-A Advances", "Enrolment Start Date", "Enrolment Id", "Last Name", "First Name",
       "Amount", "1/07/2024 EN-ANN Lee Ann $500.00", "5/08/2024 EN-ZED adams Zed $250.00",
       "CCB Approval Id: LDC-APP (LDC) Total $750.00", "Total for Enrolments $750.00",
       // Attendances: a group's footer names the approval of its last row.
       "Payment INV-B CCR week", "Week Ended", "Attendance Id",
       "22/12/2024 AT-ZED-1 adams Zed $30.00", "29/12/2024 AT-ANN-1 Lee Ann $120.00",
       "29/12/2024 AT-ANN-1 Lee Ann $80.00", "CCB Approval Id: LDC-APP (LDC) Total $230.00",
       "Refund INV-C CCB back", "5/01/2025 AT-ANN-2 Lee Ann -$20.00",
       "CCB Approval Id: ASC-APP (ASC) Total -$20.00", "Total for Attendances $210.00",
       // Service-level SCCB: the line without an attendance id is left out.
       "INV-D", "5/01/2025 AT-ANN-2 Lee Ann $75.00", "Total for Service SCCB $75.00",
       // IS case claims by approval; one not in Funding has no label.
       "IS Case Claims CCB Approval Id: ASC-APP (ASC)", "IS Case Id", "Remittance Description",
       "ISC-3 IS other $8.00", "CCB Approval Id: ASC-APP (ASC) Total $8.00",
       "IS Case Claims CCB Approval Id: LDC-APP (LDC)", "ISC-1 IS regular $60.00",
       "ISC-1 IS adjustment $10.00", "CCB Approval Id: LDC-APP (LDC) Total $70.00",
       "IS Case Claims CCB Approval Id: UNKNOWN-APP ()", "ISC-2 IS pupil free $40.00",
       "CCB Approval Id: UNKNOWN-APP () Total $40.00", "Total for IS Case Claims $118.00",
       "Other Payments not categorised above CCB Approval Id: ASC-APP (ASC)",
       "Payment INV-E Grant $15.00", "CCB Approval Id: ASC-APP (ASC) Total $15.00",
       "Other Payments not categorised above CCB Approval Id: UNKNOWN-APP ()",
       "Payment INV-S1 Sustain $9.00", "Total for Other Payments $24.00"}));
  // The reasons differ: 999 and 888 fail their lookup, 777 is of a type no section takes, the
  // $50.00 of Zed has no attendance id and the $66.00 has no clearing number.
  EXPECT_TRUE(NoneOf(text, {"999", "888", "777", "Advance lost", "SCCB Zed", "$66.00"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(RemittanceReportsTest, ANumberIsSearchedTrimmedAndQuotedAndEmptySectionsPrintNothing) {
  // Only lines no section selects: the page header alone.
  Modals().Then(EnterNumber("CLR-2"));
  SelectReport(30);
  Preview();
  std::string text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Remittances Report", "Clearing Number CLR-2"}));
  EXPECT_TRUE(NoneOf(text, {"Total", "$", "CCB Approval Id"}));
  CloseAllPreviews();

  // A quote in the number is part of the text searched for.
  Modals().Then(EnterNumber("CLR'3"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"Clearing Number CLR'3",
                             "Other Payments not categorised above CCB Approval Id: ASC-APP (ASC)",
                             "Payment INV-Q Quoted $5.00", "Total for Other Payments $5.00"}));
  EXPECT_TRUE(NoneOf(text, {"Enrolments", "Attendances"}));
  CloseAllPreviews();

  // If the first quote ended the text in the query, the rest would become a condition that holds
  // for all rows. The box shows that the whole input was compared as one number and matched none.
  Modals().Then(EnterNumber("CLR' OR ''='"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|No payments for Clearing Number CLR' OR ''=' were found.");

  // Blanks only, or Cancel: nothing at all.
  Modals().Then(EnterNumber("    "));
  Preview();
  Modals().Then([](QWidget* modal) {
    QTimer::singleShot(0, GetDlgItem<QPushButton>(modal, 2), &QPushButton::click);
  });
  Preview();
  EXPECT_TRUE(Previews().empty());
  // The prompts are counted too: five numbers entered, one cancelled prompt among six in all would
  // make seven with the message, so the count of six stands for CLR-2, CLR'3, the quoted text, its
  // message, the blanks and Cancel.
  EXPECT_EQ(SeenBoxes().size(), 6u);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(RemittanceReportsTest, ISCaseClaimPaymentsByApprovalAndCase) {
  // One day: the payments of that day only.
  Modals().Then(EnterRange("08/01/2025", "08/01/2025"));
  SelectReport(33);
  Preview();
  std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text, {ServiceName(), "ISS Case Claim Payments", "8/01/2025 to 8/01/2025",
             "Funding: LDC IS Case Id: ISC-1", "Date Paid", "Payment Type", "Hrs Paid", "Amount",
             "Clearing No", "Payment Description", "8/01/2025 ISS Regular Hrs 12.5 $60.00 CLR-1",
             "8/01/2025 ISS Pupil Free Day Hrs 3 $10.00 CLR-1 IS adjustment", "Total 15.5 $70.00",
             "Funding: IS Case Id: ISC-2", "8/01/2025 ISS Pupil Free Day Hrs 3 $40.00",
             "Total 3 $40.00", "Grand Total: $110.00", "Page 1"}));
  EXPECT_TRUE(NoneOf(text, {"ISC-3", "$7.00"}));
  CloseAllPreviews();

  // Every type but regular hours is a pupil free day.
  Modals().Then(EnterRange("08/01/2025", "09/01/2025"));
  Preview();
  text = PreviewText();
  // The four are of types 11, 23, 24 and 25; the single regular line is of type 7.
  EXPECT_EQ(Occurrences(text, "ISS Pupil Free Day Hrs"), 4u);
  EXPECT_EQ(Occurrences(text, "ISS Regular Hrs"), 1u);
  // The second day adds $8.00 and $7.00, so the grand total grows from 110 to 125. The $7.00 line
  // has no matching claim: it is listed with its hours blank, and the hours of ISC-1 stay at 15.5
  // while its amount rises to 77. The clearing number report leaves the same line out.
  EXPECT_TRUE(InOrder(text, {"Funding: ASC IS Case Id: ISC-3",
                             "9/01/2025 ISS Pupil Free Day Hrs "
                             "12.5 $8.00",
                             "Funding: LDC IS Case Id: ISC-1",
                             "9/01/2025 ISS Pupil Free Day Hrs "
                             "$7.00 CLR-1 IS innovative",
                             "Total 15.5 $77.00", "Grand Total: $125.00"}));
  CloseAllPreviews();

  // The earliest payment line was paid on 2/01/2025, so December is empty.
  Modals().Then(EnterRange("01/12/2024", "31/12/2024"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No records match the date range entered.");
  EXPECT_TRUE(Previews().empty());
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(RemittanceReportsTest, ServiceLevelSCCBByFundingAndChildInDateOrder) {
  // The range takes in the four lines of type 8. Ann's 25 + 75 = 100 and Zed's 50 make 150 for
  // LDC, and with the $5.00 of the unknown approval the grand total is 155. Zed's line counts here
  // although it has no attendance id, since the child is found through the enrolment. Ann appears
  // twice because the funding is grouped before the child.
  Modals().Then(EnterRange("01/01/2025", "15/01/2025"));
  SelectReport(34);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text, {ServiceName(), "Service Level SCCB", "1/01/2025 to 15/01/2025",
             // An approval not in Funding has no label.
             "Funding:", "Ann LEE", "Date Paid", "Clearing No.", "Payment Description",
             "2/01/2025 CLR-0 SCCB Ann ASC $5.00", "Total for: Ann LEE () $5.00", "Total for $5.00",
             "Funding: LDC", "Ann LEE", "2/01/2025 CLR-0 SCCB Ann earlier $25.00",
             "8/01/2025 CLR-1 SCCB Ann week $75.00", "Total for: Ann LEE (LDC) $100.00",
             "Zed ADAMS", "8/01/2025 CLR-1 SCCB Zed $50.00", "Total for: Zed ADAMS (LDC) $50.00",
             "Total for LDC $150.00",
             "Grand total of Service Level SCCB from 1/01/2025 to 15/01/2025: $155.00"}));
  CloseAllPreviews();

  // The type 8 lines were paid on 2/01 and 8/01, so this range begins one day after the former and
  // ends one day before the latter.
  Modals().Then(EnterRange("03/01/2025", "07/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(), "Nothing to Report|No Service Level SCCB in selected period.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(RemittanceReportsTest, SustainabilityAssistanceByApprovalWithTheSiteOnMultisiteServices) {
  Modals().Then(EnterRange("01/01/2025", "15/01/2025"));
  SelectReport(36);
  Preview();
  std::string text = PreviewText();
  // Types 12, 13, 14 and 20 are chosen, across clearing numbers: 777 + 55 + 44 = 876 for LDC-APP
  // and 9 for UNKNOWN-APP. Within an approval the lines go by date paid. An approval without a
  // funding row is labelled UNK here, where the case claim report leaves a blank.
  EXPECT_TRUE(InOrder(
      text, {UpperServiceName(), "Sustainability Assistance",
             "Payments received between 1/01/2025 and 15/01/2025", "Date Paid", "Clearing No",
             "Payment Type", "Amount", "Payment Item", "Remittance Description",
             "Funding Type: LDC CCB Approval Id: LDC-APP",
             "8/01/2025 CLR-1 Sustainability Assistance - Remote $777.00 INV-S1 Remote",
             "15/01/2025 CLR-2 Sustainability Assistance - Rural $55.00",
             "15/01/2025 CLR-2 Sustainability Assistance - Special $44.00",
             "Total for CCB Approval: $876.00", "Funding Type: UNK CCB Approval Id: UNKNOWN-APP",
             "8/01/2025 CLR-1 Sustainability Assistance $9.00", "Total for CCB Approval: $9.00"}));
  CloseAllPreviews();

  // A second location is enough to turn on the site prefix; it needs no funding or payments of its
  // own.
  Script(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (2, 'East', "
      "'EAST', 2);");
  Modals().Then(EnterRange("01/01/2025", "15/01/2025"));
  Preview();
  text = PreviewText();
  // The prefix is the site found through the funding row. UNKNOWN-APP has none, so its prefix is
  // empty and just the dash remains.
  EXPECT_TRUE(InOrder(text, {"Funding Type: MAIN-LDC CCB Approval Id: LDC-APP",
                             "Funding Type: -UNK CCB Approval Id: UNKNOWN-APP"}));
  CloseAllPreviews();

  // One day after the last payment, which was made on 15/01.
  Modals().Then(EnterRange("16/01/2025", "16/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|No Sustainability Assistance payments were received\nin the "
            "date range selected.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(RemittanceReportsTest, RemittancesSummarySumsLinesAgreeingInEveryGroupedColumn) {
  // The single day leaves out the numbers CLR-0, CLR-2 and CLR'3, which were paid on other days,
  // and the CLR-1 lines of 9/01.
  Modals().Then(EnterRange("08/01/2025", "08/01/2025"));
  SelectReport(37);
  Preview();
  const std::string text = PreviewText();
  // The two INV-B lines of type 2 agree in all but id and amount, so they print as one row of 120
  // + 80 = 200. The $30.00 of the same invoice has another approval and type and keeps its own
  // row. The ASC total is 30 + 15 - 20 = 25, so the refund is taken off.
  EXPECT_TRUE(InOrder(
      text, {UpperServiceName(), "Remittances Summary", "Dates Paid from 8/01/2025 to 8/01/2025",
             "Funding Type: ASC CCB Approval Id: ASC-APP", "Clearing Number CLR-1",
             "8/01/2025 Payment INV-B CCR Fee Reduction CCR week $30.00",
             "Total for Clearing Number: $25.00", "Total for Funding Approval: $25.00",
             "Funding Type: LDC CCB Approval Id: LDC-APP", "Clearing Number CLR-1",
             "8/01/2025 Payment INV-B CCB Fee Reduction CCB week $200.00",
             "Funding Type: UNK CCB Approval Id: UNKNOWN-APP"}));
  // The two lines summed and the line without a clearing number are not
  // printed on their own.
  EXPECT_TRUE(NoneOf(text, {"$120.00", "$80.00", "$66.00", "CLR-0", "CLR-2", "CLR'3"}));
  CloseAllPreviews();

  // This range lies in the gap between the payments of 9/01 and those of 15/01.
  Modals().Then(EnterRange("10/01/2025", "14/01/2025"));
  Modals().Then(PressOk);
  Preview();
  EXPECT_EQ(SeenBoxes().back(),
            "Nothing to Report|No payments were received from CCMS in the date range selected.");
  EXPECT_EQ(Modals().Unexpected(), 0);
}

}  // namespace
}  // namespace qb::test
