/*
 * Exercises the parts of the data server directly, without the gateway. The tests that need
 * storage build it in a temporary folder of their own, so no state passes from one to another.
 * Those on a service create it in a ServiceStore and open it from there, then write rows and read
 * back what the part under test made of them. The migration tests close the store and open the
 * same folder again, because opening is what brings a file up to date. The session test depends on
 * real time passing.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/day_numbers.h"
#include "dataserver/attendance_versions.h"
#include "dataserver/backup_runner.h"
#include "dataserver/lockouts.h"
#include "dataserver/package_store.h"
#include "dataserver/payload.h"
#include "dataserver/service_store.h"
#include "dataserver/session_rules.h"
#include "dataserver/session_table.h"
#include "dataserver/user_store.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/rtl/date_time.h"
#include "support/zlib_reference.h"

namespace qb {
namespace {

using test::ZlibUnpackPayload;

// Sends a query result through the packed form and back, unpacking it with the tests' own zlib
// helper, then checks the JSON form of the same result. Types are checked as well as values, since
// a column that came back as plain text could still look right.
TEST(Payload, RecordsetSurvivesTheWireForm) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  store.CreateService("PAYLD", "Payload");
  auto db = store.Open("PAYLD");
  // The date literal is read month first, so this is noon on 5 March. The amount needs a third
  // decimal and the text needs escaping in XML.
  db->Execute(
      "INSERT INTO Payments (ParentID, EntryDT, Amount, Details) VALUES "
      "(7, #3/5/2015 12:00:00#, 10.005, 'Ünïcode & <xml>')");
  db->Execute("INSERT INTO Payments (ParentID, EntryDT, Amount) VALUES (8, Null, Null)");
  // Exists is a computed column with no declared type, and must still arrive as a Boolean. No
  // child has been added, so it is false.
  QueryResult result = db->Select(
      "SELECT ParentID, EntryDT, Amount, Details, Exists (SELECT * FROM Child) AS HasChild FROM "
      "Payments ORDER BY ParentID");
  std::unique_ptr<Recordset> rs = LoadRecordset(ZlibUnpackPayload(RecordsetPayload(result)));
  ASSERT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(rs->Fields()["ParentID"].AsInteger(), 7);
  EXPECT_EQ(rs->Fields()["ParentID"].Type(), DataType::Integer);
  EXPECT_EQ(rs->Fields()["EntryDT"].Type(), DataType::Date);
  EXPECT_DOUBLE_EQ(rs->Fields()["EntryDT"].AsDateTime(), EncodeDate(2015, 3, 5) + 0.5);
  EXPECT_EQ(rs->Fields()["Amount"].Type(), DataType::Currency);
  // Raw currency counts ten-thousandths: 10.005 is 100050. Rounding to cents on the way would give
  // 100100 or 100000.
  EXPECT_EQ(rs->Fields()["Amount"].AsCurrency(), Currency::FromRaw(100050));
  EXPECT_EQ(rs->Fields()["Details"].AsString(), "Ünïcode & <xml>");
  EXPECT_EQ(rs->Fields()["HasChild"].Type(), DataType::Boolean);
  EXPECT_FALSE(rs->Fields()["HasChild"].AsBoolean());
  // The second row shows that Null stays Null and does not turn into a zero date or amount.
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields()["EntryDT"].IsNull());
  EXPECT_TRUE(rs->Fields()["Amount"].IsNull());

  std::string json = RecordsetJson(result);
  EXPECT_NE(json.find("{\"FieldName\":\"EntryDT\",\"VarType\":7"), std::string::npos) << json;
  // In JSON a date is its day number, with noon as .5, and a currency is quoted text with four
  // decimals, which keeps it out of floating point in the reader.
  EXPECT_NE(json.find("[7,42068.500000,\"10.0050\",\"Ünïcode & <xml>\",false]"), std::string::npos)
      << json;
}

// A version carries its week's charges as the engine stored them, their
// CCB hours (not the hours charged) and the CCB percentage of its latest
// charge; saving
// one at the same time again replaces it; a missing record gets none.
TEST(AttendanceVersions, SumTheRecordsWeeklyChargesUnderTheirKey) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  store.CreateService("VERSN", "Versions");
  auto service = store.Open("VERSN");
  SqliteDb& db = service->Db();
  // Record 1 has two charges: CCB 40.5 + 12 = 52.5, CCB hours 10 + 2.5 = 12.5 against 20 hours
  // charged, and 85 as the later charge's percentage. The 99s belong to record 2 and would show up
  // if charges were summed across records. The side tables refer to charges by row number, so the
  // order of the inserted rows matters.
  db.ExecScript(
      "INSERT INTO AttendanceRecords (RecordNo, ChildID, AttendanceStatus) VALUES (1, 10, 3), "
      "(2, 11, 3), (4, 12, 3);"
      "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, CCB, JFA, CCR, ChgStdHrs) VALUES (1, 1, "
      "40.5, 0, 2.25, 14), (1, 1, 12, 3, 0, 6), (2, 1, 99, 99, 99, 99);"
      "INSERT INTO WeeklyChargeCCBPct (ChargeRowID, CCBPct) VALUES (1, 50), (2, 85);"
      "INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) VALUES (1, 10), (2, 2.5);");
  const int32_t updated = DayNoToLongTime(EncodeDayNo(2024, 3, 12)) + 14 * 3600 + 7 * 60 + 9;
  AddAttendanceVersion(db, {1, updated, 1, 0, 0});
  // Same record and time as the line before, so only this one remains, with status 3. The next is
  // one second later and makes a row of its own.
  AddAttendanceVersion(db, {1, updated, 3, 0, updated});
  AddAttendanceVersion(db, {1, updated + 1, 4, updated + 1, 0});
  AddAttendanceVersion(db, {3, updated, 3, 0, 0});  // no such record
  AddAttendanceVersion(db, {4, updated, 3, 0, 0});  // a week without charges
  // Joining text with a Null gives Null in SQLite, so without IFNULL the whole line for record 4
  // would be lost.
  SqliteStatement s = db.Prepare(
      "SELECT RecordNo || '|' || Updated || '|' || AttendanceStatus || '|' || "
      "CCBTotalFeeReduction || '|' || JFATotalEntitlement || '|' || CCRTotalFeeReduction || '|' "
      "|| CCBTotalHours || '|' || CancellationReceived || '|' || CentrelinkProcessedLT || '|' || "
      "IFNULL(CCBPercentage, 'Null') FROM AttendanceHistory ORDER BY RecordNo, Updated");
  std::vector<std::string> rows;
  while (s.Step()) {
    rows.push_back(s.Text(0));
  }
  const std::string lt = std::to_string(updated);
  const std::string next = std::to_string(updated + 1);
  // Record 3 does not exist and has no line. Record 4 has one with zero sums but a Null
  // percentage, since there is no charge to take it from.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "1|2024-03-12 14:07:09|3|52.5|3|2.25|12.5|0|" + lt + "|85.0",
                      "1|2024-03-12 14:07:10|4|52.5|3|2.25|12.5|" + next + "|0|85.0",
                      "4|2024-03-12 14:07:09|3|0|0|0|0.0|0|0|Null",
                  }));
}

// User names compare without regard to case, passwords exactly. An unknown user fails to verify
// like a wrong password, but giving one services is an error.
TEST(Users, PasswordsAreHashedAndVerified) {
  QTemporaryDir dir;
  UserStore users(dir.path().toStdString());
  users.SetIterations(1000);
  users.SetPassword("anna", "correct horse");
  EXPECT_TRUE(users.Verify("ANNA", "correct horse"));
  EXPECT_FALSE(users.Verify("anna", "Correct horse"));
  EXPECT_FALSE(users.Verify("bob", "correct horse"));
  EXPECT_THROW(users.SetPassword("anna", ""), Exception);
  // Setting a password again replaces the old one, which must stop working at once.
  users.SetPassword("anna", "new one");
  EXPECT_FALSE(users.Verify("anna", "correct horse"));
  EXPECT_TRUE(users.Verify("anna", "new one"));

  // Service identifiers are kept in capitals, whatever case they were given in.
  users.SetServices("anna", {"abcde", "FGHIJ"});
  EXPECT_EQ(users.Services("anna"), (std::vector<std::string>{"ABCDE", "FGHIJ"}));
  EXPECT_TRUE(users.MayOpen("anna", "ABCDE"));
  EXPECT_FALSE(users.MayOpen("anna", "KLMNO"));
  EXPECT_THROW(users.SetServices("nobody", {"ABCDE"}), Exception);
  EXPECT_FALSE(users.IsKeyUser("anna"));
  users.SetKeyUser("anna", true);
  EXPECT_TRUE(users.IsKeyUser("anna"));

  // Nothing of the password is kept in the clear.
  std::ifstream file((dir.path() + "/users.db").toStdString(), std::ios::binary);
  // The file is read as raw bytes, so the current password would be found wherever in it the text
  // stood.
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("new one"), std::string::npos);
}

TEST(Sessions, OnePerUserUntilClosedOrIdle) {
  // An idle limit of one second keeps the wait further down short.
  SessionTable sessions(std::chrono::seconds(1));
  int32_t first = sessions.Open("anna");
  EXPECT_GT(first, 0);
  // A second session for the same user is refused with 0, not with an exception, and the case of
  // the name makes no difference.
  EXPECT_EQ(sessions.Open("ANNA"), 0);
  int32_t other = sessions.Open("bob");
  EXPECT_GT(other, 0);
  EXPECT_NE(other, first);
  EXPECT_EQ(sessions.UserOf(first), "anna");
  sessions.Close(first);
  // Written out as try and catch because the message matters too: it has to point the user to
  // "Login As".
  try {
    sessions.UserOf(first);
    FAIL() << "closed session accepted";
  } catch (const ESessionEnded& e) {
    EXPECT_NE(std::string(e.what()).find("Login As"), std::string::npos);
  }
  EXPECT_GT(sessions.Open("anna"), 0);
  // Longer than the idle limit, with more than a second to spare. Both bob's session and anna's
  // reopened one run out here, which is why the count ends at 0 though neither was closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_THROW(sessions.UserOf(other), ESessionEnded);
  EXPECT_EQ(sessions.Count(), 0u);
}

TEST(Backups, CopyTheServiceAndReportTheOutcome) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  store.CreateService("BACKU", "Backed up");
  store.Open("BACKU")->Execute("INSERT INTO Parents (ParentID, FamilyName) VALUES (3, 'Kept')");
  BackupRunner runner(store);
  // Asking about a service that was never backed up is allowed and reports nothing in progress.
  EXPECT_FALSE(runner.Status("BACKU").inProgress);
  ASSERT_TRUE(runner.Start("BACKU"));
  // The outcome is read only after this wait, as the copy may still be running when Start returns.
  runner.Wait();
  BackupStatus status = runner.Status("BACKU");
  EXPECT_FALSE(status.inProgress);
  EXPECT_TRUE(status.finishedOk) << status.errorMessage;
  // Opening the copy as a database by itself shows that it is complete and readable, not just that
  // a file was made.
  SqliteDb copy(status.file, false);
  SqliteStatement read = copy.Prepare("SELECT FamilyName FROM Parents WHERE ParentID = 3");
  ASSERT_TRUE(read.Step());
  EXPECT_EQ(read.Text(0), "Kept");
  EXPECT_THROW(runner.Start("NOSUC"), Exception);

  // A backups folder that cannot be written to fails and says why.
  std::filesystem::remove_all((dir.path() + "/backups").toStdString());
  // A plain file takes the folder's place, so no backup can be created under it. This has to come
  // after the first copy was read, because removing the folder deletes that copy.
  std::ofstream((dir.path() + "/backups").toStdString()) << "not a folder";
  // Here the failure comes out of Start itself, and any standard exception will do.
  EXPECT_THROW(runner.Start("BACKU"), std::exception);
}

// 2049 bytes are two full chunks and one byte over, so the test covers the short last chunk and
// the first index past the end.
TEST(Packages, ServedInChunksOf1024Bytes) {
  QTemporaryDir dir;
  PackageStore packages(dir.path().toStdString());
  EXPECT_TRUE(packages.Details().version.empty());
  std::string content;
  for (int i = 0; i < 2049; ++i) {
    // Steps of 7 wrap round through all 256 byte values, zero included, so content handled as text
    // would not survive.
    content += static_cast<char>(i * 7);
  }
  std::string source = (dir.path() + "/pkg.bin").toStdString();
  // The unnamed stream closes at the end of the statement, so the file is fully written before it
  // is published.
  std::ofstream(source, std::ios::binary) << content;
  packages.Publish(source, "6.7.0.1");
  EXPECT_EQ(packages.Details().version, "6.7.0.1");
  EXPECT_EQ(packages.Details().size, 2049);
  std::string joined;
  for (int chunk = 0; chunk < 3; ++chunk) {
    auto data = packages.Chunk(chunk, "6.7.0.1");
    ASSERT_TRUE(data.has_value());
    joined += *data;
  }
  EXPECT_EQ(joined, content);
  EXPECT_EQ(packages.Chunk(2, "6.7.0.1")->size(), 1u);
  // Running past the end gives no data, which tells the reader to stop, while asking for a version
  // other than the published one is an error.
  EXPECT_FALSE(packages.Chunk(3, "6.7.0.1").has_value());
  EXPECT_THROW(packages.Chunk(0, "6.6.0.0"), Exception);
}

TEST(Lockouts, NamesCompareAsTheClientComparesThem) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  store.CreateService("LOCKS", "Locks");
  auto service = store.Open("LOCKS");
  // Ben's row names the same button under another context, so it must lock neither him nor anna
  // out of it in the main menu.
  service->Execute(
      "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnSessions'), ('anna', 'Customers', 'pgSummary'), ('anna', 'CustomerDisableTabs', "
      "'pgChildren'), ('ben', 'MenuBar', 'btnSessions')");
  SqliteDb& db = service->Db();
  struct Case {
    const char* user;
    const char* context;
    const char* action;
    bool locked;
  };
  // In the main menu both the user and the action match in any case.
  const Case menu[] = {{"anna", "MainMenu", "btnSessions", true},
                       {"ANNA", "MainMenu", "BTNSESSIONS", true},
                       {"anna", "MainMenu", "btnBookings", false},
                       {"ben", "MainMenu", "btnSessions", false},
                       {"anna", "MenuBar", "btnSessions", false}};
  for (const Case& c : menu) {
    EXPECT_EQ(IsLockedOut(db, c.user, c.context, c.action), c.locked)
        << c.user << " " << c.context << " " << c.action;
  }
  // The context is left blank because the customer sheet check is not given one: it finds
  // pgSummary under Customers and pgChildren under CustomerDisableTabs. The latter matches only in
  // its exact case, unlike the menu.
  const Case sheets[] = {{"anna", "", "pgSummary", true},
                         {"anna", "", "pgChildren", true},
                         {"anna", "", "PGCHILDREN", false},
                         {"anna", "", "pgContacts", false},
                         {"ben", "", "pgSummary", false}};
  for (const Case& c : sheets) {
    EXPECT_EQ(IsCustomerSheetLockedOut(db, c.user, c.action), c.locked)
        << c.user << " " << c.action;
  }
}

TEST(SeedMigration, AnOlderServiceFileIsBroughtUpToDateAtOpen) {
  QTemporaryDir dir;
  {
    ServiceStore store(dir.path().toStdString());
    store.CreateService("OLDER", "Older");
    auto service = store.Open("OLDER");
    // Makes a current file look old: former status names, no triggers and no recorded seed
    // version. It goes through Db() because the service's own Execute takes one statement at a
    // time and refuses ServerSettings.
    service->Db().ExecScript(
        "UPDATE AttendanceStatuses SET AttendanceStatus = 'Rejected' WHERE AttStatusID = 3;"
        "DELETE FROM EnrolmentStatuses; INSERT INTO EnrolmentStatuses VALUES (0, 'New'), (6, "
        "'Rejected');"
        "DROP TRIGGER SessionTypeKeepsBookings; DROP TRIGGER SessionTypeTakesItsRows;"
        "DELETE FROM ServerSettings WHERE SettingName = 'SeedVersion';");
  }
  ServiceStore store(dir.path().toStdString());
  auto service = store.Open("OLDER");
  QueryResult statuses =
      service->Select("SELECT StatusNo, Status FROM EnrolmentStatuses ORDER BY 1");
  std::string all;
  for (const auto& row : statuses.rows) {
    all += std::to_string(std::get<int64_t>(row[0])) + " " + std::get<std::string>(row[1]) + ";";
  }
  // Status 0 has its present name, the missing ones are added, and number 6, which is no longer in
  // the list, is gone.
  EXPECT_EQ(all, "0 Not Submitted;1 Submitted;2 Active;3 Suspended;4 Exited;5 Cancelled;");
  EXPECT_EQ(
      std::get<std::string>(
          service->Select("SELECT AttendanceStatus FROM AttendanceStatuses WHERE AttStatusID = 3")
              .rows[0][0]),
      "Processed");
  service->Execute("INSERT INTO SessionTypes (SessTypeID) VALUES (1)");
  // The booking uses session type 1, which gives the restored trigger a reason to refuse the
  // delete.
  service->Execute("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID) VALUES (45000, 1, 1)");
  EXPECT_THROW(service->Execute("DELETE FROM SessionTypes WHERE SessTypeID = 1"), EDataServerError)
      << "the triggers are back";
}

// Weekly charges made while ChgStdHrs held the CCB hours: those move beside
// the charge (reversals included), each record's current charge takes the
// record's charged hours, and the record's rows still add up to both.
// Opening the file again moves nothing twice.
TEST(SeedMigration, OlderWeeklyChargesKeepTheirCCBHoursBesideTheCharge) {
  QTemporaryDir dir;
  {
    ServiceStore store(dir.path().toStdString());
    store.CreateService("OLDER", "Older");
    auto service = store.Open("OLDER");
    // Recreates a file at seed version 22, before the table for CCB hours existed. Record 1 has a
    // charge, its reversal and a new charge; record 2 has a charge with no CCB hours but 8 hours
    // charged.
    service->Db().ExecScript(
        "DROP TABLE WeeklyChargeCCBHours;"
        "INSERT INTO AttendanceRecords (RecordNo, ChildID, AttendanceStatus, "
        "ChargedStandardHours) VALUES (1, 10, 0, 24), (2, 11, 0, 8);"
        "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, ChgStdHrs) VALUES (1, 1, 20), (1, 2, "
        "-20), (1, 1, 18), (2, 1, 0);"
        "UPDATE ServerSettings SET SettingValue = '22' WHERE SettingName = 'SeedVersion';");
  }
  // Each line is charge type, charged hours, CCB hours. Record 1 adds up to 20 - 20 + 24 = 24
  // charged and 20 - 20 + 18 = 18 CCB hours, so only its current charge takes the new figure.
  const std::vector<std::string> moved = {"1 20.0 20.0", "2 -20.0 -20.0", "1 24.0 18.0",
                                          "1 8.0 0.0"};
  for (const char* setUp : {"", "DELETE FROM ServerSettings WHERE SettingName = 'SeedVersion';"}) {
    ServiceStore store(dir.path().toStdString());
    auto service = store.Open("OLDER");
    // The left join keeps a charge that has no CCB hours row and shows it as "-", where an inner
    // join would silently drop it.
    SqliteStatement s = service->Db().Prepare(
        "SELECT W.ChargeType || ' ' || W.ChgStdHrs || ' ' || IFNULL(H.CCBHrs, '-') FROM "
        "WeeklyCharges AS W LEFT JOIN WeeklyChargeCCBHours AS H ON H.ChargeRowID = W.rowid "
        "ORDER BY W.rowid");
    std::vector<std::string> rows;
    while (s.Step()) {
      rows.push_back(s.Text(0));
    }
    EXPECT_EQ(rows, moved) << (*setUp ? "every step again" : "the new step");
    service->Db().ExecScript(setUp);
  }
}

TEST(SessionRules, DayAndIdListsAsTheClientSendsThem) {
  struct Case {
    const char* text;
    const char* days;  // as range text; nullptr: refused
  };
  // Days come back sorted and merged: "45003, 45000..45002, 45001" becomes 45000..45003. Blanks
  // and a trailing comma are accepted; a reversed range, day 0 and trailing letters are not. The
  // range up to the largest 32-bit number must be refused, not expanded day by day.
  const Case cases[] = {{"", ""},
                        {"45000", "45000"},
                        {"45003, 45000..45002, 45001", "45000..45003"},
                        {" 45000 .. 45001 ", "45000..45001"},
                        {"45002..45000", nullptr},
                        {"abc", nullptr},
                        {"45000,", "45000"},
                        {"0", nullptr},
                        {"1..2147483647", nullptr},
                        {"45000..45001x", nullptr}};
  for (const Case& c : cases) {
    if (c.days) {
      EXPECT_EQ(RangeTextOf(ReadDayList(c.text)), c.days) << c.text;
    } else {
      EXPECT_THROW(ReadDayList(c.text), EDataServerError) << c.text;
    }
  }
  // Identifiers are sorted and freed of duplicates too, but ranges and negative numbers are
  // refused.
  EXPECT_EQ(ReadIdList("5, 3, 5"), (std::vector<int32_t>{3, 5}));
  EXPECT_THROW(ReadIdList("1..3"), EDataServerError);
  EXPECT_THROW(ReadIdList("-2"), EDataServerError);
}

}  // namespace
}  // namespace qb
