// The rows of the CCMS tasks page's error and message lists, read from a
// live data server on the CCMS fixture service (sites NTH and STH): order,
// texts cut to their widths, names looked up or left empty, and the detail
// text each row keeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ccms/ccms_error_loaders.h"
#include "ccms/ccms_messages.h"
#include "ccms_fixture.h"
#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "server/lookup_lists.h"
#include "support/live_server.h"

namespace qb::test {
namespace {

// The row's cells joined by "|", then its detail ("-" for none) and, for
// checked rows, "[x]".
std::string Text(const TListRow& row) {
  // A null Detail prints as "-" and an empty one as nothing, so expected rows can tell them apart:
  // an enrolment error stored with '' ends in " / ", one stored with NULL in " / -".
  std::string text;
  for (size_t i = 0; i < row.Cells.size(); ++i) {
    text += (i ? "|" : "") + row.Cells[i];
  }
  text += " / " + (row.Detail ? *row.Detail : std::string("-"));
  return row.Checked ? text + " [x]" : text;
}

std::vector<std::string> Texts(const TListRows& rows) {
  std::vector<std::string> texts;
  for (const TListRow& row : rows) {
    texts.push_back(Text(row));
  }
  return texts;
}

// Each test gets its own server, logged on and seeded before the test body adds rows. The loaders
// read through Gateway(), while Run writes straight to the service's database, so setting up rows
// does not depend on the code under test.
class CCMSErrorLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = std::make_unique<LiveServer>();
    live_->LogOn();
    SeedCCMSService([this](const std::string& sql) { Run(sql); });
  }

  void Run(const std::string& sql) { live_->Server().Services().Open(kLiveService)->Execute(sql); }
  TVyDataModule& Gateway() { return live_->Gateway(); }

  std::unique_ptr<LiveServer> live_;
};

// Both are longer than the widths they are checked against, so a cut must show: 60 becomes 51, and
// 300 becomes 251 or 253 depending on the list.
const std::string k60(60, 'e');
const std::string k300(300, 'm');

// Five rows share 09:00 on the 16th, so their order rests on the tie-break: the start a week
// earlier comes first although its care type is 4, then care type 1, then job C before X, and
// child 12 last. The row of the 15th is inserted last and still leads.
TEST_F(CCMSErrorLoadersTest, EnrolmentErrorsInTimeThenKeyOrderWithTheirTextsCut) {
  const std::string s = N(kMonday - 70);
  Run("INSERT INTO EnrolmentErrors (LocationID, CareType, ChildID, StartDate, CCMSTime, JobType, "
      "EnrolType, ReturnCode, ReturnError, ReturnMessage) VALUES "
      "(1, 4, 12, " +
      s +
      ", '2025-12-16 09:00:00', 'U', 1, 3, 'CRN_INVALID', 'Bad CRN.'), "
      "(1, 4, 11, " +
      s + ", '2025-12-16 09:00:00', 'X', 0, 7, '" + k60 + "', '" + k300 +
      "'), "
      "(1, 4, 11, " +
      s +
      ", '2025-12-16 09:00:00', 'C', 3, 7, 'E', NULL), "
      "(1, 1, 11, " +
      s +
      ", '2025-12-16 09:00:00', 'N', 2, 1, 'E', NULL), "
      "(1, 4, 11, " +
      N(kMonday - 77) +
      ", '2025-12-16 09:00:00', 'FXY', 4, 1, 'E', NULL), "
      "(2, 4, 0, " +
      s + ", '2025-12-15 20:05:00', 'QQQQ', 9, 2, '', '')");
  const std::string start = DayNoToText(kMonday - 70);
  // Job types are named by their first letter, so FXY reads as Formalise and QQQQ as Query, while
  // C and X have no name among enrolment jobs and show their code. An unlisted enrolment type such
  // as 9 shows as its number, and child 0 leaves the name empty.
  EXPECT_EQ(
      Texts(LoadEnrolmentErrors(Gateway())),
      (std::vector<std::string>{
          "15/12/25 8:05:00pm|STH - LDC|Query Enrolment||9|" + start + "|2| / ",
          "16/12/25 9:00:00am|NTH - LDC|Formalise Enrolment|Adams, Amy|Service Level|" +
              DayNoToText(kMonday - 77) + "|1|E / -",
          "16/12/25 9:00:00am|NTH - ASC|Create Enrolment|Adams, Amy|Informal|" + start + "|1|E / -",
          "16/12/25 9:00:00am|NTH - LDC|Unknown(C)|Adams, Amy|AMEP/Other|" + start + "|7|E / -",
          "16/12/25 9:00:00am|NTH - LDC|Unknown(X)|Adams, Amy|(any)|" + start + "|7|" +
              k60.substr(0, 51) + " / " + k300.substr(0, 251),
          "16/12/25 9:00:00am|NTH - LDC|Update Enrolment|Adams, Ben|Formal|" + start +
              "|3|CRN_INVALID / Bad CRN.",
      }));
}

TEST_F(CCMSErrorLoadersTest, AttendanceErrorsTakeTheirRecordsChildFundingAndWeek) {
  // Besides the fixture's error on record 7: one on a record that no longer
  // exists and a query on record 2.
  Run("INSERT INTO AttendanceErrors (RecordNo, CCMSTime, JobType, ReturnCode, ReturnError, "
      "ReturnMessage) VALUES (99, '2025-12-15 09:00:00', 'C', 8, 'RECORD_GONE', NULL), "
      "(2, '2025-12-16 10:00:00', 'Q', 1, '" +
      k60 + "', '" + k300 + "')");
  // An attendance error stores just a record number, so site, care type, child and week are looked
  // up through it. For record 99 nothing is found: site, child and week stay empty and the care
  // type reads REG. The row is still listed, in its place by time.
  EXPECT_EQ(
      Texts(LoadAttendanceErrors(Gateway())),
      (std::vector<std::string>{
          "15/12/25 9:00:00am| - REG|Cancel Attendance|||8|RECORD_GONE / -",
          "15/12/25 9:30:00am|NTH - LDC|Create Attendance|Adams, Amy|" + DayNoToText(kSunday - 14) +
              "|4|ATTENDANCE_NOT_UNIQUE / An attendance for the week already exists.",
          "16/12/25 10:00:00am|NTH - LDC|Unknown(Q)|Adams, Ben|" + DayNoToText(kThisWeek) + "|1|" +
              k60.substr(0, 51) + " / " + k300.substr(0, 251),
      }));

  Run("DELETE FROM AttendanceErrors");
  EXPECT_TRUE(LoadAttendanceErrors(Gateway()).empty());
}

TEST_F(CCMSErrorLoadersTest, DirectErrorTabsKeepTheServersOrderAndWholeMessages) {
  // One hour past midnight, today and yesterday. The late row is inserted first wherever the two
  // are used, so a loader that sorted by ascending time would swap the pair.
  const std::string late = N(DayNoToLongTime(kToday) + 3600);
  const std::string early = N(DayNoToLongTime(kToday - 1) + 3600);
  const std::string k80(80, 'v');
  Run("INSERT INTO VacanciesErrors (LocationID, CareType, WeekEnd, CCMSTime, ReturnCode, "
      "ReturnError, ReturnMessage) VALUES (1, 3, " +
      N(kNextWeek) + ", " + late + ", 3, '" + k80 + "', '" + k300 + "'), (2, 4, " + N(kThisWeek) +
      ", " + early + ", 0, 'NEGATIVE_VACANCY', '')");
  // The error text is cut at 75 characters while the message keeps all 300. An empty message
  // counts as no detail here, unlike in the enrolment list, where '' stays an empty detail.
  EXPECT_EQ(
      Texts(LoadVacanciesErrors(Gateway())),
      (std::vector<std::string>{
          "17/12/25 1:00:00am|" + DayNoToText(kNextWeek) + "|NTH - VAC|3|" + k80.substr(0, 75) +
              " / " + k300,
          "16/12/25 1:00:00am|" + DayNoToText(kThisWeek) + "|STH - LDC|0|NEGATIVE_VACANCY / -",
      }));

  // IS cases and payment types named only with the job list's lists.
  const std::string claimTimes[] = {LongTimeToText(DayNoToLongTime(kSunday - 9) + 3600),
                                    LongTimeToText(DayNoToLongTime(kSunday - 2) + 7200)};
  // Null lists are accepted: the rows load all the same, and the cells for case and payment type
  // stay empty.
  EXPECT_EQ(
      Texts(LoadISClaimErrors(Gateway(), nullptr, nullptr)),
      (std::vector<std::string>{
          claimTimes[0] + "|" + DayNoToText(kSunday - 14) +
              "|NTH - LDC|||5|CASE_CLAIM_NOT_UNIQUE / A claim for the week exists.",
          claimTimes[1] + "|" + DayNoToText(kSunday - 7) + "|NTH - LDC|||6|CLAIM_TOO_LATE / -",
      }));
  Run("UPDATE ISCases SET ISCaseId = 'IS-0002-ABCDEFGHIJKL' WHERE ISCaseDBID = 2");
  Run("UPDATE ISPaymentTypes SET ISPaymentType = 'Immediate time limited support payment' WHERE "
      "ISPaymentTypeID = 2");
  // Loaded after the updates so that they hold the long names, which the rows then cut to 15
  // characters for the case and 30 for the payment type. The second error has payment type 0, so
  // its cell stays empty even with the list.
  const std::unique_ptr<TIDNameList> cases = LoadISCases(Gateway());
  const std::unique_ptr<TIDNameList> types = LoadISPaymentTypes(Gateway());
  const TListRows named = LoadISClaimErrors(Gateway(), cases.get(), types.get());
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0].Cells[3], "IS-0002-ABCDEFG");
  EXPECT_EQ(named[0].Cells[4], "Immediate time limited support");
  EXPECT_EQ(named[1].Cells[3], "IS-0002-ABCDEFG");
  EXPECT_EQ(named[1].Cells[4], "");

  Run("INSERT INTO UpdatePersonnelErrors (LocationID, CareType, PersonID, DoE, CCMSLT, "
      "ReturnCode, ReturnError, ReturnMessage) VALUES (1, 4, 7, " +
      N(kMonday) + ", " + late + ", 2, 'PERSON_UNKNOWN', 'No such person.'), (1, 4, 0, " +
      N(kMonday) + ", " + early + ", 2, 'NO_PERSON', NULL)");
  const std::string personnel = "17/12/25 1:00:00am|NTH - LDC|" + DayNoToText(kMonday) + "|";
  const std::string unnamed =
      "16/12/25 1:00:00am|NTH - LDC|" + DayNoToText(kMonday) + "||2|NO_PERSON / -";
  // Person 0 has no name with or without the list, so its row is the same in both checks; only
  // person 7 gains one.
  EXPECT_EQ(Texts(LoadPersonnelErrors(Gateway(), nullptr)),
            (std::vector<std::string>{personnel + "|2|PERSON_UNKNOWN / No such person.", unnamed}));
  TIntegerList personIDs;
  personIDs.Add(7);
  const std::unique_ptr<TShortStringList> persons = LoadPersonnelNames(Gateway(), personIDs);
  EXPECT_EQ(Texts(LoadPersonnelErrors(Gateway(), persons.get())),
            (std::vector<std::string>{personnel + "Jo Smith|2|PERSON_UNKNOWN / No such person.",
                                      unnamed}));
}

TEST_F(CCMSErrorLoadersTest, MessagesInReceivedThenIdOrderWithUnknownCodesUnspecified) {
  Run("INSERT INTO CCMSMessages (MessageId, LocationID, CareType, Updated, SourceType, SourceId, "
      "MessageType, DateGenerated, DateOfEffect, Comments, Actioned) VALUES "
      "('M9', 1, 4, '2025-12-16 11:00:00', 2, 'EN000000001', 1, " +
      N(kMonday) + ", " + N(kMonday + 7) +
      ", 'Enrolment confirmed.', False), "
      "('M10', 1, 4, '2025-12-16 11:00:00', 9, '', 99, " +
      N(kMonday) +
      ", 0, NULL, True), "
      "('M2', 2, 4, '2025-12-15 07:00:00', 4, 'PA7', 3, " +
      N(kMonday - 1) + ", " + N(kMonday) + ", '" + k300 + "', False)");
  // Ids are compared as text, so at equal times M10 comes before M9. A date of effect of 0 leaves
  // its cell empty, comments are cut at 253 characters, and an actioned message becomes a checked
  // row.
  EXPECT_EQ(
      Texts(LoadCCMSMessages(Gateway())),
      (std::vector<std::string>{
          "M2|15/12/25 7:00:00am|STH - LDC|Payment|PA7|Action required|" +
              DayNoToText(kMonday - 1) + "|" + DayNoToText(kMonday) + " / " + k300.substr(0, 253),
          "M10|16/12/25 11:00:00am|NTH - LDC|<unspecified>||<unspecified>|" + DayNoToText(kMonday) +
              "| / - [x]",
          "M9|16/12/25 11:00:00am|NTH - LDC|Enrolment|EN000000001|Information|" +
              DayNoToText(kMonday) + "|" + DayNoToText(kMonday + 7) + " / Enrolment confirmed.",
      }));
}

}  // namespace
}  // namespace qb::test
