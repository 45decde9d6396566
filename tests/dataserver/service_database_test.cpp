/*
 * Runs SQL in the Jet dialect against a service database and checks the rows, column types, names
 * and counts that come back, and which statements are refused. Most tests share a fixture that
 * creates a new service, opens it and fills it with the rows of the Jet construct list, so
 * expected counts depend on that list. Reads go through Select and writes through Execute, and
 * each refuses the other's kind of statement. The last test works on the store itself.
 */
#include "dataserver/service_database.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dataserver/jet_constructs.h"
#include "dataserver/service_store.h"

namespace qb {
namespace {

class ServiceDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    store_ = std::make_unique<ServiceStore>(dir_.path().toStdString());
    store_->CreateService("TESTA", "Test Service");
    // Opened in lower case on purpose: the identifier was created as TESTA and must be found in
    // any case.
    db_ = store_->Open("testa");
    // One statement per call, since Execute refuses several at once.
    for (const char* sql : kJetConstructFixture) {
      db_->Execute(sql);
    }
  }

  QueryResult Select(const char* sql) { return db_->Select(sql); }

  // Declared first so that it is destroyed last: the database and the store close their files
  // before the folder is removed.
  QTemporaryDir dir_;
  std::unique_ptr<ServiceStore> store_;
  std::unique_ptr<ServiceDatabase> db_;
};

// Both the index and the type are checked, as at() and std::get throw, so a value of another type
// fails the test instead of being converted.
int64_t IntAt(const QueryResult& r, size_t row, size_t col) {
  return std::get<int64_t>(r.rows.at(row).at(col));
}
std::string TextAt(const QueryResult& r, size_t row, size_t col) {
  return std::get<std::string>(r.rows.at(row).at(col));
}

TEST_F(ServiceDatabaseTest, EveryJetConstructRuns) {
  for (const JetConstructCase& c : kJetConstructCases) {
    SCOPED_TRACE(c.construct);
    QueryResult r;
    // A statement that throws ends the test here, while a wrong row count below is reported and
    // the remaining constructs still run.
    ASSERT_NO_THROW(r = Select(c.sql)) << c.sql;
    EXPECT_EQ(r.rows.size(), c.rows);
  }
}

TEST_F(ServiceDatabaseTest, ColumnsGetTheTypesJetGives) {
  // Mixes declared columns with computed ones, whose types have to be worked out from the
  // expression. The last column has no alias and gets the name Expr1000.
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
  // Values keep a simple storage form whatever the column type: a date is text, a currency a
  // double and a Boolean the integer 1.
  EXPECT_EQ(TextAt(r, 0, 0), "2024-01-02 13:05:09");
  EXPECT_DOUBLE_EQ(std::get<double>(r.rows[0][1]), 12.35);
  EXPECT_EQ(IntAt(r, 0, 3), 1);
  EXPECT_EQ(IntAt(r, 0, 4), 1);
}

TEST_F(ServiceDatabaseTest, ConcatenationTreatsNullAsEmptyText) {
  QueryResult r = Select(
      "SELECT AuthorisedPersonFirstName & ' ' & AuthorisedPersonLastName AS PersonName FROM "
      "AuthorisedPersons");
  // The last name is Null, yet the first name and the space remain. SQLite's own || would make the
  // whole result Null.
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
  // FirstName is in both tables, so each copy carries its table's name, while ChildID occurs once
  // and stays bare.
  EXPECT_NE(std::find(names.begin(), names.end(), "Child.FirstName"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Parents.FirstName"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "ChildID"), names.end());
}

TEST_F(ServiceDatabaseTest, WritesCountRowsAndFollowJetForms) {
  // Covers column names qualified by table and in brackets on the left of SET. The count is the
  // rows matched, here the two children of parent 1.
  EXPECT_EQ(db_->Execute("UPDATE Child SET Child.LastName = 'Jones', [Child].[Grade] = 'K' "
                         "WHERE Child.ParentID = 1"),
            2);
  EXPECT_EQ(db_->Execute("DELETE * FROM Bookings\r\nWHERE Bookings.Status = 2;"), 1);
  // Matching no row is a count of 0, not an error.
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
  // The unchanged counts show that a refused pair is refused whole: its first statement was not
  // run either.
  EXPECT_EQ(Select("SELECT * FROM Bookings").rows.size(), 2u);
  EXPECT_EQ(Select("SELECT * FROM Child").rows.size(), 3u);
}

TEST_F(ServiceDatabaseTest, ClientSqlStaysInsideTheService) {
  // These would reach other files, change how the database works, hold a transaction open, or
  // touch the server's own settings. Reading the settings is refused as well.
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
  // An identifier is exactly five letters: wrong lengths, path characters, a space, a digit and
  // empty text are each refused.
  for (const char* bad : {"ABCD", "ABCDEF", "../AB", "AB CD", "ABC1E", ""}) {
    EXPECT_THROW(store.CreateService(bad, "x"), Exception) << bad;
  }
  auto services = store.ListServices();
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0], std::make_pair(std::string("ABCDE"), std::string("First")));
  EXPECT_EQ(services[1].first, "ZYXWV");
  // Opening an unknown service fails and does not create it.
  EXPECT_THROW(store.Open("QQQQQ"), Exception);
  auto db = store.Open("ABCDE");
  SqliteStatement mode = db->Db().Prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  // Write-ahead logging lets readers go on while another connection writes.
  EXPECT_EQ(mode.Text(0), "wal");
  EXPECT_EQ(db->Select("SELECT * FROM PaymentTypes").rows.size(), 25u);
}

}  // namespace
}  // namespace qb
