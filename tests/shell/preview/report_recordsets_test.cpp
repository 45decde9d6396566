#include <gtest/gtest.h>

#include "dataserver/service_database.h"
#include "platform/ado/recordset.h"
#include "shell/preview/report_recordsets.h"
#include "support/live_server_fixture.h"

namespace qb::test {
namespace {

// A data server on loopback with one service holding two children, and a
// gateway logged on to it.
class ReportRecordsetsTest : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    auto db = Server().Services().Open(kLiveService);
    db->Execute("INSERT INTO Child (ChildID, ParentID, FirstName) VALUES (10, 1, 'Tom')");
    db->Execute("INSERT INTO Child (ChildID, ParentID, FirstName) VALUES (11, 1, 'Mia')");
    LogOn();
  }
};

TEST_F(ReportRecordsetsTest, QueryGivesAnOpenCloneOfItsRows) {
  struct Case {
    const char* sql;
    int rows;
  };
  for (const Case& c : {Case{"SELECT ChildID, FirstName FROM Child ORDER BY ChildID", 2},
                        Case{"SELECT ChildID FROM Child WHERE ChildID > 99", 0}}) {
    std::unique_ptr<Recordset> rs = GetReportRecordset(Gateway(), c.sql);
    ASSERT_TRUE(rs->IsOpen()) << c.sql;
    EXPECT_EQ(rs->RecordCount(), c.rows) << c.sql;
    EXPECT_EQ(rs->Eof(), c.rows == 0) << c.sql;
  }
  std::unique_ptr<Recordset> rs =
      GetReportRecordset(Gateway(), "SELECT ChildID, FirstName FROM Child ORDER BY ChildID");
  EXPECT_EQ(rs->Fields().Find("FirstName")->AsString(), "Tom");
  rs->MoveNext();
  EXPECT_EQ(rs->Fields().Find("FirstName")->AsString(), "Mia");
}

TEST_F(ReportRecordsetsTest, CloneClosesItsSource) {
  std::unique_ptr<Recordset> source = Gateway().GetRecordset("SELECT ChildID FROM Child");
  source->MoveNext();
  std::unique_ptr<Recordset> clone = CloneReportRecordset(*source);
  EXPECT_FALSE(source->IsOpen());
  ASSERT_TRUE(clone->IsOpen());
  EXPECT_EQ(clone->Position(), 0) << "the clone has its own cursor";
  EXPECT_EQ(clone->RecordCount(), 2);
}

TEST_F(ReportRecordsetsTest, ServerFaultsPassOnUnchanged) {
  EXPECT_THROW(GetReportRecordset(Gateway(), "SELECT * FROM NoSuchTable"), Exception);
}

}  // namespace
}  // namespace qb::test
