/*
 * Generates demo service data in throwaway directories and checks it with SQL, so that each page
 * or tool of the product finds the ordinary and awkward cases it has to show. Every test makes its
 * own temporary directory and ServiceStore, fills one or more services from a fixed seed, and only
 * then opens or queries them by id; no test relies on another. Most conditions are phrased as a
 * count of offending rows that must be 0, paired with a count that must be above 0 where an empty
 * table would satisfy the first. Data filled for the server clock's year changes with the date of
 * the run, so several checks use bands or guards instead of exact numbers.
 */
#include "dataserver/demo_data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "core/day_numbers.h"
#include "dataserver/account_merge.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/service_store.h"
#include "dataserver/user_store.h"
#include "platform/rtl/format.h"
#include "server/payloads.h"

namespace qb {
namespace {

// Reduces a service to one string, so that two fills can be compared with a single equality.
// Families and children enter row by row in key order; the bookings enter only as their count and
// a weighted sum, where session type 4 and child 10 add 4 * 7 + 10 = 38.
std::string Fingerprint(ServiceStore& store, const std::string& id) {
  auto db = store.Open(id);
  std::string all;
  // The ORDER BY on the first two queries is needed because SQL promises no row order without it,
  // and equal data could then give different strings.
  for (const char* sql :
       {"SELECT ParentID, FamilyName, FirstName, EmailAddresses FROM Parents ORDER BY ParentID",
        "SELECT ChildID, ParentID, FirstName, Birthdate FROM Child ORDER BY ChildID",
        "SELECT Count(*) AS N, Sum(SessTypeID * 7 + ChildID) AS S FROM Bookings"}) {
    QueryResult r = db->Select(sql);
    for (const auto& row : r.rows) {
      for (const auto& v : row) {
        // A cell that holds neither an integer nor a string adds no text, but still gets its
        // separator, so the later columns keep their places in the string.
        if (const auto* n = std::get_if<int64_t>(&v)) {
          all += std::to_string(*n);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
          all += *s;
        }
        // Without the separator the cells 1 and 23 would read the same as 12 and 3; with it they
        // give 1|23| and 12|3|.
        all += '|';
      }
    }
  }
  return all;
}

TEST(DemoData, SameSeedSameData) {
  // QTemporaryDir removes its directory when it is destroyed. Declared before the stores, it is
  // destroyed after them, so the database files are released before the directory goes.
  QTemporaryDir first, second;
  ServiceStore storeA(first.path().toStdString());
  ServiceStore storeB(second.path().toStdString());
  DemoSummary a, b;
  FillDemoService(storeA, "SEEDA", "A", 2024, 7, 12, a);
  FillDemoService(storeB, "SEEDA", "A", 2024, 7, 12, b);
  // SEEDB goes into the second store before SEEDA is read back from it, so the first comparison
  // also shows that filling another service leaves an existing one unchanged. The second
  // comparison shows that the seed matters: 7 against 8.
  FillDemoService(storeB, "SEEDB", "B", 2024, 8, 12, b);
  EXPECT_EQ(Fingerprint(storeA, "SEEDA"), Fingerprint(storeB, "SEEDA"));
  EXPECT_NE(Fingerprint(storeB, "SEEDA"), Fingerprint(storeB, "SEEDB"));
}

TEST(DemoData, PlaceScaleMultipliesWhatSessionsAndApprovalsTake) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary one, two;
  FillDemoService(store, "PLACA", "A", 2024, 7, 12, one);
  // Both services use seed 7 and the same size, so the place scale of 2 is what sets their totals
  // apart; the first call leaves the scale at its default.
  FillDemoService(store, "PLACB", "B", 2024, 7, 12, two, 2);
  const auto places = [&store](const char* id) {
    QueryResult r = store.Open(id)->Select(
        "SELECT (SELECT Sum(MaxAttend) FROM SessionTypes), (SELECT Sum(Places) FROM Funding)");
    // at() throws when the row or column is missing, and std::get throws when the cell is not an
    // integer, so a broken query ends the test instead of yielding a number.
    return std::pair{std::get<int64_t>(r.rows.at(0).at(0)), std::get<int64_t>(r.rows.at(0).at(1))};
  };
  const auto [sessionsA, fundingA] = places("PLACA");
  const auto [sessionsB, fundingB] = places("PLACB");
  // The absolute totals pin the unscaled data. With the doubling checks alone, two sums of 0 would
  // pass; here they come to 330 session places and 310 approved places.
  EXPECT_EQ(sessionsA, 165);
  EXPECT_EQ(fundingA, 155);
  EXPECT_EQ(sessionsB, 2 * sessionsA);
  EXPECT_EQ(fundingB, 2 * fundingA);
}

TEST(DemoData, RealisticVolumesForANewcomer) {
  QTemporaryDir first;
  // Builds the whole installation rather than one service: two services, a user who may open both,
  // and the bank file. The summary returned here is compared below with what is read back from the
  // directory.
  DemoSummary a = CreateDemoInstallation(first.path().toStdString(), 42);
  EXPECT_EQ(a.families, 120);
  // The bank file for the payments page's import: a header and ten payments.
  std::ifstream bpay(first.filePath(kDemoBPAYFile).toStdString());
  // Counting line feeds gives 1 header + 10 payments = 11 only if the last line is ended too. If
  // the file could not be opened, the iterator starts at its end and the count is 0.
  EXPECT_EQ(std::count(std::istreambuf_iterator<char>(bpay), {}, '\n'), 11);
  EXPECT_GE(a.children, 170);
  EXPECT_LE(a.children, 240);
  EXPECT_GT(a.sessions, 500);
  EXPECT_GT(a.bookings, 10000);
  EXPECT_GE(a.password.size(), 12u);

  // A new store over the same directory, so the checks rest on what was written to disk and not on
  // objects the installation still held.
  ServiceStore storeA(first.path().toStdString());
  EXPECT_EQ(storeA.ListServices().size(), 2u);

  UserStore users(first.path().toStdString());
  // The password in the summary has to be the one stored for the user, since whoever sets up the
  // demo signs in with it.
  EXPECT_TRUE(users.Verify(a.userName, a.password));
  // The vectors are compared element by element, so the order counts as well: RIVER before SUNNY.
  EXPECT_EQ(users.Services(a.userName), (std::vector<std::string>{"RIVER", "SUNNY"}));

  auto db = storeA.Open("SUNNY");
  // Every booking belongs to a session and a child of the service.
  QueryResult orphans = db->Select(
      "SELECT Count(*) AS N FROM Bookings WHERE Not Exists (SELECT * FROM Sessions WHERE "
      "Sessions.SessionDate = Bookings.SessionDate AND Sessions.SessTypeID = Bookings.SessTypeID) "
      "Or Not Exists (SELECT * FROM Child WHERE Child.ChildID = Bookings.ChildID)");
  EXPECT_EQ(std::get<int64_t>(orphans.rows[0][0]), 0);
  EXPECT_EQ(db->Select("SELECT * FROM Locations").rows.size(), 2u);
  EXPECT_GE(db->Select("SELECT * FROM PublicHolidays").rows.size(), 8u);
  EXPECT_EQ(db->Select("SELECT * FROM TermDates WHERE PeriodType='T'").rows.size(), 4u);
  EXPECT_GT(db->Select("SELECT * FROM Contacts").rows.size(), 120u);
  // A family's contacts are in an order of precedence: 1, 2, ... without gaps.
  QueryResult unordered = db->Select(
      "SELECT Count(*) AS N FROM Contacts WHERE Precedence Is Null Or Precedence < 1 Or "
      "Precedence > (SELECT Count(*) FROM Contacts AS C WHERE C.ParentID = Contacts.ParentID) Or "
      "Exists (SELECT * FROM Contacts AS C WHERE C.ParentID = Contacts.ParentID AND "
      "C.Precedence = Contacts.Precedence AND C.ContactID <> Contacts.ContactID)");
  // Numbers between 1 and the family's contact count, with no two alike, can only be 1 to n
  // without a gap. With three contacts, 1, 2, 4 fails because 4 exceeds 3, and 1, 2, 2 fails as a
  // duplicate.
  EXPECT_EQ(std::get<int64_t>(unordered.rows[0][0]), 0);

  // What the sessions page counts: booked is Status 1, never over a
  // session's maximum; a few days exactly full with children waiting.
  auto count = [&](const std::string& sql) {
    return std::get<int64_t>(db->Select(sql).rows[0][0]);
  };
  // Read once and reused, so that all the date conditions below split past from future at the same
  // day.
  const int32_t today = ServerDayNo();
  // From today on a booking can only be booked. The other statuses record attendance or absence,
  // which is known only for past sessions; today itself counts with the future.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Bookings WHERE Status <> 1 AND SessionDate >= " +
                  std::to_string(today)),
            0);
  // One row for each date and session type that has bookings; sessions without any do not appear.
  // Bookings of every status are counted, so an absent child still takes up a place when this is
  // compared with MaxAttend.
  const std::string perSession =
      "SELECT Bookings.SessionDate, Bookings.SessTypeID, Count(*) AS Booked, "
      "SessionTypes.MaxAttend FROM Bookings INNER JOIN SessionTypes ON SessionTypes.SessTypeID = "
      "Bookings.SessTypeID GROUP BY Bookings.SessionDate, Bookings.SessTypeID, "
      "SessionTypes.MaxAttend";
  EXPECT_EQ(count("SELECT Count(*) AS N FROM (" + perSession + ") AS S WHERE Booked > MaxAttend"),
            0);
  // True when the next 21 days run into another year. On 10 December, 21 days later is still 31
  // December and the check below applies; on 11 December it is 1 January and the check is skipped.
  const bool lateInYear = YearOfDayNo(today + 21) != YearOfDayNo(today);
  if (!lateInYear) {
    EXPECT_GE(count("SELECT Count(*) AS N FROM (" + perSession +
                    ") AS S WHERE Booked = MaxAttend AND Exists (SELECT * FROM WaitingList AS W "
                    "WHERE W.SessionDate = S.SessionDate AND W.SessTypeID = S.SessTypeID)"),
              2);
  }
  // A waiting child must be waiting for a session that exists on that date and of that type, or no
  // page listing sessions could show the entry.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM WaitingList AS W WHERE Not Exists (SELECT * FROM "
                  "Sessions WHERE Sessions.SessionDate = W.SessionDate AND Sessions.SessTypeID = "
                  "W.SessTypeID)"),
            0);
  // The calendar comes from the state's presets and every session lies in
  // a period that suits its care type.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM TermDates WHERE PeriodType = 'P'"), 4);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM TermDates WHERE PeriodType = 'B'"), 4);
  // Care type 3 looks for a period of type B, 4 and above for P, and the rest for T. A session
  // counts as an offender when no period of its own type spans its date, even if it falls inside a
  // period of another type.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Sessions INNER JOIN SessionTypes ON "
                  "SessionTypes.SessTypeID = Sessions.SessTypeID WHERE Not Exists (SELECT * FROM "
                  "TermDates WHERE TermDates.PeriodType = IIf(SessionTypes.CareType = 3, 'B', "
                  "IIf(SessionTypes.CareType >= 4, 'P', 'T')) AND Sessions.SessionDate Between "
                  "TermDates.StartDate And TermDates.EndDate)"),
            0);
  // Weeks sent to CCMS end four weeks ago or earlier; the invoicing engine
  // made the later weeks' records, not yet submitted. One live record per
  // child, site, care type and week.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM AttendanceRecords WHERE AttendanceStatus Not "
                  "Between 0 And 7 Or (AttendanceStatus <> 0 AND WeekEnd > " +
                  std::to_string(today - 28) + ")"),
            0);
  // Both sides must be uncancelled, so a cancelled record may stand beside the live one that
  // replaced it. The RecordNo condition keeps a record from matching itself.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM AttendanceRecords AS A WHERE A.Cancelled = 0 AND "
                  "Exists (SELECT * FROM AttendanceRecords AS B WHERE B.ChildID = A.ChildID AND "
                  "B.LocationID = A.LocationID AND B.CareType = A.CareType AND B.WeekEnd = "
                  "A.WeekEnd AND B.Cancelled = 0 AND B.RecordNo <> A.RecordNo)"),
            0);
  // What the attendance list shows of past sessions: a third of the rolls
  // marked, every attendance status, IS cases, a child without a surname,
  // and long day care's times changing on 1 July.
  const std::string past = " WHERE SessionDate < " + std::to_string(today);
  const int64_t pastSessions = count("SELECT Count(*) AS N FROM Sessions" + past);
  // Early in the year too few sessions have passed for proportions to mean much, so the roll and
  // status checks wait until there are 60.
  if (pastSessions >= 60) {
    const int64_t marked = count("SELECT Count(*) AS N FROM Sessions" + past + " AND RollMarked");
    // The two products bound the marked share between a fifth and a half without integer division,
    // which would truncate. Of 100 past sessions, 21 to 49 may be marked.
    EXPECT_GT(marked * 5, pastSessions) << marked << " of " << pastSessions;
    EXPECT_LT(marked * 2, pastSessions) << marked << " of " << pastSessions;
    // Status 1, booked, is left out because the checks above already depend on it; the statuses
    // from 2 to 6 must each occur at least three times in past sessions.
    for (int status = 2; status <= 6; ++status) {
      EXPECT_GE(count("SELECT Count(*) AS N FROM Bookings" + past +
                      " AND Status = " + std::to_string(status)),
                3)
          << status;
    }
    EXPECT_EQ(count("SELECT Count(*) AS N FROM Bookings WHERE Status = 5 AND AdditAbsCode Not "
                    "Between 1 And 5"),
              0);
  }
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ISCases WHERE ISCaseTypeID In (1, 2)"), 4);
  // Exactly one case lies in the past. The check on linked bookings below depends on it: without
  // an ended case, no booking could be linked to one wrongly.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ISCases WHERE EndDate < " + std::to_string(today)), 1);
  EXPECT_GT(count("SELECT Count(*) AS N FROM Bookings WHERE ISCaseDBID > 0"), 0);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Bookings WHERE ISCaseDBID > 0 AND ISCaseDBID Not In "
                  "(SELECT ISCaseDBID FROM ISCases WHERE EndDate >= " +
                  std::to_string(today) + ")"),
            0);
  // Every IS case is funded once, and the booking details dialog's query
  // offers each booking's live case for its session.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ISCases WHERE (SELECT Count(*) FROM ISCaseFundings "
                  "AS F WHERE F.ISCaseDBID = ISCases.ISCaseDBID) <> 1 OR NOT EXISTS (SELECT * "
                  "FROM ISCaseChildDays AS D WHERE D.ISCaseDBID = ISCases.ISCaseDBID)"),
            0);
  // Follows the joins from case to funding to child days and looks for a row that fits the
  // booking. A booking has no site or care type of its own here, so both come from its session
  // type; the session date must lie within the case and the child must be listed on it. Past
  // bookings are left out.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Bookings AS B INNER JOIN SessionTypes AS T ON "
                  "T.SessTypeID = B.SessTypeID WHERE B.ISCaseDBID > 0 AND B.SessionDate >= " +
                  std::to_string(today) +
                  " AND NOT EXISTS (SELECT * FROM (ISCases INNER JOIN ISCaseFundings ON "
                  "ISCases.ISCaseDBID = ISCaseFundings.ISCaseDBID) INNER JOIN ISCaseChildDays ON "
                  "ISCases.ISCaseDBID = ISCaseChildDays.ISCaseDBID WHERE ISCases.ISCaseDBID = "
                  "B.ISCaseDBID AND ISCaseFundings.LocationID = T.LocationID AND "
                  "ISCaseFundings.CareType = T.CareType AND ISCases.StartDate <= B.SessionDate "
                  "AND ISCases.EndDate >= B.SessionDate AND ISCaseChildDays.ChildID = "
                  "B.ChildID)"),
            0);
  // Saved versions of records sent to CCMS, never two of a record at the
  // same second.
  EXPECT_GT(count("SELECT Count(DISTINCT RecordNo) AS N FROM AttendanceHistory"), 0);
  // An offending version either belongs to no record with a status other than 0, or shares its
  // second with another version of that record. The inner count includes the row itself, so 1
  // means unique and 2 means a clash.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM AttendanceHistory AS H WHERE NOT EXISTS (SELECT * "
                  "FROM AttendanceRecords AS R WHERE R.RecordNo = H.RecordNo AND "
                  "R.AttendanceStatus <> 0) OR (SELECT Count(*) FROM AttendanceHistory AS O "
                  "WHERE O.RecordNo = H.RecordNo AND O.Updated = H.Updated) <> 1"),
            0);
  // Make-up bookings, each in a session of its type after an absence.
  EXPECT_GT(count("SELECT Count(*) AS N FROM Bookings WHERE BkgType = 3"), 0);
  // Status 2 is the absence being made up for. It must be of the same child and session type and
  // lie 1 to 14 days earlier: for a make-up on the 20th, from the 6th to the 19th. An absence on
  // the same day does not qualify.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Bookings AS M WHERE M.BkgType = 3 AND (M.Status <> "
                  "1 OR NOT EXISTS (SELECT * FROM Bookings AS A WHERE A.ChildID = M.ChildID AND "
                  "A.SessTypeID = M.SessTypeID AND A.Status = 2 AND A.SessionDate Between "
                  "M.SessionDate - 14 And M.SessionDate - 1))"),
            0);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Child WHERE LastName Is Null"), 1);
  // Session type 4 changes its start time between schedules, while type 2, checked next, keeps one
  // start time through all of its schedules.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM (SELECT DISTINCT StartTime FROM FeeScales WHERE "
                  "SessTypeID = 4) AS T"),
            2);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM (SELECT DISTINCT StartTime FROM FeeScales WHERE "
                  "SessTypeID = 2) AS T"),
            1);
  // The settings form can close on the demo's BPAY settings.
  QueryResult details = db->Select("SELECT State, AutoCustRef, BPAYStartNbr FROM [User Details]");
  // std::get names the type each setting must have: State and AutoCustRef integers, BPAYStartNbr
  // text, of which the size is then checked. A setting of another type throws here.
  EXPECT_EQ(std::get<int64_t>(details.rows[0][0]), 2);
  EXPECT_EQ(std::get<int64_t>(details.rows[0][1]), 1);
  EXPECT_EQ(std::get<std::string>(details.rows[0][2]).size(), 6u);
}

// The families the customer page meets: some whose children have all left,
// none of whom is booked; zero to four notes a family with the awkward ones;
// no family name, an empty account name and a birthday on 29 February.
TEST(DemoData, FamiliesTheCustomerPageMeets) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "FAMLY", "F", 2024, 42, 120, summary);
  auto db = store.Open("FAMLY");
  // Read straight from the database, as the stage wrote it.
  auto count = [&](const std::string& sql) {
    // Step() is false when there is no row, and then -1 is returned, which cannot be confused with
    // an expected count of 0.
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };

  // The first Exists keeps out families without any children, which would otherwise pass as having
  // no active child.
  const int64_t inactiveFamilies = count(
      "SELECT Count(*) AS N FROM Parents WHERE Exists (SELECT * FROM Child WHERE Child.ParentID "
      "= Parents.ParentID) AND Not Exists (SELECT * FROM Child WHERE Child.ParentID = "
      "Parents.ParentID AND Child.Active <> 0)");
  // 6 to 18 of 120 families is 5% to 15%: enough to meet on the page, yet clearly the exception.
  EXPECT_GE(inactiveFamilies, 6);
  EXPECT_LE(inactiveFamilies, 18);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Bookings INNER JOIN Child ON Child.ChildID = "
                  "Bookings.ChildID WHERE Child.Active = 0"),
            0);
  // Guards the check before it, which a service without bookings would pass for the wrong reason.
  EXPECT_GT(count("SELECT Count(*) AS N FROM Bookings"), 0);

  // Count(ParentNotes.NoteID) skips the Null that the LEFT JOIN gives a family without notes, so
  // that family scores 0. Count(*) would score it 1, and the minimum of 0 expected below could not
  // be reached.
  const std::string notesPerFamily =
      "SELECT Parents.ParentID, Count(ParentNotes.NoteID) AS Notes FROM Parents LEFT JOIN "
      "ParentNotes ON ParentNotes.ParentID = Parents.ParentID GROUP BY Parents.ParentID";
  EXPECT_EQ(count("SELECT Min(Notes) AS N FROM (" + notesPerFamily + ") AS F"), 0);
  EXPECT_EQ(count("SELECT Max(Notes) AS N FROM (" + notesPerFamily + ") AS F"), 4);
  EXPECT_GT(count("SELECT Count(*) AS N FROM ParentNotes WHERE PriorityNote <> 0"), 0);
  EXPECT_GT(count("SELECT Count(*) AS N FROM ParentNotes WHERE PriorityNote = 0"), 0);
  // Both notes of a pair on the same date count, so a single pair already gives 2. Such ties show
  // whether a list of notes keeps a settled order when the date alone does not decide it.
  EXPECT_GE(count("SELECT Count(*) AS N FROM ParentNotes AS A WHERE Exists (SELECT * FROM "
                  "ParentNotes AS B WHERE B.ParentID = A.ParentID AND B.NoteDate = A.NoteDate "
                  "AND B.NoteID <> A.NoteID)"),
            2);

  int bareLineFeeds = 0, crlf = 0, blankFirstLines = 0;
  SqliteStatement notes = db->Db().Prepare("SELECT Notes FROM ParentNotes");
  while (notes.Step()) {
    // Only the first line feed of each note decides its kind. For a, CR, LF the feed is at 2 and a
    // CR precedes it, so it counts as crlf; for a, LF it counts as bare. A note of one line counts
    // as neither.
    const std::string text = notes.Text(0);
    const size_t lf = text.find('\n');
    if (lf != std::string::npos) {
      // The test for lf > 0 comes first because a note may begin with its line feed, and there is
      // no character before position 0 to look at.
      ++(lf > 0 && text[lf - 1] == '\r' ? crlf : bareLineFeeds);
    }
    // A note that starts with two CR LF pairs has an empty first line, which matters to lists that
    // show a note by its first line. It is counted under crlf as well.
    blankFirstLines += text.starts_with("\r\n\r\n") ? 1 : 0;
  }
  EXPECT_GT(bareLineFeeds, 0);
  EXPECT_GT(crlf, 0);
  EXPECT_EQ(blankFirstLines, 1);

  // Null and the empty string are different values in SQL, and each must occur once: a family name
  // that is Null here, an account name that is empty in the next check.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Parents WHERE FamilyName Is Null"), 1);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM Parents WHERE AccountName = ''"), 1);

  int leapDayBirths = 0;
  SqliteStatement births = db->Db().Prepare("SELECT Birthdate FROM Child");
  while (births.Step()) {
    // DecodeDayNo fills the three variables through references. Birth dates are stored as day
    // numbers, so a leap day can only be recognised after decoding to month and day.
    int year = 0, month = 0, day = 0;
    DecodeDayNo(static_cast<int32_t>(births.Int(0)), year, month, day);
    leapDayBirths += month == 2 && day == 29 ? 1 : 0;
  }
  EXPECT_EQ(leapDayBirths, 1);
}

// The Customer tab's fields of the demo families: most with Centrelink
// details, half with work details, a quarter with bank details, doctors for
// most, every invoice interval, category history for some, and no card
// numbers (they need the deployment's key).
TEST(DemoData, CustomerTabFields) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "FAMLY", "F", 2024, 42, 120, summary);
  auto db = store.Open("FAMLY");
  // Takes just the condition, since the checks in this test count families; a condition on another
  // table has to be written as a subquery on Parents.ParentID.
  auto count = [&](const std::string& where) {
    SqliteStatement statement = db->Db().Prepare("SELECT Count(*) FROM Parents WHERE " + where);
    return statement.Step() ? statement.Int(0) : -1;
  };
  const auto between = [](int64_t n, int64_t low, int64_t high) { return n >= low && n <= high; };
  const int64_t crns = count("CustomerCRN Is Not Null");
  EXPECT_TRUE(between(crns, 85, 115)) << crns;
  // GLOB matches the whole text and respects case, so this demands nine digits and one capital
  // letter, as in 123456789A. A tenth digit, a lower-case letter or a trailing space would be
  // reported.
  EXPECT_EQ(count("CustomerCRN Is Not Null AND CustomerCRN Not GLOB "
                  "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][A-Z]'"),
            0);
  // Half of 120 families is 60 and a quarter is 30, so the bands of 40 to 80 and 15 to 45 leave
  // room on both sides for a change in the generator's draws.
  EXPECT_TRUE(between(count("MPlaceOfWork Is Not Null"), 40, 80));
  EXPECT_TRUE(between(count("BSB Is Not Null"), 15, 45));
  EXPECT_TRUE(between(count("DoctorName Is Not Null"), 55, 90));
  EXPECT_GT(count("MaxDirectDebit Is Not Null"), 0);
  EXPECT_GT(count("NoReminders <> 0"), 0);
  for (int interval = 1; interval <= 4; ++interval) {
    EXPECT_GT(count("InvoiceInterval = " + std::to_string(interval)), 0) << interval;
  }
  EXPECT_EQ(count("CreditCardNbr Is Not Null"), 0);
  const int64_t categorised =
      count("Exists (SELECT * FROM ParentCatHistory AS H WHERE H.ParentID = Parents.ParentID)");
  EXPECT_TRUE(between(categorised, 8, 30)) << categorised;
  // One known family must have all the optional parts at once: Centrelink, bank and doctor details
  // and category history. It gives a fixed account number to open when every field of the tab
  // should be filled.
  EXPECT_EQ(count("ParentID = 120 AND CustomerCRN Is Not Null AND BSB Is Not Null AND DoctorName "
                  "Is Not Null AND Exists (SELECT * FROM ParentCatHistory AS H WHERE H.ParentID "
                  "= 120)"),
            1);
}

// A session's extras in the demo: note texts, charge types and charges,
// and booked children who are also waiting.
TEST(DemoData, SessionExtras) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  // Filled for the current year because the vacation checks below split bookings at today's date;
  // in a year long past, nothing would be left on the future side.
  FillDemoService(store, "EXTRA", "Extras", YearOfDayNo(ServerDayNo()), 5, 60, summary);
  auto db = store.Open("EXTRA");
  auto count = [&](const std::string& sql) {
    return std::get<int64_t>(db->Select(sql).rows[0][0]);
  };
  EXPECT_GT(count("SELECT Count(*) AS N FROM ChildNotes"), 3);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ChildNotes AS N WHERE Not Exists (SELECT * FROM "
                  "ChildNoteTexts AS T WHERE T.NoteID = N.NoteID)"),
            0);
  // Exactly one note has an empty text, which still counts as having a text row in the check
  // above. The next check exempts it from the rule that a text contains a CR LF.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ChildNoteTexts WHERE NoteText = ''"), 1);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ChildNoteTexts WHERE NoteText <> '' AND "
                  "InStr(NoteText, char(13, 10)) = 0"),
            0);

  // Six charge types, one hidden and two never used; charges only on
  // booked children, one per type and booking.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ChargeTypes"), 6);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ChargeTypes WHERE HideInList"), 1);
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ChargeTypes AS T WHERE Not Exists (SELECT * FROM "
                  "ExtraCharges AS E WHERE E.ChargeID = T.ChargeID)"),
            2);
  // An extra charge refers to a booking by date, session type and child together, so all three
  // must match; a charge for a child who is not booked there counts as an offender.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ExtraCharges AS E WHERE Not Exists (SELECT * FROM "
                  "Bookings AS B WHERE B.SessionDate = E.SessionDate AND B.SessTypeID = "
                  "E.SessTypeID AND B.ChildID = E.ChildID)"),
            0);
  // Grouping by the full key of booking and charge type and looking for groups above 1 finds a
  // type charged twice on one booking. Different types on the same booking are allowed.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM (SELECT Count(*) AS C FROM ExtraCharges GROUP BY "
                  "SessionDate, SessTypeID, ChildID, ChargeID) AS G WHERE C > 1"),
            0);
  const std::string pastVacation =
      "FROM Bookings AS B INNER JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID WHERE "
      "T.CareType = 3 AND B.SessionDate < " +
      std::to_string(ServerDayNo());
  // Counts charges rather than bookings, so a booking with two charge types counts twice in the
  // shares worked out below.
  const std::string charged =
      "SELECT Count(*) AS N FROM ExtraCharges AS E WHERE Exists (SELECT * " + pastVacation +
      " AND B.SessionDate = E.SessionDate AND B.SessTypeID = E.SessTypeID AND B.ChildID = "
      "E.ChildID)";
  const int64_t vacation = count("SELECT Count(*) AS N " + pastVacation);
  // Early in the year few vacation sessions have passed, so the share is checked from 300 bookings
  // on. One in ten plus one in twenty of the remaining nine tenths is 10% + 4.5% = 14.5%; for 1000
  // bookings about 145 charges are expected, and 81 to 219 pass.
  if (vacation >= 300) {
    // One in ten, and one in twenty of the rest for the one-child charges.
    EXPECT_GT(count(charged) * 100, vacation * 8);
    EXPECT_LT(count(charged) * 100, vacation * 22);
  }
  // The one-child charges on about one in twenty of the year's bookings of
  // every other care type, of shown and used types only.
  const std::string otherCare =
      "FROM Bookings AS B INNER JOIN SessionTypes AS T ON T.SessTypeID = B.SessTypeID WHERE "
      "T.CareType <> 3";
  const int64_t others = count("SELECT Count(*) AS N " + otherCare);
  const int64_t othersCharged =
      count("SELECT Count(*) AS N FROM ExtraCharges AS E WHERE Exists (SELECT * " + otherCare +
            " AND B.SessionDate = E.SessionDate AND B.SessTypeID = E.SessTypeID AND B.ChildID = "
            "E.ChildID)");
  // The count covers the whole year's bookings of the other care types and does not depend on the
  // date of the run, so too few of them stops the test instead of skipping the shares. For 1000
  // bookings, 31 to 79 charges pass.
  ASSERT_GE(others, 300);
  EXPECT_GT(othersCharged * 100, others * 3);
  EXPECT_LT(othersCharged * 100, others * 8);
  // Charges occur only on booked sessions, as checked above, so the charged types are a subset of
  // the booked ones. Equal counts therefore mean that the two sets are the same and no booked type
  // is without charges.
  EXPECT_EQ(count("SELECT Count(DISTINCT E.SessTypeID) AS N FROM ExtraCharges AS E"),
            count("SELECT Count(DISTINCT SessTypeID) AS N FROM Bookings"));
  EXPECT_EQ(count("SELECT Count(*) AS N FROM ExtraCharges AS E INNER JOIN ChargeTypes AS C ON "
                  "C.ChargeID = E.ChargeID WHERE C.HideInList AND Exists (SELECT * " +
                  otherCare +
                  " AND B.SessionDate = E.SessionDate AND B.SessTypeID = E.SessTypeID AND "
                  "B.ChildID = E.ChildID)"),
            0);
  // Every day with children waiting has one of them booked as well.
  EXPECT_EQ(count("SELECT Count(*) AS N FROM (SELECT DISTINCT SessionDate, SessTypeID FROM "
                  "WaitingList) AS D WHERE Not Exists (SELECT * FROM WaitingList AS W INNER JOIN "
                  "Bookings AS B ON B.SessionDate = W.SessionDate AND B.SessTypeID = W.SessTypeID "
                  "AND B.ChildID = W.ChildID WHERE W.SessionDate = D.SessionDate AND "
                  "W.SessTypeID = D.SessTypeID)"),
            0);
}

// What the block bookings page meets: fee schedules of every type from
// 1 January and a second long day care and after school care schedule from
// 1 July, long day care's short stays, two same-named children of different
// families, children without a site of their own (still booked), and casual
// bookings with children waiting.
TEST(DemoData, WhatTheBookingsPageMeets) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  // The year is fixed at 2024 to match the January and July day numbers below, which the expected
  // schedules are built from.
  FillDemoService(store, "BOOKS", "B", 2024, 42, 120, summary);
  auto db = store.Open("BOOKS");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  const std::string january = std::to_string(EncodeDayNo(2024, 1, 1));
  const std::string july = std::to_string(EncodeDayNo(2024, 7, 1));

  // It is not enough for a type to have some schedule: one must take effect on 1 January and start
  // at the session type's own start time.
  EXPECT_EQ(count("SELECT Count(*) FROM SessionTypes WHERE Not Exists (SELECT * FROM FeeScales "
                  "AS F WHERE F.SessTypeID = SessionTypes.SessTypeID AND F.EffectiveDate = " +
                  january + " AND F.StartTime = SessionTypes.StartTime)"),
            0);
  // Collects the schedules that do not take effect on 1 January, with the shift of their start
  // time against the session type's. Sorting by type makes the list comparable as a whole.
  SqliteStatement later = db->Db().Prepare(
      "SELECT SessTypeID, EffectiveDate, StartTime - (SELECT StartTime FROM SessionTypes AS T "
      "WHERE T.SessTypeID = FeeScales.SessTypeID) FROM FeeScales WHERE EffectiveDate <> " +
      january + " ORDER BY SessTypeID");
  std::vector<std::string> laterSchedules;
  while (later.Step()) {
    laterSchedules.push_back(later.Text(0) + "@" + later.Text(1) + "+" + later.Text(2));
  }
  // Comparing the full list rules out further schedules as well as missing ones. Type 2 keeps its
  // start time in July, while type 4 starts 1800 later, in the units of StartTime.
  EXPECT_EQ(laterSchedules, (std::vector<std::string>{"2@" + july + "+0", "4@" + july + "+1800"}));
  // Long day care bookings from July start with the later schedule.
  EXPECT_EQ(count("SELECT Count(*) FROM Bookings WHERE SessTypeID = 4 AND SessionDate >= " + july +
                  " AND FromTime = (SELECT StartTime FROM SessionTypes WHERE SessTypeID = 4)"),
            0);
  // The two checks belong together: type 4 has the flag set, and since one type in all has it, no
  // other type does.
  EXPECT_EQ(count("SELECT PromptShortStay FROM SessionTypes WHERE SessTypeID = 4"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM SessionTypes WHERE PromptShortStay <> 0"), 1);
  // DISTINCT folds repeated durations, and the inner ORDER BY puts the rows in order before
  // Group_Concat joins them, so that 5.0 comes before 6.5 in the text. Each schedule date then
  // gives one line.
  SqliteStatement stays = db->Db().Prepare(
      "SELECT EffectiveDate, Group_Concat(Duration) FROM (SELECT DISTINCT EffectiveDate, Duration "
      "FROM ShortStays WHERE SessTypeID = 4 ORDER BY EffectiveDate, Duration) GROUP BY "
      "EffectiveDate ORDER BY EffectiveDate");
  std::vector<std::string> durations;
  while (stays.Step()) {
    durations.push_back(stays.Text(0) + ":" + stays.Text(1));
  }
  EXPECT_EQ(durations, (std::vector<std::string>{january + ":5.0,6.5", july + ":5.0,6.5"}));

  // Skips accounts that have a twin with the same family and account names: those belong to the
  // customer entered twice, whose children share names for another reason. What remains is the
  // pair of children from unrelated families. The last column is 1 when the parent has no first
  // name.
  SqliteStatement same = db->Db().Prepare(
      "SELECT Child.FirstName || ' ' || Child.LastName, Child.ParentID, Parents.FirstName Is "
      "Null FROM Child INNER JOIN Parents ON Parents.ParentID = Child.ParentID WHERE "
      "Child.DuplicateName <> 0 AND NOT EXISTS (SELECT * FROM Parents AS Twin WHERE "
      "Twin.ParentID <> Parents.ParentID AND Twin.FamilyName = Parents.FamilyName AND "
      "Twin.AccountName = Parents.AccountName) ORDER BY Child.ChildID");
  std::vector<std::string> names;
  std::vector<int64_t> families, withoutFirstName;
  while (same.Step()) {
    names.push_back(same.Text(0));
    families.push_back(same.Int(1));
    withoutFirstName.push_back(same.Int(2));
  }
  // Stops the test if the pair is not complete, because the lines below index both elements.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], names[1]);
  EXPECT_NE(families[0], families[1]);
  // The rows are in order of ChildID: the first child's parent has a first name, the second
  // child's has none, so text that tells the two apart by parent has to cope with a missing name.
  EXPECT_EQ(withoutFirstName, (std::vector<int64_t>{0, 1}));

  const std::string siteless =
      "FROM Child WHERE Not Exists (SELECT * FROM ChildLocations AS L WHERE L.ChildID = "
      "Child.ChildID)";
  EXPECT_GE(count("SELECT Count(*) " + siteless), 3);
  // Being without a site must not keep a child from being booked, so at least one of these
  // children has a booking.
  EXPECT_GE(
      count("SELECT Count(*) FROM Bookings WHERE ChildID IN (SELECT ChildID " + siteless + ")"), 1);
  EXPECT_GT(count("SELECT Count(*) FROM Bookings WHERE BkgType = 2"), 0);
  EXPECT_GT(count("SELECT Count(DISTINCT ChildID) FROM WaitingList"), 2);
}

// Activities at the vacation-care sessions, child groups and "No Photo":
// what the activity bookings and group lists windows show.
// What the fee schedules page meets: fees for one to three children that
// decrease, casual fees, higher fees from July, an hourly type, weekly fees
// on long day care, a short stay on after school care and three family
// categories with sub-schedules under the July schedules.
TEST(DemoData, WhatTheFeeSchedulesPageMeets) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "FEESC", "F", 2024, 7, 12, summary);
  auto db = store.Open("FEESC");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  const std::string july = std::to_string(EncodeDayNo(2024, 7, 1));

  EXPECT_EQ(count("SELECT Count(*) FROM FeeScales WHERE NOT (PermChild1 > PermChild2 AND "
                  "PermChild2 > PermChild3 AND PermChild4 Is Null AND CasChild1 > CasChild2)"),
            0);
  // Compares each July schedule with the one before it for the same session type. The expected 2
  // are the types that have a second schedule, so in both the first child's fee has to rise.
  EXPECT_EQ(count("SELECT Count(*) FROM FeeScales AS J WHERE EffectiveDate = " + july +
                  " AND PermChild1 > (SELECT PermChild1 FROM FeeScales AS E WHERE E.SessTypeID "
                  "= J.SessTypeID AND E.EffectiveDate < J.EffectiveDate)"),
            2);
  EXPECT_EQ(count("SELECT Group_Concat(SessTypeID) FROM FeeScales WHERE SessionChgBasis = 2"), 5);
  EXPECT_EQ(count("SELECT Count(*) FROM MultiSessionFees WHERE SessTypeID = 4 AND SpanType = 1 "
                  "AND ((TargetCount = 5 AND ShortWeekOnly = 0) OR (TargetCount = 3 AND "
                  "ShortWeekOnly <> 0))"),
            4);
  // The join is on type and effective date together, so a short stay is measured against the
  // standard hours of the schedule it belongs to and not of an earlier or later one.
  EXPECT_GT(count("SELECT Count(*) FROM ShortStays AS S INNER JOIN FeeScales AS F ON "
                  "F.SessTypeID = S.SessTypeID AND F.EffectiveDate = S.EffectiveDate WHERE "
                  "S.SessTypeID = 2 AND S.Duration < F.SessStdHours"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM ParentCategories"), 3);
  // Three categories times the two session types 2 and 4 give 6 rows, counted only under the
  // latest schedule of each type.
  EXPECT_EQ(count("SELECT Count(*) FROM ParentCatFees AS C WHERE C.EffectiveDate = (SELECT "
                  "Max(EffectiveDate) FROM FeeScales AS F WHERE F.SessTypeID = C.SessTypeID) AND "
                  "C.SessTypeID IN (2, 4)"),
            6);

  // Absence policies that change the attendance roll: long day care
  // charges every absence, school-age care late cancellations only; and
  // the types' rolls in different layouts.
  auto text = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Text(0) : std::string();
  };
  // The three digits after each type are the absence, late cancellation and sick charge bases:
  // 1:121 means 1, 2 and 1. DISTINCT folds the schedules of a type that agree; a July schedule
  // with another policy would add a second entry for its type and fail the comparison.
  EXPECT_EQ(text("SELECT Group_Concat(P) FROM (SELECT DISTINCT SessTypeID || ':' || "
                 "AbsenceChgBasis || LateCancChgBasis || SickChgBasis AS P FROM FeeScales ORDER "
                 "BY P)"),
            "1:121,2:121,3:121,4:222,5:222");
  // One roll layout for each of the session types 1 to 5, in that order, and no layout twice, so a
  // page that ignored RollType would show.
  EXPECT_EQ(text("SELECT Group_Concat(RollType) FROM (SELECT RollType FROM SessionTypes ORDER BY "
                 "SessTypeID)"),
            "6,5,9,2,11");
}

TEST(DemoData, ActivitiesAndChildGroups) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "ACTIV", "A", 2024, 42, 120, summary);
  auto db = store.Open("ACTIV");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  EXPECT_EQ(count("SELECT Count(*) FROM Activities"), 10);
  const std::string vacationSessions =
      "SELECT S.SessionDate, S.SessTypeID FROM Sessions AS S INNER JOIN SessionTypes AS T ON "
      "T.SessTypeID = S.SessTypeID WHERE T.CareType = 3";
  // The count is a subquery for each session, so a session without activities gives 0 and pulls
  // the minimum down. A join would drop it silently.
  const std::string runningPerSession =
      "SELECT (SELECT Count(*) FROM SessionActivities AS A WHERE A.SessionDate = V.SessionDate "
      "AND A.SessTypeID = V.SessTypeID) AS N FROM (" +
      vacationSessions + ") AS V";
  // Makes sure there are vacation sessions at all; over no rows, Min and Max below would be Null.
  EXPECT_GT(count("SELECT Count(*) FROM (" + vacationSessions + ") AS V"), 0);
  EXPECT_EQ(count("SELECT Min(N) FROM (" + runningPerSession + ") AS R"), 3);
  EXPECT_EQ(count("SELECT Max(N) FROM (" + runningPerSession + ") AS R"), 4);
  // Bookings only of booked children into activities that run there.
  EXPECT_EQ(count("SELECT Count(*) FROM SessionActivityBookings AS B WHERE Not Exists (SELECT * "
                  "FROM Bookings AS K WHERE K.SessionDate = B.SessionDate AND K.SessTypeID = "
                  "B.SessTypeID AND K.ChildID = B.ChildID) OR Not Exists (SELECT * FROM "
                  "SessionActivities AS A WHERE A.SessionDate = B.SessionDate AND A.SessTypeID = "
                  "B.SessTypeID AND A.ActivityID = B.ActivityID)"),
            0);
  // Converted to double so that the ratio below is not cut to 0 by integer division.
  const double booked = static_cast<double>(
      count("SELECT Count(*) FROM Bookings AS K INNER JOIN (" + vacationSessions +
            ") AS V ON V.SessionDate = K.SessionDate AND V.SessTypeID = K.SessTypeID"));
  const double inActivity =
      static_cast<double>(count("SELECT Count(*) FROM SessionActivityBookings"));
  // Relates activity bookings to all bookings of vacation sessions. With 200 bookings, 84 to 116
  // activity bookings keep the ratio within 0.08 of one half.
  EXPECT_NEAR(inActivity / booked, 0.5, 0.08);

  EXPECT_EQ(count("SELECT Count(*) FROM ChildStringOptionValues WHERE OptionID = 3"), 5);
  // Only children of location 1 form the base, and each is counted once however many rows it has.
  const double schoolAge = static_cast<double>(
      count("SELECT Count(DISTINCT ChildID) FROM ChildLocations WHERE LocationID = 1"));
  const double grouped =
      static_cast<double>(count("SELECT Count(*) FROM ChildStringOptions WHERE OptionID = 3"));
  // Between 58% and 82% are grouped, so the group lists have both grouped children and children
  // left over.
  EXPECT_NEAR(grouped / schoolAge, 0.7, 0.12);
  EXPECT_GT(count("SELECT Count(*) FROM ChildBooleanOptions WHERE OptionID = 1 AND OptionValue "
                  "= 1"),
            0);
}

TEST(DemoData, WaitingListCoversWhatThePageShows) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "WAITS", "W", 2024, 5, 12, summary);
  auto db = store.Open("WAITS");
  const auto count = [&db](const std::string& sql) {
    return std::get<int64_t>(db->Select(sql).rows.at(0).at(0));
  };
  const std::string today = std::to_string(ServerDayNo());
  const int64_t children = count("SELECT Count(*) FROM ChildWaiting");
  // These bounds hold for a small service filled with size 12: the waiting list has its own number
  // of children and is not in proportion to the families.
  EXPECT_GE(children, 25);
  EXPECT_LE(children, 35);
  // Each session type must be wanted by at least one waiting child, or choosing that type on the
  // page would give an empty list.
  EXPECT_EQ(count("SELECT Count(*) FROM SessionTypes WHERE SessTypeID NOT IN (SELECT SessTypeID "
                  "FROM ChildWaiting)"),
            0);
  // Four different values within 0 to 3 can only be all four of them.
  EXPECT_EQ(count("SELECT Count(DISTINCT Priority) FROM ChildWaiting WHERE Priority BETWEEN 0 "
                  "AND 3"),
            4);
  EXPECT_EQ(count("SELECT Count(*) FROM ChildWaiting WHERE DateOfBirth = 0"), 3);
  // The service is filled for 2024, but these dates must follow the server clock: applied within
  // the last 366 days and no later than today, expected to start tomorrow or after. Dates tied to
  // the fill year would fail as time passes.
  EXPECT_EQ(count("SELECT Count(*) FROM ChildWaiting WHERE DateApplied > " + today +
                  " OR DateApplied < " + today + " - 366 OR ExpectedStart <= " + today),
            0);
  EXPECT_GT(count("SELECT Count(DISTINCT DaysOfWeekNeeded) FROM ChildWaiting"), 5);
  EXPECT_GT(count("SELECT Count(DISTINCT NeedsCategories) FROM ChildWaiting"), 3);
  // The doubled quote inside the SQL string stands for one apostrophe, so this asks for a surname
  // that contains one, which breaks any SQL or script put together without quoting.
  EXPECT_GT(count("SELECT Count(*) FROM ChildWaiting WHERE LastName LIKE '%''%'"), 0);
  // The extremes of contact data follow in turn: a mobile phone and nothing else, no way of
  // contact whatever, and then every field filled.
  EXPECT_GT(count("SELECT Count(*) FROM ChildWaiting WHERE MobilePhone IS NOT NULL AND "
                  "HomePhone IS NULL AND WorkPhone IS NULL AND EmailAddress IS NULL"),
            0);
  EXPECT_GT(count("SELECT Count(*) FROM ChildWaiting WHERE MobilePhone IS NULL AND HomePhone IS "
                  "NULL AND WorkPhone IS NULL AND EmailAddress IS NULL"),
            0);
  EXPECT_GT(count("SELECT Count(*) FROM ChildWaiting WHERE MobilePhone IS NOT NULL AND "
                  "HomePhone IS NOT NULL AND WorkPhone IS NOT NULL AND EmailAddress IS NOT NULL "
                  "AND HAddress1 IS NOT NULL AND ParentName IS NOT NULL"),
            0);
  // About ten notes, as the client stores them; one of several paragraphs.
  int notes = 0, paragraphs = 0;
  SqliteStatement s = db->Db().Prepare(
      "SELECT Note FROM ChildWaitingNotes WHERE ChildWaitingID IN (SELECT ChildWaitingID FROM "
      "ChildWaiting)");
  while (s.Step()) {
    // The column holds an encoded text, so it must be decoded before the search for a blank line
    // between paragraphs; the raw value need not contain CR LF pairs.
    const std::string text = DecodeTextBody(s.Text(0));
    EXPECT_FALSE(text.empty());
    ++notes;
    paragraphs += text.find("\r\n\r\n") != std::string::npos ? 1 : 0;
  }
  EXPECT_GE(notes, 8);
  EXPECT_LE(notes, 12);
  EXPECT_EQ(paragraphs, 1);
}

// What the session vacancies page shows for Half Day Morning over its
// weeks: days full, full with children waiting, and with free places but
// children waiting; never more bookings than places.
TEST(DemoData, HalfDayMorningVacancies) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  const int32_t today = ServerDayNo();
  // The current year is needed because the window of sessions below is placed around today.
  FillDemoService(store, "VACAN", "Vacancies", YearOfDayNo(today), 42, 120, summary);
  auto db = store.Open("VACAN");
  // Gives one row per session with its places, its booked children and its waiting children, where
  // only Status 1 counts as booked. The window runs from the Monday four weeks before this week to
  // the Sunday 52 weeks after it: 28 + 7 + 364 = 399 days, or 57 whole weeks.
  const std::string days = Format(
      "SELECT (SELECT Count(*) FROM Bookings AS B WHERE B.SessionDate = S.SessionDate AND "
      "B.SessTypeID = S.SessTypeID AND B.Status = 1) AS Booked, (SELECT Count(*) FROM WaitingList "
      "AS W WHERE W.SessionDate = S.SessionDate AND W.SessTypeID = S.SessTypeID) AS Waiting, "
      "T.MaxAttend FROM Sessions AS S INNER JOIN SessionTypes AS T ON T.SessTypeID = S.SessTypeID "
      "WHERE T.SessionType = 'Half Day Morning' AND S.SessionDate BETWEEN %d AND %d",
      WeekStartMonday(today) - 28, WeekEndingSunday(today) + 364);
  // The statement is wrapped as a subquery so that the conditions can use Booked and Waiting,
  // which are names of computed columns.
  auto count = [&](const std::string& where) {
    SqliteStatement statement =
        db->Db().Prepare("SELECT Count(*) FROM (" + days + ") AS D WHERE " + where);
    return statement.Step() ? statement.Int(0) : -1;
  };
  EXPECT_EQ(count("MaxAttend <> 10 OR Booked > MaxAttend"), 0);
  // The texts after the checks are what the page shows for such a day, so a failure names the
  // display that has no example.
  EXPECT_GE(count("Booked = MaxAttend AND Waiting = 0"), 1) << "FULL";
  EXPECT_GE(count("Booked = MaxAttend AND Waiting > 0"), 4) << "*FULL*, over several weeks";
  EXPECT_GE(count("Booked < MaxAttend AND Waiting > 0"), 1) << "*n*";
}

// What the children tab meets in the demo: census columns never Null, a
// third with Centrelink names, notes beginning with blank lines, other
// items, checklist values with a default-no item, children at other services
// and documents whose files the demo script makes, all but one.
TEST(DemoData, ChildrenTabData) {
  QTemporaryDir dir;
  // A full installation is needed here, since the checks at the end read both services and the
  // list of document files in the directory.
  DemoSummary summary = CreateDemoInstallation(dir.path().toStdString(), 42);
  ServiceStore store(dir.path().toStdString());
  auto db = store.Open("SUNNY");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  // Held as double so that the divisions below give fractions.
  const double children = static_cast<double>(count("SELECT Count(*) FROM Child"));
  EXPECT_EQ(count("SELECT Count(*) FROM Child WHERE IndigenousStatus IS NULL OR Disability IS "
                  "NULL OR DisabilityDate IS NULL OR SpecialNeeds IS NULL OR SpecialNeedsDate IS "
                  "NULL OR Active IS NULL"),
            0);
  // One third within 0.1, so 23% to 43% of the children have a Centrelink surname that differs
  // from having none.
  EXPECT_NEAR(count("SELECT Count(*) FROM Child WHERE ClinkLastName IS NOT NULL") / children, 0.33,
              0.1);
  EXPECT_EQ(count("SELECT Count(*) FROM Child WHERE ClinkLastName IS NOT NULL AND ClinkFirstName "
                  "IS NULL"),
            1);
  EXPECT_GT(count("SELECT Count(*) FROM Child WHERE MiddleName IS NOT NULL"), 0);
  EXPECT_GT(count("SELECT Count(*) FROM Child WHERE Disability > 0 AND DisabilityDate > 0"), 0);
  EXPECT_GT(count("SELECT Count(*) FROM Child WHERE SpecialNeeds > 0 AND SpecialNeedsDate > 0"), 0);
  // A comparison in SQLite gives 0 or 1, so <> between two of them finds rows where just one side
  // is zero. A disability of 2 with a date of 0 gives 0 <> 1 and is reported; both zero or both
  // set passes.
  EXPECT_EQ(count("SELECT Count(*) FROM Child WHERE (Disability = 0) <> (DisabilityDate = 0) OR "
                  "(SpecialNeeds = 0) <> (SpecialNeedsDate = 0)"),
            0);

  EXPECT_EQ(count("SELECT Count(*) FROM ChildNotes AS N WHERE Not Exists (SELECT * FROM "
                  "ChildNoteTexts AS T WHERE T.NoteID = N.NoteID)"),
            0);
  // Joining binds tighter than LIKE, so the pattern is two CR LF pairs, then one character of any
  // kind, then the rest. The underscore keeps out a note that has nothing after its blank lines.
  EXPECT_GT(count("SELECT Count(*) FROM ChildNoteTexts WHERE NoteText LIKE char(13, 10, 13, 10) "
                  "|| '_%'"),
            0);
  // One note starts with a bare line feed, a case that code looking only for CR LF would not
  // strip.
  EXPECT_EQ(count("SELECT Count(*) FROM ChildNoteTexts WHERE substr(NoteText, 1, 1) = char(10)"),
            1);

  // Option 3 holds the child groups, which are checked in ActivitiesAndChildGroups, so it is left
  // out to measure the other items alone.
  const double otherItems = static_cast<double>(
      count("SELECT Count(DISTINCT ChildID) FROM ChildStringOptions WHERE OptionID <> 3"));
  EXPECT_NEAR(otherItems / children, 0.25, 0.1);
  EXPECT_GT(count("SELECT Count(*) FROM (SELECT ChildID FROM ChildStringOptions WHERE OptionID "
                  "<> 3 GROUP BY ChildID HAVING Count(*) = 2) AS T"),
            0);
  // A value must exist and belong to the same option as the row that uses it; a matching ValueID
  // under another option would show a wrong choice.
  EXPECT_EQ(count("SELECT Count(*) FROM ChildStringOptions AS O WHERE Not Exists (SELECT * FROM "
                  "ChildStringOptionValues AS V WHERE V.ValueID = O.ValueID AND V.OptionID = "
                  "O.OptionID)"),
            0);

  EXPECT_EQ(count("SELECT Count(*) FROM ChildStringOptions AS O INNER JOIN "
                  "ChildStringOptionValues AS V ON V.ValueID = O.ValueID WHERE V.OptionValue = ''"),
            3);
  EXPECT_EQ(count("SELECT Count(*) FROM ChildBooleanOptionNames WHERE DefaultToFalse <> 0"), 1);
  // Option 1 is left out because another test covers it. The share of children with other
  // checklist entries may lie between 33% and 57%.
  EXPECT_NEAR(count("SELECT Count(DISTINCT ChildID) FROM ChildBooleanOptions WHERE OptionID > 1") /
                  children,
              0.45, 0.12);
  // Stored answers are 1 or 2 and not 0 or 1, so code that treats the value as a plain truth value
  // would take both answers for true.
  EXPECT_EQ(count("SELECT Count(*) FROM ChildBooleanOptions WHERE OptionValue NOT IN (1, 2)"), 0);

  EXPECT_GE(count("SELECT Count(DISTINCT ParentID) FROM ExternalChildren"), 5);
  EXPECT_EQ(count("SELECT Count(*) FROM ExternalChildren WHERE NumExternal = 0"), 1);

  EXPECT_NEAR(count("SELECT Count(DISTINCT ChildID) FROM ChildDocuments") / children, 0.1, 0.06);
  // The C++ literal holds one backslash, and LIKE gives it no special meaning without an ESCAPE
  // clause, so this finds the single path written with backslashes.
  EXPECT_EQ(count("SELECT Count(*) FROM ChildDocuments WHERE RelativePath LIKE '%\\%'"), 1);
  // One child has the same path stored twice, so the path alone does not identify a document row.
  EXPECT_EQ(count("SELECT Count(*) FROM (SELECT RelativePath FROM ChildDocuments GROUP BY "
                  "ChildID, RelativePath HAVING Count(*) = 2) AS T"),
            1);
  // Every stored path has its file in the list except one.
  std::ifstream listFile(dir.path().toStdString() + "/child-documents.txt");
  // A set is enough, because the paths below are only looked up. If the list file could not be
  // opened the set stays empty, and the check on its size fails.
  std::set<std::string> listed;
  for (std::string line; std::getline(listFile, line);) {
    listed.insert(line);
  }
  int missing = 0;
  for (const char* id : {"SUNNY", "RIVER"}) {
    auto service = store.Open(id);
    SqliteStatement paths = service->Db().Prepare("SELECT RelativePath FROM ChildDocuments");
    while (paths.Step()) {
      std::string path = paths.Text(0);
      // Folder separators are brought to one form before the lookup; otherwise the path stored
      // with backslashes would count as a second missing file.
      std::replace(path.begin(), path.end(), '\\', '/');
      EXPECT_LE(path.size(), 80u) << path;
      missing += listed.count(path) == 0 ? 1 : 0;
    }
  }
  EXPECT_GE(listed.size(), 5u);
  // The counter runs over both services, so 2 stands for one document without a file in each. It
  // lets the tab show what happens when a document cannot be found.
  EXPECT_EQ(missing, 2) << "one in each service";
  EXPECT_EQ(summary.documentFiles.size() > 0, true);
}

TEST(DemoData, ContactsTheContactsTabShows) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "CONTA", "C", 2024, 7, 40, summary);
  auto db = store.Open("CONTA");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  EXPECT_EQ(count("SELECT Count(*) FROM Parents WHERE (SELECT Count(*) FROM Contacts AS C WHERE "
                  "C.ParentID = Parents.ParentID) NOT BETWEEN 1 AND 4"),
            0);
  // Together with the check above, this bounds the tab on both levels: one to four contacts a
  // family and one to four details a contact, so none is empty.
  EXPECT_EQ(count("SELECT Count(*) FROM Contacts WHERE (SELECT Count(*) FROM ContactDetails AS D "
                  "WHERE D.ContactID = Contacts.ContactID) NOT BETWEEN 1 AND 4"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM ContactDetails WHERE Description NOT IN ('Home Phone', "
                  "'Mobile Phone', 'Can Collect', 'Note')"),
            0);
  // One detail has an ampersand and, after it, a less-than sign. Put into markup without escaping,
  // it would change the page instead of showing as text.
  EXPECT_EQ(count("SELECT Count(*) FROM ContactDetails WHERE Details LIKE '%&%<%'"), 1);
  // No description lies outside the four names, as checked above, so four different ones mean that
  // each of them occurs.
  EXPECT_EQ(count("SELECT Count(DISTINCT Description) FROM ContactDetails"), 4);
  // The partner comes first and is the second parent or guardian.
  EXPECT_GT(count("SELECT Count(*) FROM Parents WHERE Parent2ContactID > 0"), 30);
  // A number above 0 must lead to a contact of the same family whose precedence is 1; a contact of
  // another family does not count even if the number exists.
  EXPECT_EQ(count("SELECT Count(*) FROM Parents WHERE Parent2ContactID > 0 AND Not Exists (SELECT "
                  "* FROM Contacts AS C WHERE C.ContactID = Parents.Parent2ContactID AND "
                  "C.ParentID = Parents.ParentID AND C.Precedence = 1)"),
            0);
}

TEST(DemoData, WhatTheFeeEstimatorMeets) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "FEEST", "F", 2024, 7, 40, summary);
  auto db = store.Open("FEEST");
  auto text = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Text(0) : std::string();
  };

  // The rates are compared as one text in date order, so a missing, additional or misdated rate
  // shows up as well as a wrong amount.
  EXPECT_EQ(text("SELECT Group_Concat(StartDate || '=' || Rate, ' ') FROM (SELECT * FROM "
                 "CCBRates ORDER BY StartDate)"),
            Format("%d=3.3 %d=3.42 %d=3.55", EncodeDayNo(2022, 7, 1), EncodeDayNo(2023, 7, 1),
                   EncodeDayNo(2024, 7, 1)));

  // Type-0 assessments for about 60% of the booked children, enrolments with
  // CCR for about a third.
  auto number = [&](const std::string& sql) { return std::stod(text(sql)); };
  // std::stod throws on an empty text, so a query without a result ends the test instead of
  // passing as 0.
  const double booked = number("SELECT Count(DISTINCT ChildID) FROM Bookings");
  const double assessed =
      number("SELECT Count(DISTINCT ChildID) FROM Assessments WHERE AsstType = 0");
  EXPECT_GT(assessed / booked, 0.4);
  EXPECT_LT(assessed / booked, 0.8);
  const double ccr = number("SELECT Count(DISTINCT ChildID) FROM Enrolments WHERE CCRMethodID = 1");
  EXPECT_GT(ccr / booked, 0.15);
  EXPECT_LT(ccr / booked, 0.5);
  EXPECT_EQ(number("SELECT Count(*) FROM Assessments WHERE MaxCCBHours NOT BETWEEN 24 AND 50 OR "
                   "Child1 Is Null OR StartDate Is Null"),
            0);
  // Some hours must have a fraction, such as the 36.5 asked for below, so code that rounds or
  // stores them as whole numbers gives a visible difference.
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE MaxCCBHours <> Round(MaxCCBHours)"), 0);
  // The second child's value may be missing while the third's is there, so code must not stop at
  // the first Null when it reads them.
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE Child2 Is Null AND Child3 Is Not Null"),
            0);
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE Child2 Is Not Null"), 0);

  // The CCB tab: later assessments of one funding, unconfirmed, nominated
  // and GCB rows; Special CCB and increased hours; JFA; enrolment types.
  EXPECT_EQ(number("SELECT Max(N) FROM (SELECT Count(*) AS N FROM Assessments WHERE AsstType = "
                   "0 GROUP BY ChildID, LocationID, CareType)"),
            3);
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE MaxCCBHours = 36.5"), 0);
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE Unconfirmed2 <> 0 AND ConfirmedUpTo = "
                   "0"),
            0);
  // More than half of all assessments are confirmed past their start. A remainder in the integer
  // sense does not matter, because both counts are read as double.
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE ConfirmedUpTo > StartDate"),
            number("SELECT Count(*) FROM Assessments") / 2);
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE NominatedHours < MaxCCBHours"), 0);
  EXPECT_GT(number("SELECT Count(*) FROM Assessments WHERE AsstType = 2"), 0);
  // Day numbers here count from 30 December 1899, so day 2 is Monday 1 January 1900 and every
  // Monday leaves 2 when divided by 7. An assessment therefore has to start on a Monday.
  EXPECT_EQ(number("SELECT Count(*) FROM Assessments WHERE (StartDate - 2) % 7 <> 0"), 0);
  // One number for each kind of increase, in order: three families have the first kind and two the
  // second. A third kind would add another number to the text.
  EXPECT_EQ(text("SELECT Group_Concat(N) FROM (SELECT Count(DISTINCT ParentID) AS N FROM "
                 "SpecialCCB GROUP BY IncreaseType ORDER BY IncreaseType)"),
            "3,2");
  // By the same count day 1 is a Sunday, so the weeks must end on Sundays.
  EXPECT_EQ(number("SELECT Count(*) FROM SpecialCCB WHERE (WeekEnd - 1) % 7 <> 0"), 0);
  const double families = number("SELECT Count(*) FROM Parents");
  const double askingJFA = number("SELECT Count(*) FROM Parents WHERE RequestJFA <> 0");
  // Of 40 families, 2 to 7 satisfy both bounds.
  EXPECT_GT(askingJFA / families, 0.03);
  EXPECT_LT(askingJFA / families, 0.2);
  EXPECT_GT(number("SELECT Count(*) FROM JFAEligibility WHERE EndDate = 0"), 0);
  // Asks for comments with a line feed but no carriage return, which code that splits lines at CR
  // LF would leave as one line.
  EXPECT_GT(number("SELECT Count(*) FROM JFAEligibility WHERE Comments LIKE '%' || char(10) || "
                   "'%' AND Comments NOT LIKE '%' || char(13) || '%'"),
            0);
  EXPECT_EQ(number("SELECT Count(*) FROM JFAOverrides"), 2);
  EXPECT_GE(number("SELECT Sum(AMEP_Other) FROM Parents"), 2);
  // One family has the service flag, and the sum of products is 0 because no family has it
  // together with the AMEP_Other flag.
  EXPECT_EQ(text("SELECT Sum(ServiceSCCB) || ',' || Sum(AMEP_Other * ServiceSCCB) FROM Parents"),
            "1,0");
}

TEST(DemoData, PaymentsOfEveryMethodInBatches) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "PAYMT", "P", YearOfDate(ServerDayNo()), 42, 120, summary);
  auto db = store.Open("PAYMT");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  EXPECT_GT(count("SELECT Count(*) FROM Payments"), 300);
  // Eight different values between 1 and 8 mean that each payment method occurs.
  EXPECT_EQ(count("SELECT Count(DISTINCT Mode) FROM Payments WHERE Mode BETWEEN 1 AND 8"), 8);
  EXPECT_EQ(count("SELECT Count(*) FROM Payments WHERE Deposit <> 0"), 2);
  // Released counts seconds from the start of 2000, and 946684800 is that moment in Unix seconds,
  // so subtracting it puts the entry time on the same scale. Of the two deposits, one was released
  // after it was entered.
  EXPECT_EQ(count("SELECT Count(*) FROM Payments WHERE Deposit <> 0 AND Released > "
                  "CAST(strftime('%s', EntryDT) AS INTEGER) - 946684800"),
            1);
  // Three things must not occur: an entry in the future, an amount of zero, and a payment dated
  // after its entry. Subtracting 2415018.5 turns a Julian day into a day number, and the cast
  // drops the time of day.
  EXPECT_EQ(count("SELECT Count(*) FROM Payments WHERE EntryDT > datetime('now', 'localtime') "
                  "OR Amount = 0 OR DatePaid > CAST(julianday(EntryDT) - 2415018.5 AS INTEGER)"),
            0);
  // A payment has no batch number in these queries; its entry time decides. A batch takes what was
  // entered after the previous BatchDT and up to its own, so with batches closed on the 10th and
  // the 20th, a payment of the 15th belongs to the second.
  EXPECT_EQ(count("SELECT Count(*) FROM PaymentBatches"), 3);
  // Each closed batch and the current one hold payments.
  EXPECT_EQ(count("SELECT Count(*) FROM PaymentBatches AS B WHERE Not Exists (SELECT * FROM "
                  "Payments AS P WHERE P.EntryDT <= B.BatchDT AND P.EntryDT > Coalesce((SELECT "
                  "Max(BatchDT) FROM PaymentBatches AS E WHERE E.BatchDT < B.BatchDT), ''))"),
            0);
  // Payments entered after the last closing time form the current batch, which has no row in
  // PaymentBatches yet.
  EXPECT_GT(count("SELECT Count(*) FROM Payments WHERE EntryDT > (SELECT Max(BatchDT) FROM "
                  "PaymentBatches)"),
            0);
}

TEST(DemoData, WhatTheAccountToolsMeet) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  const int year = YearOfDate(ServerDayNo());
  FillDemoService(store, "TOOLS", "T", year, 42, 30, summary);
  auto db = store.Open("TOOLS");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  // Last year and this year each have one policy with an amount and a description, which gives 2.
  EXPECT_EQ(count(Format("SELECT Count(*) FROM AnnualFeePolicy WHERE FeeYear IN (%d, %d) AND "
                         "Amount > 0 AND Description <> ''",
                         year - 1, year)),
            2);
  EXPECT_GE(count("SELECT Count(*) FROM InvoiceNotes"), 3);
  // The customer entered twice: the same names, the same child in both
  // accounts (no CRN, one birth date) and one child only in the duplicate.
  SqliteStatement pair = db->Db().Prepare(
      "SELECT O.ParentID, D.ParentID FROM Parents AS O INNER JOIN Parents AS D ON D.FamilyName = "
      "O.FamilyName AND D.AccountName = O.AccountName AND D.ParentID > O.ParentID");
  // Stops the test without a pair, since both account numbers are used from here on. The query
  // asks for D.ParentID above O.ParentID, so a pair appears once and the lower number is the
  // account to keep.
  ASSERT_TRUE(pair.Step());
  const int64_t kept = pair.Int(0);
  const int64_t duplicate = pair.Int(1);
  EXPECT_FALSE(pair.Step()) << "one duplicate";
  // Matches the children of the two accounts by names and birth date. The duplicate's child has no
  // CRN, so those are what is left to recognise it by.
  SqliteStatement same = db->Db().Prepare(
      "SELECT K.ChildID, D.ChildID FROM Child AS K INNER JOIN Child AS D ON D.FirstName = "
      "K.FirstName AND D.LastName = K.LastName AND D.Birthdate = K.Birthdate WHERE K.ParentID = "
      "? AND D.ParentID = ? AND D.ChildCRN IS NULL");
  same.Bind(1, kept).Bind(2, duplicate);
  ASSERT_TRUE(same.Step());
  const int32_t keptChild = static_cast<int32_t>(same.Int(0));
  const int32_t duplicateChild = static_cast<int32_t>(same.Int(1));
  // Two children in the duplicate account: the one that is also in the kept account and one that
  // exists only here. This is why the merge below has to add exactly one child.
  EXPECT_EQ(count(Format("SELECT Count(*) FROM Child WHERE ParentID = %d", duplicate)), 2);
  EXPECT_EQ(count(Format("SELECT Count(*) FROM Bookings WHERE ChildID IN (SELECT ChildID FROM "
                         "Child WHERE ParentID = %d)",
                         duplicate)),
            0);

  // Must be read before the merge, which moves children into this account.
  const int64_t keptChildren =
      count(Format("SELECT Count(*) FROM Child WHERE ParentID = %d", kept));
  // The first number is the account that stays, the second the one that goes. The list pairs each
  // kept child with its duplicate, so those two become one; a child that is not listed moves over
  // as a child of its own.
  MergeAccounts(db->Db(), AccountMerge{static_cast<int32_t>(kept),
                                       static_cast<int32_t>(duplicate),
                                       {{keptChild, duplicateChild}}});
  EXPECT_EQ(count(Format("SELECT Count(*) FROM Parents WHERE ParentID = %d", duplicate)), 0);
  EXPECT_EQ(count(Format("SELECT Count(*) FROM Child WHERE ParentID = %d", kept)),
            keptChildren + 1);
  EXPECT_EQ(count(Format("SELECT Count(*) FROM Child WHERE ChildID = %d", duplicateChild)), 0);
  // The flag must agree with the names as they stand after the merge. If no other child has the
  // same names, the inner comparison 1 > 1 gives 0, so DuplicateName has to be 0 too and the whole
  // expression is 1.
  EXPECT_EQ(count(Format("SELECT DuplicateName = (SELECT Count(*) > 1 FROM Child AS O WHERE "
                         "O.FirstName = C.FirstName AND O.LastName = C.LastName) FROM Child AS C "
                         "WHERE ChildID = %d",
                         keptChild)),
            1);
}

TEST(DemoData, WhatTheISCasesPageMeets) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "CASES", "C", YearOfDate(ServerDayNo()), 42, 120, summary);
  auto db = store.Open("CASES");
  auto count = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  const std::string thisWeekEnd = std::to_string(WeekEndingSunday(ServerDayNo()));
  EXPECT_EQ(count("SELECT Count(*) FROM ISCaseTypes"), 5);
  EXPECT_EQ(count("SELECT Count(*) FROM ISCases WHERE ISAOrgName Is Null"), 0);
  EXPECT_EQ(count("SELECT Count(DISTINCT ISCaseDBID) FROM ISCaseSupportHours"), 4);
  EXPECT_GT(count("SELECT Count(*) FROM ISCaseCareHours"), 0);
  // Timings in the weeks with IS bookings, every such week up to last
  // Sunday complete.
  EXPECT_GT(count("SELECT Count(*) FROM ISCarePeriods"), 0);
  EXPECT_EQ(count("SELECT Count(*) FROM ISCarePeriods AS P WHERE NOT EXISTS (SELECT * FROM "
                  "ISCaseCareWeeks AS W WHERE W.ISCaseDBID = P.ISCaseDBID AND W.WeekEnd = "
                  "P.WeekEnd)"),
            0);
  // Both sides are 0 or 1, so this reports a week that has ended but is not complete, and equally
  // a week still running that is marked complete.
  EXPECT_EQ(count("SELECT Count(*) FROM ISCaseCareWeeks WHERE (WeekEnd < " + thisWeekEnd +
                  ") <> (WeekComplete <> 0)"),
            0);
  // Claims in each state the job list and the claims tab meet.
  const std::string claimWeeks =
      "SELECT Count(*) FROM ISClaimWeeks WHERE ServiceProvisionID = 1 AND ";
  EXPECT_GT(count("SELECT Count(*) FROM ISCaseClaims WHERE ISCaseClaimStatusID = 4 AND "
                  "HoursPaid > 0 AND AmountGSTExcl > 0"),
            0);
  EXPECT_EQ(count("SELECT Count(*) FROM ISCaseClaims WHERE ISCaseClaimStatusID = 1"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM ISCaseClaims WHERE ServiceProvisionID = 2"), 1);
  EXPECT_EQ(count("SELECT Count(*) FROM ISClaimWeekErrors WHERE ReturnError = "
                  "'CASE_CLAIM_NOT_UNIQUE'"),
            1);
  // Carer timings stamped later than the claim mean the week changed after it was claimed. One
  // such week is done and one, in the next check, is not, so both outcomes have an example.
  EXPECT_EQ(count(claimWeeks + "ClaimDone AND CarerTimingsLT > ClaimLT"), 1);
  EXPECT_EQ(count(claimWeeks + "NOT ClaimDone AND CarerTimingsLT > ClaimLT"), 1);

  // The IS Innovative Cases page: an executed case with its funding and
  // claims paid, awaiting CCMS and cancelled, and a case that ended last
  // month not executed, each on an approval of the service.
  EXPECT_EQ(count("SELECT Count(*) FROM ISInnoCases AS K INNER JOIN Funding AS F ON F.LocationID "
                  "= K.LocationID AND F.CareType = K.CareType"),
            2);
  const std::string today = std::to_string(ServerDayNo());
  EXPECT_EQ(count("SELECT Count(*) FROM ISInnoCases WHERE Executed AND ApprovedFundingAmount > 0 "
                  "AND ShortDescription <> '' AND EndDate > " +
                  today),
            1);
  int year = 0, month = 0, day = 0;
  DecodeDayNo(ServerDayNo(), year, month, day);
  // The first of the month separates last month from this one. On 15 May it is 1 May, so the case
  // below must have ended between 31 March and 30 April.
  const int32_t monthStart = EncodeDayNo(year, month, 1);
  EXPECT_EQ(
      count("SELECT Count(*) FROM ISInnoCases WHERE NOT Executed AND EndDate < " +
            std::to_string(monthStart) + " AND EndDate >= " + std::to_string(monthStart - 31)),
      1);
  // Turns each claim into status, cancelled or not, and created before tomorrow or not. The last
  // digit catches a claim dated in the future, and sorting makes the joined text independent of
  // the order in which the claims were stored.
  SqliteStatement claims = db->Db().Prepare(
      "SELECT group_concat(S, ',') FROM (SELECT C.ISCaseClaimStatusID || '/' || (C.CancelLT > 0) "
      "|| '/' || (C.CreatedLT < " +
      std::to_string(DayNoToLongTime(ServerDayNo() + 1)) +
      ") AS S FROM ISInnoCaseClaims AS C INNER JOIN ISInnoCases AS K ON K.InnoCaseDBID = "
      "C.InnoCaseDBID WHERE K.Executed ORDER BY 1)");
  ASSERT_TRUE(claims.Step());
  // The claims in order: status 1 and status 4, neither cancelled, and status 5, which is. All
  // three were created by the end of today.
  EXPECT_EQ(claims.Text(0), "1/0/1,4/0/1,5/1/1");
}

TEST(DemoData, RegisteredCareOnlyOnTheServiceThatOffersIt) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary with, without;
  const int year = YearOfDate(ServerDayNo());
  // The place scale of 1 has to be written out to reach the argument after it, which turns
  // registered care on. The second service leaves both at their defaults and has the same seed and
  // size.
  FillDemoService(store, "REGCA", "A", year, 7, 30, with, 1, true);
  FillDemoService(store, "REGCB", "B", year, 7, 30, without);
  const auto count = [&store](const char* id, const std::string& sql) {
    SqliteStatement statement = store.Open(id)->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  const std::string approvals =
      "SELECT Count(*) FROM Funding WHERE CareType = 0 AND CCBApprovalId <> ''";
  // Joins the charges to session types of the same site and care type, so a charge counts only
  // where the service has such sessions, and only with standard hours charged.
  const std::string charged =
      "SELECT Count(*) FROM WeeklyCharges AS W INNER JOIN SessionTypes AS T ON T.LocationID = "
      "W.LocationID AND T.CareType = W.CareType WHERE W.CareType = 0 AND W.ChgStdHrs > 0";
  EXPECT_EQ(count("REGCA", approvals), 1);
  EXPECT_EQ(count("REGCA", "SELECT Count(*) FROM SessionTypes WHERE CareType = 0"), 1);
  EXPECT_GT(count("REGCA",
                  "SELECT Count(*) FROM Bookings AS B INNER JOIN SessionTypes AS T ON "
                  "T.SessTypeID = B.SessTypeID WHERE T.CareType = 0"),
            0);
  EXPECT_GT(count("REGCA", charged), 0);
  // The queries that found rows in the first service must find none here, which shows that
  // registered care does not appear by default.
  EXPECT_EQ(count("REGCB", approvals), 0);
  EXPECT_EQ(count("REGCB", charged), 0);
}

// Year-to-date absences as of the statement periods' ends for every child
// processed in such a week, never falling within a year, and receipts
// signed.
TEST(DemoData, PreviousAbsencesAtThePeriodEndsOfProcessedChildren) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "ABSNC", "A", YearOfDate(ServerDayNo()), 7, 30, summary);
  auto service = store.Open("ABSNC");
  const auto count = [&service](const std::string& sql) {
    SqliteStatement statement = service->Db().Prepare(sql);
    return statement.Step() ? statement.Int(0) : -1;
  };
  EXPECT_GT(count("SELECT Count(*) FROM PreviousAbsences"), 0);
  EXPECT_GT(count("SELECT Count(*) FROM PreviousAbsences WHERE Absences > 0"), 0);
  // The periods are 28 days long and counted from day 39831, a Sunday. A date of 39859 is one
  // period later and passes; 39845 is 14 days later and is reported.
  EXPECT_EQ(count("SELECT Count(*) FROM PreviousAbsences WHERE (DateUpTo - 39831) % 28 <> 0"), 0);
  // Each child processed in a period's last week has the count as of then.
  EXPECT_EQ(count("SELECT Count(*) FROM AttendanceRecords AS R WHERE R.AttendanceStatus = 3 AND "
                  "R.Cancelled = 0 AND (R.WeekEnd - 39831) % 28 = 0 AND NOT EXISTS (SELECT * "
                  "FROM PreviousAbsences AS P WHERE P.ChildID = R.ChildID AND P.DateUpTo = "
                  "R.WeekEnd)"),
            0);
  // Compares an earlier and a later count of the same child within one YearEnded. Counts of 3 and
  // then 5 pass, and 5 and then 3 is reported. Counts of different years are not compared, so the
  // number may start again.
  EXPECT_EQ(count("SELECT Count(*) FROM PreviousAbsences AS A INNER JOIN PreviousAbsences AS B "
                  "ON A.ChildID = B.ChildID AND A.YearEnded = B.YearEnded AND A.DateUpTo < "
                  "B.DateUpTo WHERE A.Absences > B.Absences"),
            0);
  EXPECT_EQ(count("SELECT UseReceiptSignature FROM [User Details]"), 1);
}

}  // namespace
}  // namespace qb
