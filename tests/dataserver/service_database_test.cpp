#include "dataserver/service_database.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dataserver/service_store.h"

namespace qb {
namespace {

class ServiceDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    store_ = std::make_unique<ServiceStore>(dir_.path().toStdString());
    store_->CreateService("TESTA", "Test Service");
    db_ = store_->Open("testa");
    for (const char* sql :
         {"INSERT INTO Parents (ParentID, FamilyName, FirstName, LastName) VALUES (1, 'Smith', "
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
          "INSERT INTO AuthorisedPersons (PersonID, AuthorisedPersonFirstName) VALUES (1, 'Jo')"}) {
      db_->Execute(sql);
    }
  }

  QueryResult Select(const char* sql) { return db_->Select(sql); }

  QTemporaryDir dir_;
  std::unique_ptr<ServiceStore> store_;
  std::unique_ptr<ServiceDatabase> db_;
};

int64_t IntAt(const QueryResult& r, size_t row, size_t col) {
  return std::get<int64_t>(r.rows.at(row).at(col));
}
std::string TextAt(const QueryResult& r, size_t row, size_t col) {
  return std::get<std::string>(r.rows.at(row).at(col));
}

struct RowCountCase {
  const char* construct;
  const char* sql;
  size_t rows;
};

TEST_F(ServiceDatabaseTest, EveryJetConstructRuns) {
  const RowCountCase cases[] = {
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
  for (const RowCountCase& c : cases) {
    SCOPED_TRACE(c.construct);
    QueryResult r;
    ASSERT_NO_THROW(r = Select(c.sql)) << c.sql;
    EXPECT_EQ(r.rows.size(), c.rows);
  }
}

TEST_F(ServiceDatabaseTest, ColumnsGetTheTypesJetGives) {
  QueryResult r = Select(
      "SELECT Payments.EntryDT, Sum(Payments.Amount) AS SumOfAmount, Count(*) AS N, "
      "Exists (SELECT * FROM Sessions) AS SessExist, True AS T, Parents.FamilyName, "
      "Max(Payments.ParentID) FROM Payments INNER JOIN Parents ON Payments.ParentID = "
      "Parents.ParentID GROUP BY Payments.EntryDT, Parents.FamilyName ORDER BY Payments.EntryDT");
  ASSERT_EQ(r.columns.size(), 7u);
  EXPECT_EQ(r.columns[0].type, FieldType::DateTime);
  EXPECT_EQ(r.columns[1].type, FieldType::Currency);
  EXPECT_EQ(r.columns[2].type, FieldType::Integer);
  EXPECT_EQ(r.columns[3].type, FieldType::Boolean);
  EXPECT_EQ(r.columns[4].type, FieldType::Boolean);
  EXPECT_EQ(r.columns[5].type, FieldType::Text);
  EXPECT_EQ(r.columns[5].size, 25);
  EXPECT_EQ(r.columns[6].name, "Expr1000");
  EXPECT_EQ(r.columns[6].type, FieldType::Integer);
  EXPECT_EQ(TextAt(r, 0, 0), "2024-01-02 13:05:09");
  EXPECT_DOUBLE_EQ(std::get<double>(r.rows[0][1]), 12.35);
  EXPECT_EQ(IntAt(r, 0, 3), 1);
  EXPECT_EQ(IntAt(r, 0, 4), 1);
}

TEST_F(ServiceDatabaseTest, ConcatenationTreatsNullAsEmptyText) {
  QueryResult r = Select(
      "SELECT AuthorisedPersonFirstName & ' ' & AuthorisedPersonLastName AS PersonName FROM "
      "AuthorisedPersons");
  EXPECT_EQ(TextAt(r, 0, 0), "Jo ");
}

TEST_F(ServiceDatabaseTest, SharedNamesAreQualifiedLikeJet) {
  QueryResult r = Select(
      "SELECT * FROM Child INNER JOIN Parents ON Child.ParentID = Parents.ParentID WHERE "
      "Child.ChildID = 10");
  std::vector<std::string> names;
  for (const ResultColumn& c : r.columns) {
    names.push_back(c.name);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "Child.FirstName"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Parents.FirstName"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "ChildID"), names.end());
}

TEST_F(ServiceDatabaseTest, WritesCountRowsAndFollowJetForms) {
  EXPECT_EQ(db_->Execute("UPDATE Child SET Child.LastName = 'Jones', [Child].[Grade] = 'K' "
                         "WHERE Child.ParentID = 1"),
            2);
  EXPECT_EQ(db_->Execute("DELETE * FROM Bookings\r\nWHERE Bookings.Status = 2;"), 1);
  EXPECT_EQ(db_->Execute("UPDATE Parents SET FamilyName = 'X' WHERE ParentID = 99"), 0);
  EXPECT_EQ(db_->Execute("INSERT INTO ServiceStringOptions VALUES ('SMTPHost', Null);"), 1);
  QueryResult r = Select("SELECT LastName FROM Child WHERE ChildID = 11");
  EXPECT_EQ(TextAt(r, 0, 0), "Jones");
}

TEST_F(ServiceDatabaseTest, RefusesWhatIsNotOneStatementOfItsKind) {
  EXPECT_THROW(db_->Execute("DELETE FROM Bookings; DELETE FROM Child"), Exception);
  EXPECT_THROW(db_->Select("SELECT 1; SELECT 2"), Exception);
  EXPECT_THROW(db_->Select("DELETE FROM Child"), Exception);
  EXPECT_THROW(db_->Execute("SELECT * FROM Child"), Exception);
  EXPECT_EQ(Select("SELECT * FROM Bookings").rows.size(), 2u);
  EXPECT_EQ(Select("SELECT * FROM Child").rows.size(), 3u);
}

TEST_F(ServiceDatabaseTest, ClientSqlStaysInsideTheService) {
  for (const char* sql :
       {"ATTACH DATABASE '/tmp/x.db' AS x", "PRAGMA journal_mode=DELETE", "BEGIN TRANSACTION",
        "DELETE FROM ServerSettings",
        "CREATE TRIGGER t AFTER INSERT ON Child BEGIN DELETE FROM Parents; END"}) {
    EXPECT_THROW(db_->Execute(sql), Exception) << sql;
  }
  EXPECT_THROW(db_->Select("SELECT * FROM ServerSettings"), Exception);
}

TEST(ServiceStoreTest, CreatesListsAndChecksIdentifiers) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  store.CreateService("ABCDE", "First");
  store.CreateService("zyxwv", "Second");
  EXPECT_THROW(store.CreateService("ABCDE", "Again"), Exception);
  for (const char* bad : {"ABCD", "ABCDEF", "../AB", "AB CD", "ABC1E", ""}) {
    EXPECT_THROW(store.CreateService(bad, "x"), Exception) << bad;
  }
  auto services = store.ListServices();
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0], std::make_pair(std::string("ABCDE"), std::string("First")));
  EXPECT_EQ(services[1].first, "ZYXWV");
  EXPECT_THROW(store.Open("QQQQQ"), Exception);
  auto db = store.Open("ABCDE");
  SqliteStatement mode = db->Db().Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
  EXPECT_EQ(db->Select("SELECT * FROM PaymentTypes").rows.size(), 6u);
}

}  // namespace
}  // namespace qb
