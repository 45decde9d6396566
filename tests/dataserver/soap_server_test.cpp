// The data server driven over loopback HTTP with the client half of the SOAP
// layer, as the gateway will drive it.

#include <gtest/gtest.h>
#include <httplib.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/scrambler.h"
#include "dataserver/data_server.h"
#include "dataserver/jet_constructs.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/soap/soap_errors.h"
#include "server/contracts/backup.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/downloader.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"
#include "support/soap_fault.h"
#include "support/test_certificates.h"
#include "support/zlib_reference.h"

namespace qb {
namespace {

using contracts::IBackup;
using contracts::IDownloader;
using contracts::IVyDataServer;
using test::FaultOf;
using test::ZlibUnpackPayload;

// Posts each envelope to /soap/<Interface> on the loopback server.
class LoopbackTransport : public soap::Transport {
 public:
  explicit LoopbackTransport(int port) : client_("127.0.0.1", port) {
    // The second argument is in microseconds, so a reply may take up to 60 seconds before Send
    // gives up and throws.
    client_.set_read_timeout(60, 0);
    client_.set_connection_timeout(30, 0);
  }
  // The HTTP status is left unread on purpose of the callers: a SOAP fault arrives with status
  // 500, and its body has to reach the reply reader, which turns it into the exception that
  // FaultOf collects.
  std::string Send(const soap::HttpCall& call) override {
    httplib::Headers headers{{"SOAPAction", "\"" + call.soapAction + "\""}};
    // The interface name picks the path, so a call on IVyDataServer goes to /soap/IVyDataServer,
    // the path the raw HTTP tests below write out by hand.
    auto res = client_.Post(("/soap/" + call.target->name).c_str(), headers, call.body,
                            "text/xml; charset=utf-8");
    // The result is false only when no response came at all; a response with an error status still
    // counts as one.
    if (!res) {
      throw Exception("no reply from the data server: " + httplib::to_string(res.error()));
    }
    return res->body;
  }

 private:
  httplib::Client client_;
};

// Gives each test its own server over its own temporary data folder, with three services and one
// user, anna, who may open TESTA and TESTC but not TESTB.
class DataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    DataServerOptions options;
    options.dataDir = dir_.path().toStdString();
    // Port 0 lets the system choose a free port. The number is known only after Start, which is
    // why the transport is made last.
    options.port = 0;
    options.passwordIterations = 1000;
    server_ = std::make_unique<DataServer>(options);
    server_->Services().CreateService("TESTA", "Alpha Care");
    server_->Services().CreateService("TESTB", "Beta Care");
    server_->Services().CreateService("TESTC", "Gamma Care");
    server_->Users().SetPassword("anna", "s3cret pass");
    server_->Users().SetServices("anna", {"TESTA", "TESTC"});
    server_->Start();
    transport_ = std::make_unique<LoopbackTransport>(server_->Port());
  }

  // Returns the new session number, or 0 when the user is already logged on; wrong credentials
  // raise a fault instead. The password travels scrambled under the default key, and the header
  // values stay empty because there is no session yet.
  int32_t Logon(const std::string& user = "anna", const std::string& password = "s3cret pass") {
    return IVyDataServer::Get().GetSessionID.Call(*transport_, {}, user,
                                                  ScrambleText(password, DefaultScramblerKey()),
                                                  std::string("1.0.0.0"), std::string("PC1"));
  }

  // Pairs the service to open with the session. GetServices is called with an empty service, since
  // it lists what the user may choose from, and session 0 stands for a caller who has not logged
  // on.
  soap::HeaderValues Header(int32_t session, const std::string& dataId = "TESTA") {
    return {dataId, session};
  }

  // Members are destroyed in reverse order: the transport first, then the server, and the folder
  // last, so the server's data outlives the server.
  QTemporaryDir dir_;
  std::unique_ptr<DataServer> server_;
  std::unique_ptr<LoopbackTransport> transport_;
};

TEST_F(DataServerTest, LogonServicesAndVersions) {
  const auto& c = IVyDataServer::Get();
  // These three calls carry an empty header: they have to work before anyone has logged on.
  EXPECT_TRUE(c.CheckServer.Call(*transport_, {}));
  EXPECT_TRUE(c.DoConnectInet.Call(*transport_, {}));
  EXPECT_EQ(c.GetServerVersion.Call(*transport_, {}), "6.6.0.0");
  EXPECT_NE(FaultOf([&] { Logon("anna", "wrong"); }).find("Invalid user name or password"),
            std::string::npos);
  // FaultOf gives "(no fault)" when the call succeeds, so this asks for a refusal of the unknown
  // user without fixing its wording.
  EXPECT_NE(FaultOf([&] { Logon("nobody", "s3cret pass"); }), "(no fault)");

  int32_t session = Logon();
  EXPECT_GT(session, 0);
  EXPECT_EQ(Logon(), 0) << "a second logon of a logged-on user gives 0";

  std::vector<std::string> services = c.GetServices.Call(*transport_, Header(session, ""));
  // Each entry is the service code, an equals sign and the display name. TESTB exists on the
  // server but is left out, because anna was not given it.
  EXPECT_EQ(services, (std::vector<std::string>{"TESTA=Alpha Care", "TESTC=Gamma Care"}));
  EXPECT_FALSE(c.IsKeyUser.Call(*transport_, Header(session)));
  EXPECT_EQ(c.GetServiceName.Call(*transport_, Header(session)), "Alpha Care");
  EXPECT_EQ(c.GetAusState.Call(*transport_, Header(session), std::string("TESTA")), 1);
  c.SetServiceName.Call(*transport_, Header(session), std::string("Alpha Kids"));
  EXPECT_EQ(c.GetServiceName.Call(*transport_, Header(session)), "Alpha Kids");
  // The two clock values change with every run, so they are held only to a lower bound.
  EXPECT_GT(c.ServerDate.Call(*transport_, Header(session)), 45000);
  EXPECT_GT(c.ServerLongTime.Call(*transport_, Header(session)), 700000000);
  c.SetBackdatePass.Call(*transport_, Header(session), 45678);
  EXPECT_EQ(c.GetBackdatePass.Call(*transport_, Header(session)), 45678);

  // A service the user was not given stays closed, even by name.
  EXPECT_NE(FaultOf([&] {
              // The session is valid here and only the service in the header differs, so access
              // has to be checked on each call and not just at logon.
              c.GetServiceName.Call(*transport_, Header(session, "TESTB"));
            }).find("may not open"),
            std::string::npos);
}

TEST_F(DataServerTest, EveryJetConstructOverTheWire) {
  int32_t session = Logon();
  const auto& c = IVyDataServer::Get();
  for (const char* sql : kJetConstructFixture) {
    // Every fixture statement has to report exactly one affected row, so a statement added to the
    // fixture must also touch one row.
    EXPECT_EQ(c.ExecuteSQL.Call(*transport_, Header(session), std::string(sql)), 1) << sql;
  }
  for (const JetConstructCase& jet : kJetConstructCases) {
    SCOPED_TRACE(jet.construct);
    std::string payload = c.GetRecordset.Call(*transport_, Header(session), std::string(jet.sql));
    // The payload travels compressed: it is unpacked first and then loaded as a persisted
    // recordset, the same two steps a client needs.
    std::unique_ptr<Recordset> rs = LoadRecordset(ZlibUnpackPayload(payload));
    EXPECT_EQ(rs->RecordCount(), static_cast<int>(jet.rows));
  }
  std::string json = ZlibUnpackPayload(c.GetJSONRecordset.Call(
      *transport_, Header(session), std::string("SELECT ChildID FROM Child ORDER BY ChildID")));
  // The text is compared exactly, so field order and spacing count. Each row is an array of values
  // in FieldDefs order, here one ChildID per row.
  EXPECT_EQ(json,
            "{\"FieldDefs\":[{\"FieldName\":\"ChildID\",\"VarType\":3,\"DefinedSize\":4}],"
            "\"Rows\":[[10],[11],[12]]}");
}

TEST_F(DataServerTest, ExecuteSqlCountsRowsAndRefusesASecondStatement) {
  int32_t session = Logon();
  const auto& c = IVyDataServer::Get();
  auto exec = [&](const char* sql) {
    return c.ExecuteSQL.Call(*transport_, Header(session), std::string(sql));
  };
  EXPECT_EQ(exec("INSERT INTO Parents (ParentID, FamilyName) VALUES (1, 'A')"), 1);
  EXPECT_EQ(exec("INSERT INTO Parents (ParentID, FamilyName) VALUES (2, 'B')"), 1);
  // The count is of rows changed, not of statements run: both parents match, so the answer is 2.
  EXPECT_EQ(exec("UPDATE Parents SET Parents.FamilyName = 'C' WHERE ParentID > 0"), 2);
  EXPECT_NE(FaultOf([&] {
              exec("DELETE * FROM Parents; DROP TABLE Child");
            }).find("Only one SQL statement"),
            std::string::npos);
  EXPECT_NE(FaultOf([&] {
              c.GetRecordset.Call(*transport_, Header(session),
                                  std::string("SELECT * FROM Parents; DELETE FROM Parents"));
            }).find("Only one SQL statement"),
            std::string::npos);
  // The 1 also proves that the refused pairs ran not even their first half, since a DELETE from
  // either would have taken parent 2 away. Parent 1 stays behind in TESTA, which gives the 0 from
  // TESTC below its meaning.
  EXPECT_EQ(exec("DELETE * FROM Parents WHERE ParentID = 2"), 1);
  // Each service keeps its own rows.
  EXPECT_EQ(
      c.ExecuteSQL.Call(*transport_, Header(session, "TESTC"), std::string("DELETE FROM Parents")),
      0);
}

TEST_F(DataServerTest, EndedSessionsAskToLogOnAgain) {
  const auto& c = IVyDataServer::Get();
  int32_t session = Logon();
  // Call throws on a fault, so this line alone shows that the session is good before it is closed.
  c.CheckUser.Call(*transport_, Header(session));
  c.CloseSessionID.Call(*transport_, Header(session));
  // The first three calls use the closed session and the last uses session 0; both cases must give
  // the same request to log on, across two interfaces.
  for (const std::string& fault :
       {FaultOf([&] { c.CheckUser.Call(*transport_, Header(session)); }), FaultOf([&] {
          c.GetRecordset.Call(*transport_, Header(session), std::string("SELECT 1 AS X"));
        }),
        FaultOf([&] { IBackup::Get().Backup.Call(*transport_, Header(session)); }),
        FaultOf([&] { c.GetServices.Call(*transport_, Header(0, "")); })}) {
    EXPECT_NE(fault.find("Login As"), std::string::npos) << fault;
  }
  EXPECT_GT(Logon(), 0) << "closing frees the user for a new logon";
}

// The backup header carries the session too, so that the server can tell
// who asks (the field exists in the header type; only its value changes).
template <class Op>
auto CallBackupOp(soap::Transport& transport, const Op& op, int32_t session) {
  // The envelope is written by hand so that this header can carry the session. ReadReply then
  // gives the operation's own result type, or throws if the reply is a fault.
  soap::Header header{soap::HeaderKind::Service, "TESTA", session, ""};
  soap::HttpCall call{op.Info().owner, op.Name(), op.Info().Action(), op.WriteRequest(header)};
  return op.ReadReply(transport.Send(call));
}

TEST_F(DataServerTest, BackupAndItsResult) {
  int32_t session = Logon();
  const auto& b = IBackup::Get();
  EXPECT_NE(FaultOf([&] { CallBackupOp(*transport_, b.Backup, 0); }).find("Login As"),
            std::string::npos);
  // Backup only starts the work and answers 1; how it ended has to be asked for with
  // GetBackupResult.
  EXPECT_EQ(CallBackupOp(*transport_, b.Backup, session), 1);
  contracts::BackupResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The result is fetched at least once, then again until the backup ends or 30 seconds pass.
  // After a timeout InProgress is still true and the check below fails.
  do {
    result = CallBackupOp(*transport_, b.GetBackupResult, session);
  } while (result.InProgress && std::chrono::steady_clock::now() < deadline);
  EXPECT_FALSE(result.InProgress);
  EXPECT_TRUE(result.FinishedOK) << result.BackupErrorMessage;
  EXPECT_TRUE(result.BackupErrorMessage.empty());
  EXPECT_FALSE(std::filesystem::is_empty((dir_.path() + "/backups").toStdString()));
}

TEST_F(DataServerTest, ChunkedDownload) {
  std::string package;
  // The multiplier 31 is odd, so the pattern runs through all 256 byte values, zero and those
  // above 127 included, and would show damage to binary data.
  for (int i = 0; i < 2500; ++i) {
    package += static_cast<char>((i * 31) & 0xFF);
  }
  std::string file = (dir_.path() + "/client.pkg").toStdString();
  // The temporary stream is closed at the end of this statement, so the whole file is on disk
  // before Publish is given its path.
  std::ofstream(file, std::ios::binary) << package;
  server_->Packages().Publish(file, "6.7.1.0");

  const auto& d = IDownloader::Get();
  contracts::UpgradeDetails details = d.GetQuillabyDetails.Call(*transport_, {}, 2);
  EXPECT_EQ(details.Version, "6.7.1.0");
  EXPECT_EQ(details.Size, 2500);
  std::string received;
  // Chunks count from 0 and hold at most 1024 bytes: 2500 bytes make 1024, 1024 and 452, so chunk
  // 3 is the first one not provided and ends the loop.
  for (int chunk = 0;; ++chunk) {
    contracts::Chunk piece =
        d.GetQuillabyVersChunk.Call(*transport_, {}, chunk, details.Version, 2);
    if (!piece.Provided) {
      EXPECT_EQ(chunk, 3);
      break;
    }
    std::string bytes = QByteArray::fromBase64(QByteArray::fromStdString(piece.Data)).toStdString();
    EXPECT_LE(bytes.size(), 1024u);
    received += bytes;
  }
  EXPECT_EQ(received, package);
}

TEST_F(DataServerTest, UnknownOperationsAndInterfacesAreFaults) {
  httplib::Client client("127.0.0.1", server_->Port());
  // The envelope is well formed and names a known interface; only the operation in it is unknown.
  // It is posted raw because the typed client cannot express such a call.
  const std::string envelope =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
      "<NS1:NoSuchThing xmlns:NS1=\"urn:VyDataServerIntf-IVyDataServer\"/>"
      "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  auto res = client.Post("/soap/IVyDataServer", envelope, "text/xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_NE(res->body.find("Fault"), std::string::npos);
  EXPECT_NE(res->body.find("NoSuchThing"), std::string::npos);
  // The same envelope on an unknown path gives 404 and not a fault, so the interface is chosen
  // from the path.
  res = client.Post("/soap/INoSuchInterface", envelope, "text/xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  res = client.Post("/soap/IVyDataServer", "not xml at all", "text/xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_NE(res->body.find("faultstring"), std::string::npos);
}

TEST_F(DataServerTest, SettingsFormOperations) {
  int32_t session = Logon();
  const auto& sessions = contracts::ISessionServices::Get();
  const auto& ccms = contracts::ICCMSServices::Get();
  const auto& c = IVyDataServer::Get();
  int32_t site =
      sessions.AddNewLocation.Call(*transport_, Header(session), std::string("North"),
                                   std::string("NTH"), std::string("2000"), std::string(""), 1);
  // Site numbers start at 1, and the Funding row below refers to this site by that number.
  EXPECT_EQ(site, 1);
  c.ExecuteSQL.Call(*transport_, Header(session),
                    std::string("INSERT INTO Funding (LocationID, CareType, CCMSLoginName, "
                                "CCMSPassword) VALUES (1, 1, 'login', 'ABC')"));
  ccms.SetFundingEndDate.Call(*transport_, Header(session), 1, 1, 46000);
  EXPECT_GT(ccms.TestCCMSCredentials.Call(*transport_, Header(session), 1, 1), 0);
  // No Funding row exists for site 9 with care type 9, so the call must fail rather than change
  // nothing in silence.
  EXPECT_NE(FaultOf([&] { ccms.SetFundingEndDate.Call(*transport_, Header(session), 9, 9, 1); }),
            "(no fault)");
  // With North already there, these eleven bring the count to 12, the most a service may have, and
  // the next one is refused.
  for (int i = 2; i <= 12; ++i) {
    sessions.AddNewLocation.Call(*transport_, Header(session), "Site " + std::to_string(i),
                                 std::string("S"), std::string("2000"), std::string(""), 2);
  }
  EXPECT_NE(FaultOf([&] {
              sessions.AddNewLocation.Call(*transport_, Header(session), std::string("13th"),
                                           std::string("S"), std::string("2000"), std::string(""),
                                           2);
            }).find("12 sites"),
            std::string::npos);

  c.ExecuteSQL.Call(*transport_, Header(session),
                    std::string("UPDATE [User Details] SET BPAYPrefix = '7', BPAYStartNbr = "
                                "'000100'"));
  c.ExecuteSQL.Call(*transport_, Header(session),
                    std::string("INSERT INTO Parents (ParentID, FamilyName) VALUES (5, 'X')"));
  EXPECT_EQ(c.SetCustRefs.Call(*transport_, Header(session), true), 1);
  std::unique_ptr<Recordset> rs = LoadRecordset(ZlibUnpackPayload(c.GetRecordset.Call(
      *transport_, Header(session), std::string("SELECT BPAYCustRef FROM Parents"))));
  // The reference is the prefix '7' followed by the start number '000100'. Both are handled as
  // text, so the leading zeros survive.
  EXPECT_EQ(rs->Fields()["BPAYCustRef"].AsString(), "7000100");
}

// Stands outside the fixture because it needs a server with a certificate, and LoopbackTransport
// speaks plain HTTP only.
TEST(DataServerHttps, ServesOverTls) {
  QTemporaryDir dir;
  test::TestCertificates certificates;
  DataServerOptions options;
  options.dataDir = dir.path().toStdString();
  options.port = 0;
  options.certFile = certificates.CertFile();
  options.keyFile = certificates.KeyFile();
  DataServer server(options);
  server.Start();
  EXPECT_TRUE(server.Secure());
  httplib::SSLClient client("127.0.0.1", server.Port());
  // The client checks the server against the test's own authority, so the request succeeds only if
  // the server presents the certificate it was given.
  client.set_ca_cert_path(certificates.CAFile().c_str());
  client.enable_server_certificate_verification(true);
  const std::string envelope = soap::WriteRequest(IVyDataServer::Get().CheckServer.Info(), {}, {});
  auto res = client.Post("/soap/IVyDataServer", envelope, "text/xml");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("true"), std::string::npos);

  // The key file is now one that does not belong to the certificate. Construction still succeeds;
  // it is Start that must throw, instead of serving without TLS.
  options.keyFile = certificates.CAFile();
  DataServer wrongKey(options);
  EXPECT_THROW(wrongKey.Start(), Exception);
}

}  // namespace
}  // namespace qb
