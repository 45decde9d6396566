#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/scrambler.h"
#include "core/settings_file.h"
#include "dataserver/data_server.h"
#include "dataserver/service_database.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module_indy.h"
#include "shell/preview/report_recordsets.h"

namespace qb::test {
namespace {

// A data server on loopback with one service holding two children, and a
// gateway logged on to it.
class ReportRecordsetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", configDir_.path().toUtf8());
    DataServerOptions options;
    options.dataDir = dataDir_.path().toStdString();
    options.port = 0;
    options.passwordIterations = 1000;
    server_ = std::make_unique<DataServer>(options);
    server_->Services().CreateService("TESTA", "Alpha Care");
    server_->Users().SetPassword("anna", "s3cret pass");
    server_->Users().SetServices("anna", {"TESTA"});
    auto db = server_->Services().Open("TESTA");
    db->Execute("INSERT INTO Child (ChildID, ParentID, FirstName) VALUES (10, 1, 'Tom')");
    db->Execute("INSERT INTO Child (ChildID, ParentID, FirstName) VALUES (11, 1, 'Mia')");
    server_->Start();
    WriteSettingString("Server", "Port", std::to_string(server_->Port()), "1024");
    gateway_ = std::make_unique<TVyDataModuleIndy>();
    const int32_t session = gateway_->GetSessionID(
        "anna", ScrambleText("s3cret pass", DefaultScramblerKey()), "1.0.0.0", "PC1");
    ASSERT_GT(session, 0);
    gateway_->SetSessionID(session);
    gateway_->SelectService("TESTA");
  }
  void TearDown() override {
    gateway_.reset();
    server_.reset();
    if (oldConfigHome_.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", oldConfigHome_);
  }

  QTemporaryDir configDir_;
  QTemporaryDir dataDir_;
  QByteArray oldConfigHome_;
  std::unique_ptr<DataServer> server_;
  std::unique_ptr<TVyDataModuleIndy> gateway_;
};

TEST_F(ReportRecordsetsTest, QueryGivesAnOpenCloneOfItsRows) {
  struct Case {
    const char* sql;
    int rows;
  };
  for (const Case& c : {Case{"SELECT ChildID, FirstName FROM Child ORDER BY ChildID", 2},
                        Case{"SELECT ChildID FROM Child WHERE ChildID > 99", 0}}) {
    std::unique_ptr<Recordset> rs = GetReportRecordset(*gateway_, c.sql);
    ASSERT_TRUE(rs->IsOpen()) << c.sql;
    EXPECT_EQ(rs->RecordCount(), c.rows) << c.sql;
    EXPECT_EQ(rs->Eof(), c.rows == 0) << c.sql;
  }
  std::unique_ptr<Recordset> rs =
      GetReportRecordset(*gateway_, "SELECT ChildID, FirstName FROM Child ORDER BY ChildID");
  EXPECT_EQ(rs->Fields().Find("FirstName")->AsString(), "Tom");
  rs->MoveNext();
  EXPECT_EQ(rs->Fields().Find("FirstName")->AsString(), "Mia");
}

TEST_F(ReportRecordsetsTest, CloneClosesItsSource) {
  std::unique_ptr<Recordset> source = gateway_->GetRecordset("SELECT ChildID FROM Child");
  source->MoveNext();
  std::unique_ptr<Recordset> clone = CloneReportRecordset(*source);
  EXPECT_FALSE(source->IsOpen());
  ASSERT_TRUE(clone->IsOpen());
  EXPECT_EQ(clone->Position(), 0) << "the clone has its own cursor";
  EXPECT_EQ(clone->RecordCount(), 2);
}

TEST_F(ReportRecordsetsTest, ServerFaultsPassOnUnchanged) {
  EXPECT_THROW(GetReportRecordset(*gateway_, "SELECT * FROM NoSuchTable"), Exception);
}

}  // namespace
}  // namespace qb::test
