/*
 * Drives the gateway's child operations against a live server and compares the stored rows and
 * fault texts with exact strings. A test seeds extra rows with plain SQL through Run, makes its
 * calls through Gateway(), and reads tables back through Rows, which gives one line per row with
 * fields parted by "|". FaultOf turns a refused call into its text and a call that goes through
 * into "(no fault)". The tests lean on the ids and names the fixture seeds, so a change to those
 * rows shifts expected values throughout, such as the next note id or the duplicate-name flags.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "dataserver/server_clock.h"
#include "platform/ado/recordset.h"
#include "server/domain_lists.h"
#include "support/gateway_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Family 1 with children 10 (Amy Smith) and 11 (Ben Smith), family 2 with
// child 20 (amy SMITH, a namesake of 10); note 5 of child 10 with a text.
class ChildOpsTest : public GatewayRowsTest {
 protected:
  // Logs on before any row is seeded. The tests that lock the user out later therefore also show
  // that a lockout binds a session that is already logged on.
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // These rows bypass the gateway, so DuplicateName has to be seeded to agree with the names: 1
    // for children 10 and 20, who match when letter case is ignored, and 0 for 11. Note 5 is the
    // highest note id, which makes 6 the next one.
    for (const char* sql : {
             "INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'SMITH'), (2, 'SMITH')",
             "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active, DuplicateName, "
             "IndigenousStatus, Disability, DisabilityDate, SpecialNeeds, SpecialNeedsDate) "
             "VALUES (10, 1, 'Amy', 'Smith', 1, 1, 0, 0, 0, 0, 0), (11, 1, 'Ben', 'Smith', 1, 0, "
             "0, 0, 0, 0, 0), (20, 2, 'amy', 'SMITH', 1, 1, 0, 0, 0, 0, 0)",
             "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) "
             "VALUES (5, 10, 45000, 1, 0, 'Asthma')",
             "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (5, 'Puffer')",
         }) {
      Run(sql);
    }
  }
  // Everything the child operations write.
  std::string Snapshot() {
    // Each table's rows follow its name, so the text also shows in which table a difference lies.
    // Two snapshots are meant to be compared with each other, not with a fixed text.
    std::string all;
    for (const char* table :
         {"Child", "ChildNotes", "ChildNoteTexts", "ExternalChildren", "ChildBooleanOptions",
          "ChildBooleanOptionNames", "ChildDocuments", "ChildLocations", "Bookings"}) {
      all += std::string(table) + ":\n" + Rows(std::string("SELECT * FROM ") + table);
    }
    return all;
  }
  // Adds one lockout row for the live user. Rows add up until the caller deletes them, so a test
  // that tries several contexts must clear UserLockouts between them.
  void LockOut(const std::string& context, const std::string& action) {
    Run("INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('" +
        std::string(kLiveUser) + "', '" + context + "', '" + action + "')");
  }
  // Steps back 28 days before taking the start of the financial year, so the previous year stays
  // open for the first 28 days of a new one: on its 28th day the result is still the old start, on
  // its 29th the new one. It counts from the server's day, not this machine's.
  int32_t EarliestExternalStart() { return FinancialYearStart(ServerDayNo() - 28); }
};

// Runs a table of calls that must be refused. Many sit just past a limit: 51 characters where 50
// are allowed, choice 5 of 0 to 4, or the day before the earliest start. The fault text is
// compared in full, so a refusal for another reason fails too.
TEST_F(ChildOpsTest, RefusalsAreClearFaultsThatWriteNothing) {
  // Taken once, so the calls and the date inside the expected text come from the same day number.
  const int32_t earliest = EarliestExternalStart();
  struct Case {
    // Null when the fixture's rows are enough; otherwise one statement that creates the obstacle
    // the call should run into.
    const char* setUp;
    std::function<void(TVyDataModule&)> call;
    // A std::string because one text is put together at run time from the earliest allowed date.
    std::string fault;
  } cases[] = {
      {nullptr, [](TVyDataModule& g) { g.AddChild(9, "Cal", "Ng"); }, "There is no family 9."},
      {nullptr, [](TVyDataModule& g) { g.AddChild(1, "  ", "Ng"); },
       "A child needs a first name and a last name."},
      {nullptr, [](TVyDataModule& g) { g.AddChild(1, "Cal", ""); },
       "A child needs a first name and a last name."},
      {nullptr, [](TVyDataModule& g) { g.AddChild(1, std::string(51, 'a'), "Ng"); },
       "A child's first and last names have at most 50 characters."},
      {nullptr, [](TVyDataModule& g) { g.DeleteChild(99); }, "There is no child 99."},
      {"INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (45000, 1, 10, 1)",
       [](TVyDataModule& g) { g.DeleteChild(10); },
       "The child cannot be deleted: it has bookings, attendance records or account entries."},
      {"INSERT INTO AttendanceRecords (RecordNo, ChildID) VALUES (1, 10)",
       [](TVyDataModule& g) { g.DeleteChild(10); },
       "The child cannot be deleted: it has bookings, attendance records or account entries."},
      {"INSERT INTO WeeklyCharges (ParentID, ChildID, WeekEnd) VALUES (1, 10, 45000)",
       [](TVyDataModule& g) { g.DeleteChild(10); },
       "The child cannot be deleted: it has bookings, attendance records or account entries."},
      {nullptr, [](TVyDataModule& g) { g.UpdateChildName(10, "Zoe", 2); },
       "There is no name field 2; the first name is field 1 and the last name field 3."},
      {nullptr, [](TVyDataModule& g) { g.UpdateChildName(10, " ", 3); },
       "A child's name cannot be made blank."},
      {nullptr, [](TVyDataModule& g) { g.UpdateChildName(99, "Zoe", 1); }, "There is no child 99."},
      {nullptr, [](TVyDataModule& g) { g.UpdateChildGender(10, "m"); },
       "\"m\" is not a sex; it is \"F\", \"M\" or blank."},
      {nullptr, [](TVyDataModule& g) { g.UpdateChildCRN(10, "123456789"); },
       "\"123456789\" is not a valid CRN."},
      {nullptr, [](TVyDataModule& g) { g.SetIndigenousStatus(10, 5); },
       "There is no indigenous status choice 5; the choices are 0 to 4."},
      {nullptr, [](TVyDataModule& g) { g.SetDisability(10, 7, 45000); },
       "There is no disability choice 7; the choices are 0 to 6."},
      {nullptr, [](TVyDataModule& g) { g.SetSpecialNeeds(10, -1, 0); },
       "There is no special needs choice -1; the choices are 0 to 5."},
      {nullptr, [](TVyDataModule& g) { g.AddChildNote(10, true, false, " \t"); },
       "A child note needs a topic."},
      {nullptr, [](TVyDataModule& g) { g.AddChildNote(10, true, false, std::string(51, 'x')); },
       "A child note's topic has at most 50 characters."},
      {nullptr, [](TVyDataModule& g) { g.AddChildNote(99, true, false, "Flu"); },
       "There is no child 99."},
      {nullptr, [](TVyDataModule& g) { g.SetChildNoteText(99, "text"); },
       "There is no child note 99."},
      {nullptr, [earliest](TVyDataModule& g) { g.AddExternalChildren(1, earliest - 1, 1); },
       "Children at other services cannot be recorded from before " + DayNoToText(earliest) + "."},
      {nullptr, [earliest](TVyDataModule& g) { g.AddExternalChildren(1, earliest, 5); },
       "The number of children at other services is 0 to 4."},
      {nullptr, [earliest](TVyDataModule& g) { g.AddExternalChildren(9, earliest, 1); },
       "There is no family 9."},
      {nullptr, [](TVyDataModule& g) { g.SetChildBooleanOption(10, 1, 3); },
       "A checklist value is 0 (none), 1 (yes) or 2 (no), not 3."},
      {nullptr, [](TVyDataModule& g) { g.SetChildBooleanOption(10, 9, 1); },
       "There is no checklist item 9."},
      {nullptr, [](TVyDataModule& g) { g.AddChildBooleanOptionName("   ", false); },
       "A checklist item needs a name."},
      {nullptr, [](TVyDataModule& g) { g.AddChildBooleanOptionName("no photo", true); },
       "There is already a checklist item \"no photo\"."},
      {nullptr, [](TVyDataModule& g) { g.DeleteChildBooleanOption(9); },
       "There is no checklist item 9."},
      {"INSERT INTO ChildDocuments (ChildID, RelativePath, Description) VALUES (10, 'a.pdf', "
       "'Court Order')",
       [](TVyDataModule& g) {
         // The path differs from the seeded one and the description differs only in letter case,
         // so the refusal can come only from comparing descriptions without regard to case.
         g.ExecuteSQL(
             "INSERT INTO ChildDocuments (ChildID, RelativePath, Description)\r\nVALUES (10, "
             "'b.pdf', 'court order');");
       },
       "This child already has a document with that description."},
  };
  // All cases share one database and run in table order, so each one must leave it as the next
  // expects it.
  for (const Case& c : cases) {
    if (c.setUp != nullptr) {
      Run(c.setUp);
    }
    // Taken after the case's own set-up, so the seeded obstacle belongs to the expected state and
    // only what the call itself writes would show.
    const std::string before = Snapshot();
    // A call that wrongly succeeds yields "(no fault)" and fails here on the text.
    EXPECT_EQ(FaultOf([&] { c.call(Gateway()); }), c.fault);
    EXPECT_EQ(Snapshot(), before) << c.fault;
    // Removes the obstacles again. Bookings, attendance records and charges block DeleteChild with
    // the same text, so a booking left behind would let the attendance case pass without its own
    // row having any effect.
    for (const char* table : {"Bookings", "AttendanceRecords", "WeeklyCharges", "ChildDocuments"}) {
      Run(std::string("DELETE FROM ") + table);
    }
  }
}

// Tries three lockout rows in turn. Under each, the writes that belong to the Children tab are
// refused while the shared writes still go through, even when the whole Customers page is locked.
// At the end a lockout of another tab must stop none of the tab's writes.
TEST_F(ChildOpsTest, TheChildrenTabLockOutRefusesItsOwnWritesOnly) {
  const int32_t earliest = EarliestExternalStart();
  // The arguments are valid, so under a lockout nothing but the lockout can refuse them, and in
  // the last loop they must succeed in this order. Child 11 is deleted first, which works because
  // the later calls use child 10, family 1 or the checklist.
  const std::vector<std::function<void(TVyDataModule&)>> tabWrites = {
      [](TVyDataModule& g) { g.DeleteChild(11); },
      [](TVyDataModule& g) { g.UpdateChildName(10, "Zoe", 1); },
      [](TVyDataModule& g) { g.UpdateChildGender(10, "F"); },
      [](TVyDataModule& g) { g.UpdateChildCRN(10, ""); },
      [](TVyDataModule& g) { g.UpdateChildDOB(10, true, 0); },
      [](TVyDataModule& g) { g.SetIndigenousStatus(10, 1); },
      [](TVyDataModule& g) { g.SetDisability(10, 1, 0); },
      [](TVyDataModule& g) { g.SetSpecialNeeds(10, 1, 0); },
      [earliest](TVyDataModule& g) { g.AddExternalChildren(1, earliest, 1); },
      [](TVyDataModule& g) { g.AddChildBooleanOptionName("Sunscreen", false); },
      [](TVyDataModule& g) { g.DeleteChildBooleanOption(2); },
  };
  // These must pass under every lockout tried here. The second call feeds the id of the note it
  // has just added into SetChildNoteText, so it covers both writes.
  const std::vector<std::function<void(TVyDataModule&)>> sharedWrites = {
      [](TVyDataModule& g) { g.AddChild(1, "Cal", "Smith"); },
      [](TVyDataModule& g) { g.SetChildNoteText(g.AddChildNote(10, false, true, "Flu"), "x"); },
      [](TVyDataModule& g) { g.SetChildBooleanOption(10, 1, 1); },
  };
  for (const auto& [context, action] :
       {std::pair{"Customers", "pgChildren"}, std::pair{"CustomerDisableTabs", "pgChildren"},
        std::pair{"MainMenu", "btnCustomers"}}) {
    LockOut(context, action);
    const std::string before = Snapshot();
    for (const auto& write : tabWrites) {
      // The action is a plain character pointer, so comparing it with a std::string compares the
      // texts rather than two addresses. The lockout on the main menu button names the whole page
      // in its fault; the other two name the tab.
      EXPECT_EQ(FaultOf([&] { write(Gateway()); }),
                action == std::string("btnCustomers")
                    ? "You are locked out of the Customers page."
                    : "You are locked out of the Children tab of the Customers page.");
    }
    // Has to come before the shared writes, which do change these tables.
    EXPECT_EQ(Snapshot(), before) << context;
    for (const auto& write : sharedWrites) {
      EXPECT_EQ(FaultOf([&] { write(Gateway()); }), "(no fault)") << context;
    }
    // Without this the next round would run under two lockouts, and its result would say nothing
    // about the new row alone.
    Run("DELETE FROM UserLockouts");
  }
  // A lockout of a different tab in the same context, so the action as well as the context must be
  // matched.
  LockOut("Customers", "pgSummary");
  for (const auto& write : tabWrites) {
    EXPECT_EQ(FaultOf([&] { write(Gateway()); }), "(no fault)");
  }
}

// Follows the DuplicateName flags through an add, two renames and a delete. Each step must set or
// clear the flag on the other child as well as on the one being changed.
TEST_F(ChildOpsTest, AddChildAndNameChangesKeepDuplicateNamesExact) {
  // Matches child 11, Ben Smith, although the family and the letter case differ: namesakes are
  // found across families.
  const int32_t cal = Gateway().AddChild(2, "Ben", "SMITH");
  // A new child starts active, with sex and birth date null, while the status choices and their
  // dates start at 0 rather than null.
  EXPECT_EQ(Rows("SELECT ParentID, FirstName, LastName, Active, Sex, Birthdate, IndigenousStatus, "
                 "Disability, DisabilityDate, SpecialNeeds, SpecialNeedsDate FROM Child WHERE "
                 "ChildID = " +
                 std::to_string(cal)),
            "2|Ben|SMITH|True|null|null|0|0|0|0|0\n");
  // Ordered by id, and the expected texts put the added child last because its id is above 20.
  const auto flags = [&] {
    return Rows("SELECT ChildID, DuplicateName FROM Child ORDER BY ChildID");
  };
  const std::string calText = std::to_string(cal);
  EXPECT_EQ(flags(), "10|True\n11|True\n20|True\n" + calText + "|True\n");

  // Both ends of the pair change: 10 and 20 go to False, while 11 and the added child keep their
  // own match.
  Gateway().UpdateChildName(20, "Ann", 1);  // Amy Smith now has no namesake
  EXPECT_EQ(flags(), "10|False\n11|True\n20|False\n" + calText + "|True\n");
  // The name is stored in capitals as given, yet it matches Amy again and sets both flags back to
  // True.
  Gateway().UpdateChildName(20, "AMY", 1);
  EXPECT_EQ(flags(), "10|True\n11|True\n20|True\n" + calText + "|True\n");
  EXPECT_EQ(Rows("SELECT FirstName FROM Child WHERE ChildID = 20"), "AMY\n");

  // Child 11 loses its only namesake, so its flag must fall to False although its own row was not
  // the one deleted.
  Gateway().DeleteChild(cal);
  EXPECT_EQ(flags(), "10|True\n11|False\n20|True\n");
}

// Child 10 has no booking, attendance record or charge here, so its deletion is allowed and must
// clear its rows in the dependent tables without touching those of child 11.
TEST_F(ChildOpsTest, DeleteChildTakesEveryRowKeyedByTheChild) {
  // Child 11 gets rows in three of the four tables, so a delete that forgot to filter by child
  // would be noticed.
  for (const char* sql : {
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (10, 1), (11, 1)",
           "INSERT INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES (10, 1, 1), "
           "(11, 1, 2)",
           "INSERT INTO ChildStringOptions (ChildID, OptionID, ValueID) VALUES (10, 3, 1)",
           "INSERT INTO ChildDocuments (ChildID, RelativePath, Description) VALUES (10, 'a', "
           "'A'), (11, 'a', 'A')",
       }) {
    Run(sql);
  }
  Gateway().DeleteChild(10);
  EXPECT_EQ(Rows("SELECT ChildID FROM Child ORDER BY ChildID"), "11\n20\n");
  // Only child 10 had rows in these tables, so they end up empty. Note texts are keyed by note id,
  // so they can be found only through the child's notes.
  for (const char* table : {"ChildNotes", "ChildNoteTexts", "ChildStringOptions"}) {
    EXPECT_EQ(Rows(std::string("SELECT Count(*) FROM ") + table), "0\n") << table;
  }
  // Here child 11 had a row too, and exactly that one must remain.
  for (const char* table : {"ChildLocations", "ChildBooleanOptions", "ChildDocuments"}) {
    EXPECT_EQ(Rows(std::string("SELECT ChildID FROM ") + table), "11\n") << table;
  }
}

// Writes each detail field once with a value and then clears most of them, reading the whole row
// both times so that a write to the wrong column shows.
TEST_F(ChildOpsTest, DetailFieldsAreStoredAsTheTabReadsThem) {
  const auto row = [&] {
    return Rows(
        "SELECT FirstName, LastName, Sex, ChildCRN, Birthdate, IndigenousStatus, Disability, "
        "DisabilityDate, SpecialNeeds, SpecialNeedsDate FROM Child WHERE ChildID = 10");
  };
  // Name fields are chosen by number: 1 is the first name and 3 the last name. The apostrophe in
  // the last name must reach the table intact.
  Gateway().UpdateChildName(10, "Amelia", 1);
  Gateway().UpdateChildName(10, "O'Neil", 3);
  Gateway().UpdateChildGender(10, "F");
  Gateway().UpdateChildCRN(10, "123456789X");
  // The flag false means a date is given, here a leap day; further down, true with 0 stores null.
  Gateway().UpdateChildDOB(10, false, EncodeDayNo(2020, 2, 29));
  Gateway().SetIndigenousStatus(10, 4);
  Gateway().SetDisability(10, 6, 45001);
  Gateway().SetSpecialNeeds(10, 5, 45002);
  EXPECT_EQ(row(), "Amelia|O'Neil|F|123456789X|" + std::to_string(EncodeDayNo(2020, 2, 29)) +
                       "|4|6|45001|5|45002\n");

  // A blank sex or CRN is stored as null, not as empty text. A cleared disability becomes 0 with
  // date 0 instead, and the fields not written again keep their values.
  Gateway().UpdateChildGender(10, "");
  Gateway().UpdateChildCRN(10, "");
  Gateway().UpdateChildDOB(10, true, 0);
  Gateway().SetDisability(10, 0, 0);
  EXPECT_EQ(row(), "Amelia|O'Neil|null|null|null|4|0|0|5|45002\n");
}

// Covers the numbering and dating of new notes, the line breaks and replacement of their texts,
// and the removal of a text together with its note.
TEST_F(ChildOpsTest, NotesTakeTheNextIdTodayAndTheirTexts) {
  const int32_t first = Gateway().AddChildNote(11, true, false, "Peanut allergy");
  const int32_t second = Gateway().AddChildNote(11, false, true, "Pick-up");
  // The seeded note is 5, so the new ones take 6 and 7, counted over all children and not per
  // child.
  EXPECT_EQ(first, 6);
  EXPECT_EQ(second, 7);
  EXPECT_EQ(Rows("SELECT NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic FROM ChildNotes "
                 "WHERE ChildID = 11 ORDER BY NoteID"),
            "6|11|" + std::to_string(ServerDayNo()) + "|True|False|Peanut allergy\n7|11|" +
                std::to_string(ServerDayNo()) + "|False|True|Pick-up\n");
  // A note that never had a text reads as empty text, without a fault.
  EXPECT_EQ(Gateway().GetChildNoteText(first), "");

  // A lone line feed becomes a carriage return and line feed, also at the very start, while a pair
  // that is already complete is not doubled.
  Gateway().SetChildNoteText(first, "\nEpiPen in bag\nCall 000\r\nthen parents");
  EXPECT_EQ(Gateway().GetChildNoteText(first), "\r\nEpiPen in bag\r\nCall 000\r\nthen parents");
  // Only the letter case differs in part from the earlier text; a comparison that ignores case
  // must not be used to skip a save.
  Gateway().SetChildNoteText(first, "EPIPEN IN BAG");
  EXPECT_EQ(Gateway().GetChildNoteText(first), "EPIPEN IN BAG") << "a change of case is stored";
  // Clearing the text also leaves no row behind: at the end of the test ChildNoteTexts holds just
  // the seeded note 5, although note 6 still exists.
  Gateway().SetChildNoteText(first, "");
  EXPECT_EQ(Gateway().GetChildNoteText(first), "");

  Gateway().SetChildNoteText(second, "Nan on Fridays");
  // Deletes the note by statement, not by a method of its own, in the Access form "DELETE *". Its
  // text must go with it, since it could no longer be reached through a note.
  Gateway().ExecuteSQL("DELETE *\r\nFROM ChildNotes\r\nWHERE (((ChildNotes.NoteID)=" +
                       std::to_string(second) + "));");
  EXPECT_EQ(Rows("SELECT NoteID FROM ChildNoteTexts"), "5\n");
}

// A count is kept per family and start date. The second write for the same date replaces 2 with 0,
// and that zero is kept as a row, since it says that no children count from then on.
TEST_F(ChildOpsTest, ExternalChildrenReplaceTheCountOfTheirDate) {
  const int32_t earliest = EarliestExternalStart();
  // The earliest day itself is accepted; the refusal test shows that the day before is not.
  Gateway().AddExternalChildren(1, earliest, 2);
  Gateway().AddExternalChildren(1, earliest + 30, 1);
  Gateway().AddExternalChildren(1, earliest, 0);
  // Same date but another family, so it must not disturb the rows of family 1 that are read below.
  Gateway().AddExternalChildren(2, earliest, 4);
  EXPECT_EQ(Rows("SELECT StartDate, NumExternal FROM ExternalChildren WHERE "
                 "(((ExternalChildren.ParentID)=1))\r\nORDER BY StartDate;"),
            std::to_string(earliest) + "|0\n" + std::to_string(earliest + 30) + "|1\n");
}

// Builds up checklist values and reads them back in two ways, as filtered lists and one by one,
// before deleting an item together with its values.
TEST_F(ChildOpsTest, OptionRecordsFollowTheChecklistWrites) {
  // The id 300 is too large for one byte; a reader that cut it down to a byte would report 44.
  Run("INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (300, 2, 'Big', 'Id')");
  const int32_t sunscreen = Gateway().AddChildBooleanOptionName("Sunscreen", true);
  // Items 1 to 3 are there from the start, so the first added one takes 4.
  EXPECT_EQ(sunscreen, 4);
  EXPECT_EQ(Rows("SELECT OptionID, OptionName, DefaultToFalse FROM ChildBooleanOptionNames;"),
            "1|No Photo|False\n2|Custody Order|False\n3|Immunised|False\n4|Sunscreen|True\n");
  Gateway().SetChildBooleanOption(10, 3, 1);
  Gateway().SetChildBooleanOption(10, sunscreen, 2);
  Gateway().SetChildBooleanOption(11, 2, 1);
  Gateway().SetChildBooleanOption(11, 2, 2);  // replaces
  Gateway().SetChildBooleanOption(20, 1, 1);
  Gateway().SetChildBooleanOption(20, 1, 0);  // removes
  Gateway().SetChildBooleanOption(300, 1, 1);

  // Lists the stored values as "child:option=value". A parent id, a child id or a list of child
  // ids narrows the result, and 0 or empty text leaves that filter out. The values go through
  // GetOption, so its lookup is tested along with the records.
  const auto values = [&](int32_t parentID, int32_t childID, const std::string& ids) {
    std::unique_ptr<TChildBooleanOptionsList> list =
        Gateway().GetChildrenBooleanOptions(parentID, childID, ids);
    std::string out;
    for (const TChildBooleanOption* o : *list) {
      out += std::to_string(o->ChildID) + ":" + std::to_string(o->OptionID) + "=" +
             std::to_string(list->GetOption(o->ChildID, o->OptionID)) + " ";
    }
    return out;
  };
  // Child 20 appears in none of these lists, because setting a value to 0 removed its row. For
  // family 2 that leaves child 300 alone.
  EXPECT_EQ(values(0, 10, ""), "10:3=1 10:4=2 ");
  EXPECT_EQ(values(1, 0, ""), "10:3=1 10:4=2 11:2=2 ");
  EXPECT_EQ(values(0, 0, "11, 300"), "11:2=2 300:1=1 ");
  EXPECT_EQ(values(0, 0, ""), "10:3=1 10:4=2 11:2=2 300:1=1 ");
  EXPECT_EQ(values(2, 0, ""), "300:1=1 ");
  // One value at a time, as stored: none, yes, no.
  for (const auto& [childID, optionID, value] :
       {std::tuple{10, 3, 1}, std::tuple{10, sunscreen, 2}, std::tuple{11, 2, 2},
        std::tuple{20, 1, 0}, std::tuple{10, 9, 0}}) {
    // An option without a stored value reads as 0, even for item 9, which does not exist. An
    // unknown child, in contrast, is a fault.
    EXPECT_EQ(Gateway().GetChildBooleanOption(childID, optionID), value)
        << childID << ":" << optionID;
  }
  EXPECT_EQ(FaultOf([&] { Gateway().GetChildBooleanOption(99, 1); }), "There is no child 99.");

  Gateway().DeleteChildBooleanOption(sunscreen);
  // The value 10:4 has gone with its item. That matters because the next new item takes the freed
  // id 4 and would otherwise inherit old answers.
  EXPECT_EQ(values(0, 0, ""), "10:3=1 11:2=2 300:1=1 ");
  EXPECT_EQ(Rows("SELECT Count(*) FROM ChildBooleanOptionNames WHERE OptionID = 4"), "0\n");
  EXPECT_EQ(Gateway().AddChildBooleanOptionName("Sun hat", false), 4);
}

// Ignoring case puts "bus" before "ChildGroup"; a plain byte order would put the capital first.
// "bus" is listed although its value was empty, and "ChildGroup" is there without being written
// here.
TEST_F(ChildOpsTest, OtherFieldNamesComeSortedLetterCaseAside) {
  Gateway().SetChildOtherField(10, "doctor", "Dr Who");
  Gateway().SetChildOtherField(10, "Allergies", "Bees");
  Gateway().SetChildOtherField(11, "bus", "");
  std::unique_ptr<TShortStringList> names = Gateway().GetChildOtherFieldNames();
  EXPECT_EQ(names->GetCommaText(), "Allergies, bus, ChildGroup, doctor");
}

// The checklist names come as "OptionID=OptionName" texts in OptionID order;
// the gateway makes each an item with its id.
TEST_F(ChildOpsTest, ChecklistNamesComeByOptionIDWithTheirIds) {
  // The ids arrive out of order, one name is null and one contains "=". The names must come back
  // by id, the null as empty text, and the split must stop at the first "=" so that "apron = yes"
  // stays whole.
  Gateway().ExecuteSQL(
      "INSERT INTO ChildBooleanOptionNames (OptionID, OptionName, DefaultToFalse) VALUES (12, "
      "'apron = yes', 0), (5, NULL, 0), (4, 'Zinc', 1);");
  std::unique_ptr<TShortStringList> names = Gateway().GetChildBooleanOptionNames();
  std::string text;
  for (int i = 0; i < names->Count(); ++i) {
    text += names->GetString(i) + ":" + std::to_string(names->GetData(i)) + " | ";
  }
  EXPECT_EQ(text, "No Photo:1 | Custody Order:2 | Immunised:3 | Zinc:4 | :5 | apron = yes:12 | ");
}

// The documents a child has are told apart by description (letter case
// aside), not by file: one file may carry two descriptions, and deleting the
// file's path removes both. Paths compare exactly, as file names do.
TEST_F(ChildOpsTest, DocumentsAreUniquePerDescriptionNotPerPath) {
  // Returns the fault text or "(no fault)", so accepted and refused inserts can be checked in the
  // same way.
  const auto add = [&](int child, const std::string& path, const std::string& description) {
    return FaultOf([&] {
      Gateway().ExecuteSQL(
          "INSERT INTO ChildDocuments (ChildID, RelativePath, Description)\r\nVALUES (" +
          std::to_string(child) + ", '" + path + "', '" + description + "');");
    });
  };
  EXPECT_EQ(add(10, "Smith/Order.pdf", "Court order"), "(no fault)");
  EXPECT_EQ(add(10, "Smith/Order.pdf", "Parenting plan"), "(no fault)");
  EXPECT_EQ(add(10, "smith/order.pdf", "Scan"), "(no fault)");
  // The same description in capitals is accepted because it belongs to another child.
  EXPECT_EQ(add(11, "Smith/Order.pdf", "COURT ORDER"), "(no fault)");
  EXPECT_EQ(add(10, "Other.pdf", "PARENTING PLAN"),
            "This child already has a document with that description.");
  // ExecuteSQL returns the number of rows affected: both descriptions of this path, but not the
  // lower-case path of the same child.
  EXPECT_EQ(
      Gateway().ExecuteSQL("DELETE FROM ChildDocuments\r\nWHERE (((ChildDocuments.ChildID)=10) AND "
                           "((ChildDocuments.RelativePath)='Smith/Order.pdf'));"),
      2);
  EXPECT_EQ(Rows("SELECT ChildID, RelativePath, Description FROM ChildDocuments ORDER BY ChildID"),
            "10|smith/order.pdf|Scan\n11|Smith/Order.pdf|COURT ORDER\n");
}

// The statements the children tab sends itself, as the server answers them.
TEST_F(ChildOpsTest, TheTabsOwnStatementsRun) {
  // Location 2 has no name, and session type 3 belongs to it; the booking queries below tell the
  // two locations apart through the session types.
  for (const char* sql : {
           "INSERT INTO Locations (LocationID, Location, SiteAbbrev) VALUES (1, 'North', 'NTH'), "
           "(2, Null, 'STH')",
           "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID) VALUES (1, 'Before "
           "School', 1), (2, 'After School', 1), (3, 'Long Day', 2)",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (10, 1)",
       }) {
    Run(sql);
  }
  const int32_t today = ServerDayNo();
  // Child 10 has two coming bookings with status 1 and one with status 4, which the first query
  // leaves out. Child 11 has just one, a week in the past.
  Run("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (" +
      std::to_string(today + 7) + ", 1, 10, 1), (" + std::to_string(today + 8) + ", 2, 10, 1), (" +
      std::to_string(today + 8) + ", 3, 10, 4), (" + std::to_string(today - 7) + ", 3, 11, 1)");
  // Puts a in place of the first "%d" and b in place of the second, if there is one. The pattern
  // must hold at least one, as the first replacement does not check.
  const auto sql = [](const char* pattern, int a, int b) {
    std::string text = pattern;
    text.replace(text.find("%d"), 2, std::to_string(a));
    const size_t second = text.find("%d");
    if (second != std::string::npos) {
      text.replace(second, 2, std::to_string(b));
    }
    return text;
  };
  // "Long Day" is left out: child 10's booking of it has status 4, and the other booking of it
  // belongs to child 11 and is past.
  EXPECT_EQ(
      Rows(sql("SELECT SessionTypes.SessionType\r\nFROM SessionTypes\r\nWHERE (((Exists (SELECT "
               "* FROM Bookings WHERE (((Bookings.SessionDate)>%d) AND "
               "((Bookings.SessTypeID)=(SessionTypes.SessTypeID)) AND ((Bookings.ChildID)=%d) AND "
               "((Bookings.Status)<>4))))=True));",
               today, 10)),
      "Before School\nAfter School\n");
  // The outer query takes nothing from [User Details] but yields one line per row of it, so the
  // single line expected also relies on that table having one row.
  const char* booked =
      " SELECT Exists (SELECT * FROM SessionTypes INNER JOIN Bookings ON SessionTypes.SessTypeID "
      "= Bookings.SessTypeID WHERE (((SessionTypes.LocationID)=%d) AND "
      "((Bookings.ChildID)=%d))) AS BookedAtLocn\r\nFROM [User Details];";
  EXPECT_EQ(Rows(sql(booked, 2, 11)), "True\n") << "past bookings count too";
  EXPECT_EQ(Rows(sql(booked, 1, 11)), "False\n");
  EXPECT_EQ(Rows("SELECT Locations.LocationID, Locations.Location, Locations.SiteAbbrev\r\nFROM "
                 "Locations INNER JOIN ChildLocations ON Locations.LocationID = "
                 "ChildLocations.LocationID\r\nWHERE (((ChildLocations.ChildID)=10));"),
            "1|North|NTH\n");
  EXPECT_EQ(Gateway().ExecuteSQL("UPDATE Child SET Active = False\r\nWHERE ((Child.ChildID)=11);"),
            1);
  EXPECT_EQ(
      Gateway().ExecuteSQL("UPDATE Child SET Grade = 'Year 1'\r\nWHERE ((Child.ChildID)=11);"), 1);
  EXPECT_EQ(Rows("SELECT Active, Grade FROM Child WHERE ChildID = 11"), "False|Year 1\n");

  Gateway().SetChildOtherField(10, "ChildGroup", "Koalas");
  Gateway().SetChildOtherField(10, "Doctor", "Dr Lee");
  // The value is joined on both its id and its option id, so a value is shown only under the name
  // it belongs to.
  EXPECT_EQ(
      Rows("SELECT ChildStringOptionNames.OptionName, ChildStringOptionValues.OptionValue\r\nFROM "
           "(ChildStringOptionNames INNER JOIN ChildStringOptionValues ON "
           "ChildStringOptionNames.OptionID = ChildStringOptionValues.OptionID) INNER JOIN "
           "ChildStringOptions ON (ChildStringOptionValues.ValueID = ChildStringOptions.ValueID) "
           "AND (ChildStringOptionValues.OptionID = ChildStringOptions.OptionID)\r\nWHERE "
           "(((ChildStringOptions.ChildID)=10));"),
      "ChildGroup|Koalas\nDoctor|Dr Lee\n");
  EXPECT_EQ(Rows("SELECT ChildStringOptionValues.OptionValue\r\nFROM "
                 "ChildStringOptionValues\r\nWHERE ((ChildStringOptionValues.OptionID)=(SELECT "
                 "ChildStringOptionNames.OptionID FROM ChildStringOptionNames WHERE "
                 "((ChildStringOptionNames.OptionName)='Doctor')));"),
            "Dr Lee\n");
}

}  // namespace
}  // namespace qb::test
