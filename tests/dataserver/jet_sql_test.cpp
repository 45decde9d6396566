/*
 * Checks the translation of Jet SQL to SQLite purely as text, with no database behind it. One
 * table pairs Jet statements with the exact SQLite text expected, and further tests cover the
 * texts that must throw EJetSqlError, the reading of date literals, and what a translation reports
 * besides its SQL: the kind of statement and a hint for each item of the select list. Those hints
 * keep what the SQLite text loses, such as that a 1 was once True.
 */
#include "dataserver/jet_sql.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// The whole output is compared character by character, spacing included: "WHERE (" is expected as
// "WHERE(" and "A=1" as "A = 1". A change in how tokens are spaced breaks many cases at once.
struct Case {
  const char* jet;
  const char* sqlite;
};

class JetTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(JetTranslation, GivesSqlite) {
  EXPECT_EQ(TranslateJetSql(GetParam().jet).sql, GetParam().sqlite);
}

// Several outputs answer a difference between the engines. Jet's & treats Null as empty text while
// SQLite's || gives NULL, hence an IFNULL around each operand, nested for a chain. SQLite takes no
// table name before a column being set, so UPDATE drops it there but keeps it on the right-hand
// side. "1--2" is spaced out because -- would start a comment. Text in double quotes becomes
// single-quoted, since SQLite reads double quotes as a name. TOP moves to the end as LIMIT.
INSTANTIATE_TEST_SUITE_P(
    Constructs, JetTranslation,
    ::testing::Values(
        Case{"SELECT * FROM [User Details];", "SELECT * FROM \"User Details\""},
        Case{"SELECT Max([AttendanceRecords].[WeekEnd]) FROM AttendanceRecords",
             "SELECT Max(\"AttendanceRecords\".\"WeekEnd\") FROM AttendanceRecords"},
        Case{"SELECT * FROM Payments WHERE ((Payments.EntryDT)=#1/2/2024 13:05:09#)",
             "SELECT * FROM Payments WHERE((Payments.EntryDT) = '2024-01-02 13:05:09')"},
        Case{"SELECT * FROM Payments WHERE EntryDT Between #12/31/2023# And #1/5/2024#",
             "SELECT * FROM Payments WHERE EntryDT Between '2023-12-31 00:00:00' And "
             "'2024-01-05 00:00:00'"},
        Case{"SELECT * FROM X WHERE (((ServiceBooleanOptions.OptionValue)=True))",
             "SELECT * FROM X WHERE(((ServiceBooleanOptions.OptionValue) = 1))"},
        Case{"SELECT False AS Unconfirmed1", "SELECT 0 AS Unconfirmed1"},
        Case{"UPDATE Funding SET Funding.DefaultAuthPersonID = 0, [Funding].[X] = Funding.Y "
             "WHERE Funding.LocationID = 3",
             "UPDATE Funding SET DefaultAuthPersonID = 0, \"X\" = Funding.Y WHERE "
             "Funding.LocationID = 3"},
        Case{"DELETE * FROM Funding\nWHERE LocationID=1",
             "DELETE FROM Funding WHERE LocationID = 1"},
        Case{"DELETE ChildNotes.* FROM ChildNotes", "DELETE FROM ChildNotes"},
        Case{"SELECT FirstName & ' ' & LastName AS FullName FROM AuthorisedPersons",
             "SELECT(IFNULL((IFNULL(FirstName, '') || IFNULL(' ', '')), '') || IFNULL(LastName, "
             "'')) AS FullName FROM AuthorisedPersons"},
        Case{"SELECT Left(A,2) & [T].[B] FROM T",
             "SELECT(IFNULL(JetLeft(A, 2), '') || IFNULL(\"T\".\"B\", '')) FROM T"},
        Case{"SELECT * FROM Parents WHERE FamilyName Like '*son?'",
             "SELECT * FROM Parents WHERE FamilyName Like '%son_'"},
        Case{"SELECT TOP 5 ParentID FROM Parents ORDER BY ParentID DESC",
             "SELECT ParentID FROM Parents ORDER BY ParentID DESC LIMIT 5"},
        Case{"SELECT DISTINCTROW ParentID FROM Parents", "SELECT ParentID FROM Parents"},
        Case{"SELECT \"it's\" AS A", "SELECT 'it''s' AS A"}, Case{"SELECT 7 Mod 3", "SELECT 7 % 3"},
        Case{"SELECT 1--2", "SELECT 1 - - 2"},
        Case{"SELECT Exists (SELECT * FROM Sessions) AS SessExist\r\nFROM [User Details];",
             "SELECT Exists(SELECT * FROM Sessions) AS SessExist FROM \"User Details\""},
        Case{" SELECT X FROM T;  \r\n ", "SELECT X FROM T"}));

TEST(JetSql, RefusesASecondStatement) {
  EXPECT_THROW(TranslateJetSql("SELECT 1; DELETE FROM Parents"), EJetSqlError);
  // One closing semicolon is fine, but a second is refused even with nothing between them.
  EXPECT_THROW(TranslateJetSql("SELECT 1;;"), EJetSqlError);
  // A semicolon inside a literal is text, not a separator.
  EXPECT_NO_THROW(TranslateJetSql("SELECT 'a;b' AS X;"));
}

TEST(JetSql, RefusesBrokenTexts) {
  // In turn: nothing to run, an unclosed text, name and date, a month, day and hour out of range,
  // a double quote that would end the quoted SQLite name early, and an open bracket.
  for (const char* bad :
       {"", " ; ", "SELECT 'open", "SELECT [open", "SELECT #1/2/2024", "SELECT #13/2/2024#",
        "SELECT #2/30/2024#", "SELECT #1/2/2024 25:00:00#", "SELECT [a\"b] FROM T", "SELECT (1"}) {
    EXPECT_THROW(TranslateJetSql(bad), EJetSqlError) << bad;
  }
}

TEST(JetSql, DateLiteralsAreMonthFirst) {
  EXPECT_EQ(AccessDateLiteralToIso("3/4/2024"), "2024-03-04 00:00:00");
  EXPECT_EQ(AccessDateLiteralToIso("12/31/2023 23:59:59"), "2023-12-31 23:59:59");
  // PM adds twelve hours and missing seconds count as zero; 2024 has a 29 February, while 2023
  // below has not.
  EXPECT_EQ(AccessDateLiteralToIso("2/29/2024 1:02 PM"), "2024-02-29 13:02:00");
  EXPECT_EQ(AccessDateLiteralToIso("1/2/99"), "1999-01-02 00:00:00");
  EXPECT_THROW(AccessDateLiteralToIso("2/29/2023"), EJetSqlError);
}

TEST(JetSql, KindsAndSelectItems) {
  // The subquery in Exists has a star and a FROM of its own; neither may end the outer select list
  // or add an item to it.
  TranslatedSql t = TranslateJetSql(
      "SELECT DISTINCT Child.ChildID, Sum(ExtraCharges.Amount) AS SumOfAmount, Count(*) AS N, "
      "Exists (SELECT * FROM Bookings) AS HasB, True AS T1, 5 AS Five, "
      "Invoices.CloseBal+Invoices.EstFees AS AmountDue, Parents.* FROM Child");
  EXPECT_EQ(t.kind, JetStatementKind::Select);
  // Stops the test here if the count is off, as the lines below index up to item 7.
  ASSERT_EQ(t.items.size(), 8u);
  using K = SelectItemHint::Kind;
  EXPECT_EQ(t.items[0].kind, K::Column);
  EXPECT_EQ(t.items[0].table, "Child");
  // Without an alias the name keeps its table prefix; with one, as in the next item, the alias is
  // the name.
  EXPECT_EQ(t.items[0].name, "Child.ChildID");
  EXPECT_EQ(t.items[1].kind, K::Aggregate);
  EXPECT_EQ(t.items[1].function, "SUM");
  EXPECT_EQ(t.items[1].column, "Amount");
  EXPECT_EQ(t.items[1].name, "SumOfAmount");
  // Count is reported as a plain integer, not as an aggregate over a column as Sum is.
  EXPECT_EQ(t.items[2].kind, K::Integer);
  EXPECT_EQ(t.items[3].kind, K::Boolean);
  // True turns into 1 in the SQLite text, so only this hint sets it apart from a number such as
  // the 5 in the next item.
  EXPECT_EQ(t.items[4].kind, K::Boolean);
  EXPECT_EQ(t.items[5].kind, K::Integer);
  EXPECT_EQ(t.items[6].kind, K::Expression);
  ASSERT_EQ(t.items[6].columns.size(), 2u);
  // Columns are listed in the order they are used: CloseBal first, then EstFees.
  EXPECT_EQ(t.items[6].columns[1].second, "EstFees");
  EXPECT_EQ(t.items[7].kind, K::Star);

  EXPECT_EQ(TranslateJetSql("INSERT INTO T VALUES (1)").kind, JetStatementKind::Insert);
  EXPECT_EQ(TranslateJetSql("update T set A=1").kind, JetStatementKind::Update);
  EXPECT_EQ(TranslateJetSql("DELETE FROM T").kind, JetStatementKind::Delete);
  // A statement of another kind is passed on as Other and doesn't throw.
  EXPECT_EQ(TranslateJetSql("PRAGMA foo").kind, JetStatementKind::Other);
}

}  // namespace
}  // namespace qb
