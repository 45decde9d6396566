/*
 * Supplies the data for table-driven tests of Jet SQL: statements that fill a small database, and
 * queries paired with the number of rows each must return. A test runs the fixture statements
 * first and then the queries, which only read, so their order doesn't matter. The two arrays
 * depend on each other: a row added to or taken from the fixture can change several expected
 * counts. Being inline, they can be included by more than one test source without clashing at link
 * time.
 */
#pragma once
// One query per Jet construct the client's SQL uses, with the rows it gives
// on the small fixture below; run against the database and over the wire.

#include <cstddef>

namespace qb {

// Only the number of rows is expected, not their values, so an aggregate without GROUP BY counts
// as one row whatever it works out. The construct text is a label that tells which case failed.
struct JetConstructCase {
  const char* construct;
  const char* sql;
  size_t rows;
};

// The statements are Jet SQL themselves, with #...# dates, True and Null, so they need the same
// translation as the queries. Family 1 has children 10 and 11, both booked; family 2 has child 12,
// without a booking, and no first name. The second payment is at 8:00 on 3 January so that it
// falls outside a range ending on that date.
inline const char* const kJetConstructFixture[] = {
    "INSERT INTO Parents (ParentID, FamilyName, FirstName, LastName) VALUES (1, 'Smith', "
    "'Ann', 'Smith')",
    "INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES (2, 'O''Brien', Null)",
    "INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (10, 1, 'Tom', "
    "'Smith')",
    "INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (11, 1, 'Mia', "
    "'Smith')",
    "INSERT INTO Child (ChildID, ParentID, FirstName, LastName) VALUES (12, 2, 'Liam', "
    "'O''Brien')",
    "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (5, "
    "'After school', 1, 1)",
    "INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (45300, 5)",
    "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (45300, 5, 10, "
    "1)",
    "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (45300, 5, 11, "
    "2)",
    "INSERT INTO Payments (ParentID, EntryDT, Amount) VALUES (1, #1/2/2024 13:05:09#, "
    "12.35)",
    "INSERT INTO Payments (ParentID, EntryDT, Amount) VALUES (1, #1/3/2024 8:00:00#, "
    "0.1)",
    "INSERT INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES ('UseSMTP', True)",
    "INSERT INTO AuthorisedPersons (PersonID, AuthorisedPersonFirstName) VALUES (1, 'Jo')"};

// Some counts need working out. Between #1/2/2024# And #1/3/2024# ends at midnight, so the 8:00
// payment drops out and 1 remains. ChildID>10 leaves children 11 and 12, of families 1 and 2,
// hence 2. The comma join pairs child 10 with each child of family 1, itself included, hence 2.
// The [User Details] cases expect 1 although the fixture adds no such row, so the database must
// already hold exactly one; likewise the False case needs ServiceBooleanOptions to start without a
// false option.
inline const JetConstructCase kJetConstructCases[] = {
    {"bracketed names", "SELECT * FROM [User Details];", 1},
    {"bracketed qualified", "SELECT Max([Bookings].[SessionDate]) FROM Bookings", 1},
    {"date-time literal equality",
     "SELECT * FROM Payments WHERE (((Payments.EntryDT)=#1/2/2024 13:5:9#))", 1},
    {"date literals between",
     "SELECT * FROM Payments WHERE ((Payments.EntryDT) Between #1/2/2024# And #1/3/2024#)", 1},
    {"True",
     "SELECT * FROM ServiceBooleanOptions WHERE (((ServiceBooleanOptions.OptionValue)=True))", 1},
    {"False", "SELECT * FROM ServiceBooleanOptions WHERE OptionValue=False", 0},
    {"Null", "SELECT * FROM Parents WHERE FirstName Is Null", 1},
    {"Exists", "SELECT Exists (SELECT * FROM Sessions) AS SessExist\r\nFROM [User Details];", 1},
    {"Exists = True",
     "SELECT Child.ChildID FROM Child WHERE (((Exists (SELECT * FROM Bookings WHERE "
     "Bookings.ChildID=Child.ChildID))=True));",
     2},
    {"In subquery",
     "SELECT * FROM Parents WHERE (Parents.ParentID) IN (SELECT DISTINCT Child.ParentID FROM "
     "Child WHERE Child.ChildID>10)",
     2},
    {"In list", "SELECT * FROM Child WHERE ((Child.ChildID) In (10, 12));", 2},
    {"scalar subquery",
     "SELECT Child.ChildID, (SELECT P.FamilyName FROM Parents AS P WHERE "
     "P.ParentID=Child.ParentID) AS Fam FROM Child",
     3},
    {"derived table", "SELECT SMB.N FROM (SELECT Count(*) AS N FROM Bookings) AS SMB", 1},
    {"Not Is Null", "SELECT * FROM Parents WHERE ((Not ((Parents.FirstName) Is Null)))", 1},
    {"Is Not Null", "SELECT * FROM Parents WHERE FirstName Is Not Null", 1},
    {"<>", "SELECT * FROM Child WHERE ((Child.ParentID)<>1)", 1},
    {"& concatenation",
     "SELECT PersonID, AuthorisedPersonFirstName & ' ' & AuthorisedPersonLastName AS PersonName "
     "FROM AuthorisedPersons",
     1},
    {"arithmetic", "SELECT 7+[Sessions].[SessionDate]-3 AS WeekEnd FROM Sessions", 1},
    {"group by having",
     "SELECT Bookings.SessionDate, Count(Bookings.ChildID) AS CountOfChildID FROM Bookings "
     "GROUP BY Bookings.SessionDate HAVING (((Count(Bookings.ChildID))>1))",
     1},
    {"order by desc", "SELECT * FROM Child ORDER BY ChildID DESC", 3},
    {"distinct", "SELECT DISTINCT Child.ParentID FROM Child;", 2},
    {"inner join",
     "SELECT Child.FirstName FROM Bookings INNER JOIN Child ON Bookings.ChildID = Child.ChildID",
     2},
    {"nested joins",
     "SELECT Child.ChildID FROM (Bookings INNER JOIN Child ON Bookings.ChildID = Child.ChildID) "
     "INNER JOIN Parents ON Child.ParentID = Parents.ParentID",
     2},
    {"right-nested join with two conditions",
     "SELECT Child.ChildID FROM Parents INNER JOIN (Child INNER JOIN Bookings ON "
     "Child.ChildID = Bookings.ChildID) ON (Parents.ParentID = Child.ParentID) AND "
     "(Parents.ParentID = 1)",
     2},
    {"comma join with alias",
     "SELECT C.ChildID FROM Child, Child AS C WHERE ((C.ParentID)=[Child].[ParentID]) AND "
     "Child.ChildID = 10",
     2},
    {"text compares without case", "SELECT * FROM Parents WHERE FamilyName = 'SMITH'", 1},
    {"Like wildcards", "SELECT * FROM Parents WHERE FamilyName Like 's*'", 1},
    {"TOP n", "SELECT TOP 2 ChildID FROM Child ORDER BY ChildID", 2},
    {"Nz and Left", "SELECT Nz(FirstName, 'x') AS F, Left(FamilyName, 2) AS L FROM Parents", 2},
    {"unaliased aggregate", "SELECT Max(Sessions.SessionDate) FROM Sessions", 1},
};

}  // namespace qb
