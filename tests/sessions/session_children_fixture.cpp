/*
 * Fills the live server's database with a few families, session types, sessions and bookings, and
 * gives tests two ways to look into a loaded child list. SetUp runs the base set-up and logs on
 * before it sends any SQL. Ids reduces a list to plain numbers for comparison, and Rec picks out
 * one child's record.
 */
#include "session_children_fixture.h"

namespace qb::test {

void SessionChildrenTest::SetUp() {
  LiveServerTest::SetUp();
  LogOn();
  // Times are seconds after midnight: 25200 is 7 * 3600, or 7:00 AM. DayOfWeek counts from Sunday
  // as 1, so Monday 45418 has 2. Columns left out, such as child 13's LastName, stay unset and
  // give the cases with missing names. The two Amy Smiths differ only in id and parent. No Funding
  // or WaitingList rows are added, so tests that need them insert their own.
  for (const char* sql : {
           "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (1, 'Smith', 'Mary');",
           "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (2, 'Smith', 'John');",
           "INSERT INTO Parents (ParentID, FamilyName) VALUES (3, 'Nobody');",
           "INSERT INTO Child (ChildID, ParentID, LastName, FirstName, Active, DuplicateName) "
           "VALUES (10, 1, 'Smith', 'Amy', True, True);",
           "INSERT INTO Child (ChildID, ParentID, LastName, FirstName, Active, DuplicateName) "
           "VALUES (11, 2, 'Smith', 'Amy', True, True);",
           "INSERT INTO Child (ChildID, ParentID, LastName, FirstName, Active, DuplicateName) "
           "VALUES (12, 1, 'Jones', 'Bob', True, False);",
           "INSERT INTO Child (ChildID, ParentID, FirstName, Active, DuplicateName) "
           "VALUES (13, 3, 'Cal', True, True);",
           "INSERT INTO Child (ChildID, ParentID, LastName, FirstName, Active, DuplicateName) "
           "VALUES (14, 2, 'Brown', 'Dee', False, False);",
           "INSERT INTO Child (ChildID, ParentID, LastName, FirstName, Active, DuplicateName) "
           "VALUES (15, 3, 'smith', 'eve', True, True);",
           "INSERT INTO Child (ChildID, ParentID, LastName, FirstName, Active, DuplicateName) "
           "VALUES (16, 2, 'Booked', 'Fay', True, False);",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (10, 1);",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (11, 1);",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (12, 2);",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (14, 1);",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (15, 1);",
           "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (16, 1);",
           "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) "
           "VALUES (1, 12, 45000, True, False, 'Asthma');",
           "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) "
           "VALUES (2, 10, 45000, False, False, 'Shoes');",
           "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
           "StartTime, EndTime) VALUES (1, 'Before School', 1, 2, 0, 25200, 32400);",
           "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
           "StartTime, EndTime) VALUES (2, 'Early Care', 2, 4, 0, 28800, 36000);",
           "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
           "StartTime, EndTime) VALUES (3, 'Late Start', 1, 2, 0, 32400, 39600);",
           "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
           "StartTime, EndTime) VALUES (4, 'Overlap', 1, 2, 0, 30600, 34200);",
           "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) "
           "VALUES (45418, 1, False, 2);",
           "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) "
           "VALUES (45418, 2, False, 2);",
           "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) "
           "VALUES (45418, 3, False, 2);",
           "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) "
           "VALUES (45419, 4, False, 3);",
           "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
           "BkgType, ISCaseDBID) VALUES (45418, 2, 10, 1, 28800, 36000, 1, 0);",
           "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
           "BkgType, ISCaseDBID) VALUES (45418, 1, 12, 1, 25200, 32400, 1, 0);",
           "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, "
           "BkgType, ISCaseDBID) VALUES (45418, 1, 16, 2, 25200, 32400, 2, 7);",
       }) {
    // Order matters: parents go in before their children, and children and session types before
    // the bookings that refer to them.
    ExecuteSQL(sql);
  }
}

// Order and duplicates are kept, so comparing with an expected vector also catches a child that is
// listed twice or in the wrong place.
std::vector<int32_t> SessionChildrenTest::Ids(const TChildList& list) {
  std::vector<int32_t> ids;
  for (const TChildListRec* rec : list) {
    ids.push_back(rec->ChildID);
  }
  return ids;
}

// The reference points at the list's own record, so it must not be used after the list drops that
// record.
const TChildListRec& SessionChildrenTest::Rec(const TChildList& list, int32_t childID) {
  const TChildListRec* rec = list.FindByChildID(childID);
  if (!rec) {
    // ADD_FAILURE marks the test as failed but does not stop it, so the caller still needs a
    // record to read. A static one outlives the call, where a local would leave a dangling
    // reference.
    ADD_FAILURE() << "child " << childID << " is not listed";
    static const TChildListRec kNone;
    return kNone;
  }
  return *rec;
}

}  // namespace qb::test
