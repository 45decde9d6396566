/*
 * Loads attendance records from a live test server into the details form and compares the list
 * with the text expected for each column. The fixture writes two records and two versions of the
 * first, chosen so that nulls, zeros, unknown codes and over-long text each meet their rule.
 * LoadRecord takes a record number and a version time, where 0 asks for the record alone; a
 * version found at that time adds its columns below the record's. Items then reads the list back
 * as a map and as an ordered list of captions. The last test checks VariantToText by itself,
 * without server or form.
 */
#include "sessions/ui/attendance_details_form.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <map>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/data_server.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

const int32_t kDetailsWeekEnd = EncodeDayNo(2024, 3, 10);
// The versions' times: 12 March 2024 at 2:07:09 pm and one second later.
const TDateTime kVersionUpdated = EncodeDate(2024, 3, 12) + EncodeTime(14, 7, 9, 0);
// The two lengths sit on either side of the list's limit: 50 characters are shown in place, 51 go
// to the memo. The parentheses matter, since braces would make a two-character string.
const std::string kText50(50, 'x');
const std::string kText51 = std::string(51, 'y');

// Record 501: a child without names at a site without an abbreviation, a
// status the service does not list, no creating person, a cancelling one,
// no recovery plan, a 51-character attendance id and a 50-character
// reason. Record 502: a named child, with Nulls in the columns that have
// rules. Two versions of 501 a second apart.
class AttendanceDetailsFormTest : public test::LiveServerTest {
 protected:
  // Zero and Null are both used because they read differently: a person id of 0 gives "n/a" and a
  // Null one "-". The version's Updated column holds text, while its other times are long times,
  // where adding 1 means one second.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    Server()
        .Services()
        .Open(test::kLiveService)
        ->Db()
        .ExecScript(Format(
            "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, "
            "'North', 'NTH', 1), (2, 'South', '', 2);"
            "INSERT INTO AuthorisedPersons VALUES (3, 'Kim', 'Ng');"
            "INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'Lee');"
            "INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (10, 1, Null, "
            "Null), (11, 1, 'Maximilianalouise', 'Featherstonehaugh-Smythe');"
            "INSERT INTO AttendanceRecords (RecordNo, ChildID, LocationID, CareType, WeekEnd, "
            "TotalFee, ChargedStandardHours, IncreaseEntitlementReason, SessCount, "
            "AttendanceStatus, FaCSIAAttendanceId, Cancelled, CreateAuthPersonID, "
            "CancelAuthPersonID, RecoveryPlanDate) VALUES (501, 10, 2, 4, %d, 1234.5, 12.25, "
            "'%s', 3, 9, '%s', -1, 0, 3, 0), (502, 11, 1, 7, %d, Null, Null, Null, Null, 3, "
            "Null, 0, Null, 0, %d);"
            "INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, "
            "CCBTotalFeeReduction, CCBTotalHours, CCBPercentage, CCBIneligible, CCBRecovery, "
            "ServiceExemptID, CancellationReceived, CentrelinkProcessedLT) VALUES (501, "
            "'2024-03-12 14:07:09', 3, 88.25, 7.5, 42.5, 0, 7, 99, 0, %d), (501, '2024-03-12 "
            "14:07:10', 4, 1, 1, 0.000012345, 1, 2, 1, %d, 0);",
            kDetailsWeekEnd, kText50, kText51, kDetailsWeekEnd, kDetailsWeekEnd + 30,
            DateTimeToLongTime(kVersionUpdated), DateTimeToLongTime(kVersionUpdated) + 1));
  }

  // How many columns the server's table has.
  size_t Columns(const std::string& table) {
    // The count comes from the table's own schema, so a column added later does not break the
    // expected sizes. The service is held in a local for as long as the statement uses its
    // database.
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s =
        service->Db().Prepare("SELECT Count(*) FROM pragma_table_info('" + table + "')");
    return s.Step() ? static_cast<size_t>(s.Int(0)) : 0;
  }
  // The list as caption -> value, and the captions in order.
  std::map<std::string, std::string> Items(TAttendanceDetailsForm& form) {
    // Record and version share captions such as RecordNo and AttendanceStatus. In the map the
    // later row, the version's, replaces the earlier one, while captions_ keeps both in list
    // order.
    std::map<std::string, std::string> items;
    captions_.clear();
    for (int i = 0; i < form.lvwAttDetails->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = form.lvwAttDetails->topLevelItem(i);
      items[item->text(0).toStdString()] = item->text(1).toStdString();
      captions_.push_back(item->text(0).toStdString());
    }
    return items;
  }

  std::vector<std::string> captions_;
};

// One form is loaded three times, which also shows that each load replaces the list. The captions
// for looked-up ids drop the "ID", so ChildID appears as Child.
TEST_F(AttendanceDetailsFormTest, ARecordThroughTheCaptionAndValueRules) {
  TAttendanceDetailsForm form(Gateway());
  form.LoadRecord(501, 0);
  std::map<std::string, std::string> items = Items(form);
  const size_t recordColumns = Columns("AttendanceRecords");
  EXPECT_EQ(captions_.size(), recordColumns) << "every column of the record, and no version";
  EXPECT_EQ(captions_.front(), "RecordNo");
  const std::map<std::string, std::string> expected = {
      {"RecordNo", "501"},
      {"Child", "(no last name), (no first name)"},
      {"Location", "n/a"},
      {"CareType", "LDC"},
      {"WeekEnd", "10/03/2024"},
      {"TotalFee", "$1,234.50"},
      {"ChargedStandardHours", "12.25"},
      {"IncreaseEntitlementReason", kText50},
      {"SessCount", "3"},
      {"AttendanceStatus", "<unspecified>"},
      {"FaCSIAAttendanceId", "(see details below)"},
      {"Cancelled", "True"},
      {"CreateAuthPerson", "n/a"},
      {"CancelAuthPerson", "Kim Ng"},
      {"RecoveryPlanDate", "-"},
      {"NominatedHours", "-"},
  };
  for (const auto& [caption, value] : expected) {
    // A caption missing from the list gives an empty string here and so fails the comparison.
    EXPECT_EQ(items[caption], value) << caption;
  }
  // Text too long for the list is written in full to the memo, after its caption.
  EXPECT_EQ(form.mmoCalcDetail->toPlainText().toStdString(), "FaCSIAAttendanceId: " + kText51);

  form.LoadRecord(502, 0);
  items = Items(form);
  EXPECT_EQ(captions_.size(), recordColumns) << "the list is refilled";
  // The names are cut separately: the last name from 24 to 23 characters and the first from 17 to
  // 15, which with the comma and space makes 40.
  EXPECT_EQ(items["Child"], "Featherstonehaugh-Smyth, Maximilianaloui");
  EXPECT_EQ(items["Location"], "NTH");
  EXPECT_EQ(items["CareType"], "UNK");
  EXPECT_EQ(items["AttendanceStatus"], "Processed");
  EXPECT_EQ(items["CreateAuthPerson"], "-") << "a Null id has nothing to look up";
  // A day number other than 0 is shown as a date; record 501 has 0 here and shows "-".
  EXPECT_EQ(items["RecoveryPlanDate"], DayNoToText(kDetailsWeekEnd + 30));

  form.LoadRecord(999, DateTimeToLongTime(kVersionUpdated));
  EXPECT_EQ(form.lvwAttDetails->topLevelItemCount(), 0) << "no record and a version of none";
}

// A version is found by its exact time. The two stored versions are one second apart, so a coarser
// match would mix them up.
TEST_F(AttendanceDetailsFormTest, TheVersionFoundByItsUpdatedTime) {
  TAttendanceDetailsForm form(Gateway());
  form.LoadRecord(501, DateTimeToLongTime(kVersionUpdated));
  std::map<std::string, std::string> items = Items(form);
  const size_t recordColumns = Columns("AttendanceRecords");
  ASSERT_EQ(captions_.size(), recordColumns + Columns("AttendanceHistory"));
  // Indexes start at 0, so the version's first caption comes directly after the last of the
  // record's.
  EXPECT_EQ(captions_[recordColumns], "RecordNo");
  EXPECT_EQ(captions_[recordColumns + 1], "Updated");
  const std::map<std::string, std::string> expected = {
      {"Updated", "12/03/24 2:07:09pm"},
      {"AttendanceStatus", "Processed"},  // the version's, listed after the record's
      {"CCBTotalFeeReduction", "$88.25"},
      {"CCBTotalHours", "7.5"},
      {"CCBPercentage", "42.5%"},
      {"CCBIneligible", "False"},
      {"CCBRecovery", "ERROR: NOT FOUND"},
      {"ServiceExemptID", "<unspecified>"},
      {"CancellationReceived", "n/a"},
      {"CentrelinkProcessedLT", "12/03/24 2:07:09pm"},
      {"JFATotalHours", "-"},
  };
  for (const auto& [caption, value] : expected) {
    EXPECT_EQ(items[caption], value) << caption;
  }

  form.LoadRecord(501, DateTimeToLongTime(kVersionUpdated) + 1);
  items = Items(form);
  ASSERT_EQ(captions_.size(), recordColumns + Columns("AttendanceHistory"));
  // The stored number is taken as a percentage already and not multiplied by 100. Very small
  // values switch to exponent form.
  EXPECT_EQ(items["CCBPercentage"], "1.2345E-05%");
  EXPECT_EQ(items["CCBRecovery"], "Recovered from customer");
  EXPECT_EQ(items["ServiceExemptID"], "Absence exemption");
  EXPECT_EQ(items["CancellationReceived"], "12/03/24 2:07:10pm");
  EXPECT_EQ(items["CentrelinkProcessedLT"], "n/a");

  // Two seconds later matches neither version and does not fall back to the earlier one, so just
  // the record's rows remain.
  form.LoadRecord(501, DateTimeToLongTime(kVersionUpdated) + 2);
  EXPECT_EQ(static_cast<size_t>(form.lvwAttDetails->topLevelItemCount()), recordColumns)
      << "no version at that time";
}

// A date without a time of day prints a four-digit year; with a time it prints two digits and a
// 12-hour clock. Negative currency goes in parentheses.
TEST(VariantToText, EachVariantType) {
  struct Case {
    Variant value;
    const char* text;
  };
  const Case cases[] = {
      {Variant::Null(), "-"},
      {Variant(int32_t{-42}), "-42"},
      {Variant(2.5), "2.5"},
      {Variant(1e20), "1E20"},
      {Variant(Currency::FromDouble(1234.5)), "$1,234.50"},
      {Variant(Currency::FromDouble(-3.25)), "($3.25)"},
      {Variant::Date(EncodeDate(2024, 3, 12)), "12/03/2024"},
      {Variant::Date(kVersionUpdated), "12/03/24 2:07:09pm"},
      {Variant::Date(EncodeDate(2024, 3, 12) + EncodeTime(9, 5, 0, 0)), "12/03/24 9:05:00am"},
      {Variant("text"), "text"},
      {Variant(true), "True"},
      {Variant(false), "False"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VariantToText(c.value), c.text);
  }
  // An empty Variant is not the same as Null: Null prints "-", while the empty one throws. The
  // message carries the type number.
  const std::pair<Variant, const char*> unhandled[] = {
      {Variant(), "Unhandled VType(0)"},
      {Variant(int64_t{5}), "Unhandled VType(20)"},
      {Variant(Bytes{1, 2}), "Unhandled VType(8209)"},
  };
  for (const auto& [value, message] : unhandled) {
    try {
      VariantToText(value);
      // Reached only if nothing was thrown, so a type that gains a text form makes the test fail
      // here.
      ADD_FAILURE() << message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

}  // namespace
}  // namespace qb
