/*
 * Drives the client gateway against scripted replies and raw sockets, with no data server behind
 * them. The fixture's handler, usually StandardReply, answers each call, and the tests then check
 * the decoded result, the recorded request or both. Two socket classes play servers that fail
 * below the SOAP level, one in the middle of a reply and one before accepting. Changed connection
 * settings reach an existing gateway through LoadConnectionSettings, so tests that redirect it
 * write the settings first and load them afterwards.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/settings_file.h"
#include "dataserver/payload.h"
#include "gateway_fixture.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "platform/soap/soap_errors.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/report_services.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"
#include "server/http_rio.h"

namespace qb {
namespace {

using test::GatewayFixture;
using test::SoapCall;

const auto& VyData() {
  return contracts::IVyDataServer::Get();
}

// A one-row recordset payload with the value given.
std::string RecordsetReply(const std::string& text) {
  // The text returns in Name, so a caller can tell which request a reply belongs to; ID is a fixed
  // 7 for checking an integer column.
  RecordsetBuilder builder;
  builder.AddField(FieldDef{"Name", DataType::VarWChar, 50});
  builder.AddField(FieldDef{"ID", DataType::Integer, 4});
  builder.AddRow({Variant(text), Variant(int32_t{7})});
  return CompressedPayload(SaveRecordsetXml(*builder.Finish()));
}

// Answers the logon-time and version operations; GetRecordset echoes SQL.
std::string StandardReply(const SoapCall& call, const soap::Request& request,
                          const std::string& version = "6.6.0.0") {
  const std::string& op = call.operation;
  if (op == "CheckServer")
    return VyData().CheckServer.WriteReply(true);
  if (op == "DoConnectInet")
    return VyData().DoConnectInet.WriteReply(false);
  if (op == "GetSessionID") {
    // The arguments are read through the same contract the client wrote them with. The user anna
    // gets session 501, and other names get 0, the value for a refused logon.
    const auto args = VyData().GetSessionID.ReadArguments(request);
    return VyData().GetSessionID.WriteReply(std::get<0>(args) == "anna" ? 501 : 0);
  }
  if (op == "GetServices")
    return VyData().GetServices.WriteReply({"DEMOA", "DEMOB"});
  if (op == "GetServerVersion")
    return VyData().GetServerVersion.WriteReply(version);
  if (op == "DownloadedServerVersion")
    return VyData().DownloadedServerVersion.WriteReply("7.0");
  if (op == "CloseSessionID")
    return VyData().CloseSessionID.WriteReply({});
  if (op == "GetRecordset") {
    // Echoing the SQL lets a test read the exact statement the gateway sent, including one it
    // composed itself as a fallback.
    const auto args = VyData().GetRecordset.ReadArguments(request);
    return VyData().GetRecordset.WriteReply(RecordsetReply(std::get<0>(args)));
  }
  // The fixture turns this into a fault, so an operation the test did not plan for appears as an
  // exception in the gateway call.
  throw std::runtime_error("Unexpected " + op);
}

TEST(GatewayTest, LogonTimeOperationsGoWithoutASession) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  TVyDataModuleIndy& gw = f.Gateway();
  EXPECT_TRUE(gw.CheckServer());
  EXPECT_FALSE(gw.DoConnectInet());
  EXPECT_EQ(gw.GetSessionID("anna", "scrambled", "1.0.0.0", "00:11"), 501);
  EXPECT_EQ(gw.GetSessionID("ben", "x", "1.0.0.0", "00:11"), 0);
  EXPECT_EQ(gw.GetServerVersion(), "6.6.0.0");
  EXPECT_EQ(gw.DownloadedServerVersion(), "7.0");
  // GetServices needs a session but no service yet, which is why its header below carries 501 and
  // an empty DataID.
  gw.SetSessionID(501);
  TShortStringList services;
  gw.GetServices(services);
  EXPECT_EQ(services.GetCommaText(), "DEMOA, DEMOB");

  const auto calls = f.Calls();
  // Seven requests, as GetSessionID was called twice and SetSessionID sends nothing. The assertion
  // also protects the indexing of calls[6] below.
  ASSERT_EQ(calls.size(), 7u);
  for (const SoapCall& c : calls) {
    EXPECT_EQ(c.path, "/soap/IVyDataServer");
    // The action header is the contract's namespace, a # and the operation, and the quotes are
    // part of the value sent.
    EXPECT_EQ(c.soapAction, "\"" + VyData().info.ns + "#" + c.operation + "\"");
  }
  EXPECT_EQ(calls[0].header.kind, soap::HeaderKind::None);
  EXPECT_EQ(calls[6].header.kind, soap::HeaderKind::Requestor);
  EXPECT_EQ(calls[6].header.SessionID, 501);
  EXPECT_EQ(calls[6].header.DataID, "");
}

TEST(GatewayTest, SessionAndServiceAreCheckedBeforeAnyTraffic) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  TVyDataModuleIndy& gw = f.Gateway();
  try {
    gw.GetRecordset("SELECT 1");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No user currently logged in");
  }
  // The local check does not ask whether the session is real: 9 was never handed out, yet the
  // complaint moves on to the missing service.
  gw.SetSessionID(9);
  try {
    gw.GetRecordset("SELECT 1");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No Service Selected");
  }
  EXPECT_TRUE(f.Calls().empty());
  // The lock was released on the way out.
  EXPECT_TRUE(gw.DataServerLock.try_lock());
  gw.DataServerLock.unlock();
}

TEST(GatewayTest, GetRecordsetDecodesAndCountsTheTransfer) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  TVyDataModuleIndy& gw = f.Gateway();
  EXPECT_EQ(gw.TransferRate(), 0.0f);
  f.LogOn();
  auto rs = gw.GetRecordset("SELECT Name FROM Parents WHERE FamilyName='O''Brien'");
  ASSERT_FALSE(rs->Eof());
  // Looking up "name" finds the field Name, so case does not matter. The doubled apostrophe must
  // come back unchanged, neither collapsed nor escaped again.
  EXPECT_EQ(rs->Fields()["name"].AsString(),
            "SELECT Name FROM Parents WHERE FamilyName='O''Brien'");
  EXPECT_EQ(rs->Fields()["ID"].AsInteger(), 7);
  const auto calls = f.Calls();
  // A single request: fetching a recordset does not trigger a version query or another logon.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].header.kind, soap::HeaderKind::Requestor);
  EXPECT_EQ(calls[0].header.DataID, "DEMOA");
  EXPECT_EQ(calls[0].header.SessionID, 501);
  // The rate depends on how fast loopback happens to be, so the test holds it only to not being
  // negative.
  EXPECT_GE(gw.TransferRate(), 0.0f);
}

TEST(GatewayTest, SelectServiceKeepsTheCurrentCustomerPerService) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  TVyDataModuleIndy& gw = f.Gateway();
  // With no service selected there is nowhere to keep this 44. It must not be stored under an
  // empty section, and it must not carry over into DEMOA, which starts at 0.
  gw.CurrParent = 44;
  gw.SelectService("ABC");  // not five letters: nothing stored
  EXPECT_EQ(ReadSettingString("", "CurrParent", "none"), "none");
  gw.SelectService("DEMOA");
  EXPECT_EQ(gw.CurrParent.load(), 0);
  gw.CurrParent = 12;
  gw.CurrChild = 34;
  // Leaving DEMOA is what stores 12 and 34, under the name of the service being left, not the one
  // being entered.
  gw.SelectService("DEMOB");
  EXPECT_EQ(ReadSettingInteger("DEMOA", "CurrParent", 0), 12);
  EXPECT_EQ(ReadSettingInteger("DEMOA", "CurrChild", 0), 34);
  // A current customer of 0 is not written when DEMOB is left, so no CurrParent entry appears for
  // it, while returning to DEMOA restores both of its values.
  gw.CurrParent = 0;
  gw.SelectService("DEMOA");
  EXPECT_EQ(gw.CurrParent.load(), 12);
  EXPECT_EQ(gw.CurrChild.load(), 34);
  EXPECT_FALSE(TSettingsFile(SettingsFileName()).ValueExists("DEMOB", "CurrParent"));
}

TEST(GatewayTest, DestroyClosesTheSessionEvenWithoutAService) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  f.Gateway().SetSessionID(77);
  f.Gateway().DataModuleDestroy();
  auto calls = f.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].operation, "CloseSessionID");
  EXPECT_EQ(calls[0].header.SessionID, 77);
  EXPECT_EQ(calls[0].header.DataID, "");
  // The first call has already ended the session, so a repeat sends nothing and the count stays at
  // 1.
  f.Gateway().DataModuleDestroy();
  EXPECT_EQ(f.Calls().size(), 1u);

  GatewayFixture loggedOut(
      [](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  // With no session there is nothing to close, and no request goes out.
  loggedOut.Gateway().DataModuleDestroy();
  EXPECT_TRUE(loggedOut.Calls().empty());

  GatewayFixture full(
      [](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  // With a service selected, shutting down does two things: it closes the session with that DataID
  // and stores the current customer, as a change of service would.
  full.LogOn(88, "DEMOB");
  full.Gateway().CurrParent = 5;
  full.Gateway().DataModuleDestroy();
  calls = full.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].header.DataID, "DEMOB");
  EXPECT_EQ(ReadSettingInteger("DEMOB", "CurrParent", 0), 5);
}

TEST(GatewayTest, VersionGatesPickTheServerOperationOrTheFallback) {
  std::string version = "5.3.0.0";
  // The lambda captures version by reference, so assigning to it changes what the server reports
  // from then on. The gateway has to ask again for the later steps to work, as one gateway serves
  // them all.
  GatewayFixture f([&](const SoapCall& c, const soap::Request& r) {
    if (c.operation == "GetReceiptWklyChgs") {
      return contracts::IReportServices::Get().GetReceiptWklyChgs.WriteReply(
          RecordsetReply("report service"));
    }
    if (c.operation == "GetChildBooleanOptionNames") {
      return VyData().GetChildBooleanOptionNames.WriteReply(
          contracts::VyStringArray{{"12=Allergy plan", "4=Sun hat"}});
    }
    return StandardReply(c, r, version);
  });
  TVyDataModuleIndy& gw = f.Gateway();
  f.LogOn();
  auto rs = gw.GetReceiptWklyChgs(3, 0, 10, 999, 20);
  EXPECT_EQ(rs->Fields()["Name"].AsString(), "report service");
  EXPECT_EQ(f.Calls().back().path, "/soap/IReportServices");

  version = "5.2.9.9";
  f.ClearCalls();
  rs = gw.GetReceiptWklyChgs(3, 0, 10, 999, 20);
  const std::string sql = rs->Fields()["Name"].AsString();
  // Of the arguments, 3 becomes the parent and 10 and 20 the plain range. Both ends of the date
  // range read 1/1/1980, although 0 and 999 were passed.
  EXPECT_NE(sql.find("((WeeklyCharges.ParentID)=3)"), std::string::npos) << sql;
  EXPECT_NE(sql.find("Between #1/1/1980# And #1/1/1980#"), std::string::npos) << sql;
  EXPECT_NE(sql.find("Between 10 And 20"), std::string::npos) << sql;

  version = "5.2.1.0";
  auto names = gw.GetChildBooleanOptionNames();
  EXPECT_EQ(names->GetCommaText(), "No Photo, Custody Order, Immunised");
  EXPECT_EQ(names->GetData(2), 3);
  version = "5.2.1.1";
  names = gw.GetChildBooleanOptionNames();
  EXPECT_EQ(names->GetCommaText(), "Allergy plan, Sun hat");
  // Each server entry is split at the equals sign: "12=Allergy plan" gives the name Allergy plan
  // with 12 as its data. The order is the server's, not that of the numbers.
  EXPECT_EQ(names->GetData(0), 12);
}

TEST(GatewayTest, EndpointsAndProxyTextFollowTheSettings) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  TVyDataModuleIndy& gw = f.Gateway();
  EXPECT_EQ(gw.EndpointAddress("IBackup"),
            "http://127.0.0.1:" + std::to_string(f.Port()) + "/soap/IBackup");
  WriteSettingString("Server", "SSL", "1", "0");
  WriteSettingString("Server", "Port", "8080", "1024");
  WriteSettingString("Server", "HostName", "data.example", "127.0.0.1");
  gw.LoadConnectionSettings();
  // With SSL on, the configured port 8080 does not appear in the address, whereas the plain
  // address above includes its port.
  EXPECT_EQ(gw.EndpointAddress("IVyDataServer"), "https://data.example/soap/IVyDataServer");
  EXPECT_EQ(TVyDataModuleIndy::ProxyText("proxy.lan", 80), "http://proxy.lan");
  // Port 0 is treated like 80 and left out; other ports, such as 3128, are appended.
  EXPECT_EQ(TVyDataModuleIndy::ProxyText("proxy.lan", 0), "http://proxy.lan");
  EXPECT_EQ(TVyDataModuleIndy::ProxyText("proxy.lan", 3128), "http://proxy.lan:3128");
}

TEST(GatewayTest, FaultsReachTheCallerAndTheNextCallWorks) {
  std::atomic<bool> fail{true};
  GatewayFixture f([&](const SoapCall& c, const soap::Request& r) -> std::string {
    // exchange returns the old value while clearing the flag, so exactly one request fails and the
    // following ones are answered, even if they arrive on different threads.
    if (fail.exchange(false)) {
      throw std::runtime_error("Login As another user");
    }
    return StandardReply(c, r);
  });
  f.LogOn();
  try {
    f.Gateway().GetRecordset("SELECT 1");
    FAIL() << "no exception";
  } catch (const soap::ESOAPFault& e) {
    EXPECT_NE(std::string(e.what()).find("Login As"), std::string::npos);
  }
  EXPECT_EQ(f.Gateway().GetRecordset("SELECT 2")->Fields()["Name"].AsString(), "SELECT 2");
}

// Accepts one connection, sends half a reply and hangs up, or with hold
// keeps the connection open without another byte until it is destroyed (a
// server that stopped mid-reply).
class HangUpServer {
 public:
  explicit HangUpServer(bool hold = false) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one, and getsockname reads back which it was. Tests
    // therefore need no fixed port.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t length = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    // The thread starts in the constructor's body, when all members exist, including the mutex and
    // flag declared after thread_. It waits in accept, and the destructor joins it, so a test must
    // connect once before this object goes away.
    thread_ = std::thread([this, hold] {
      const int client = accept(fd_, nullptr, nullptr);
      char buffer[8192];
      (void)!read(client, buffer, sizeof buffer);
      // The header promises 500 bytes, but just the opening of an envelope follows, so the client
      // goes on waiting for more. The terminating zero of the array is not sent.
      const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<SOAP-ENV:Envelope";
      (void)!write(client, reply, sizeof reply - 1);
      if (hold) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers spurious wake-ups and also the case where done_ was set before the
        // wait began.
        released_.wait(lock, [this] { return done_; });
      }
      close(client);
    });
  }
  // The flag is set under the mutex before notifying, so the wake-up cannot be lost. The listening
  // socket is closed after the join, when the thread no longer uses it.
  ~HangUpServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    released_.notify_all();
    thread_.join();
    close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool done_ = false;
};

// A port whose listener never accepts and whose queue is full: the system
// drops further handshakes, so connecting hangs.
class FullBacklogPort {
 public:
  FullBacklogPort() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 0);
    socklen_t length = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    for (int& filler : fillers_) {
      // Non-blocking sockets let connect return at once; blocking ones could hang this constructor
      // on the very queue it fills. They stay open for the object's lifetime so that the queue
      // remains taken.
      filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      (void)!connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
  }
  ~FullBacklogPort() {
    for (int filler : fillers_) {
      close(filler);
    }
    close(listener_);
  }
  int Port() const { return port_; }

 private:
  int listener_;
  int fillers_[2] = {-1, -1};
  int port_ = 0;
};

// Writing the port alone does not affect a gateway that already exists; loading the settings makes
// it use the new one.
void PointAt(TVyDataModuleIndy& gateway, int port) {
  WriteSettingString("Server", "Port", std::to_string(port), "1024");
  gateway.LoadConnectionSettings();
}

// A server that stops mid-reply and one that never accepts: each call fails
// within the configured limits with the message a dead server gives, the
// lock is free again, and the next call to a live server works.
TEST(GatewayTest, AHungServerTimesOutWithItsMessageAndTheNextCallWorks) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  f.LogOn();
  // Both limits are written before the loop because PointAt loads them together with the port.
  WriteSettingString("Server", "ConnectTimeout", "1", "15");
  WriteSettingString("Server", "StallTimeout", "2", "120");
  TVyDataModuleIndy& gw = f.Gateway();
  for (const bool midReply : {true, false}) {
    SCOPED_TRACE(midReply ? "stopped mid-reply" : "never accepts");
    // Optionals let each pass start just the server it needs. Both end with the pass, after the
    // gateway has given up, and that releases the held connection.
    std::optional<HangUpServer> stalled;
    std::optional<FullBacklogPort> unaccepting;
    const int port = midReply ? stalled.emplace(true).Port() : unaccepting.emplace().Port();
    // Each kind of failure meets its own limit: silence in mid-reply runs into the stall limit of
    // 2 seconds, and a connection that is never made into the connect limit of 1.
    const int seconds = midReply ? 2 : 1;
    PointAt(gw, port);
    const auto start = std::chrono::steady_clock::now();
    try {
      if (midReply) {
        gw.GetRecordset("SELECT 1");
      } else {
        gw.CheckServer();
      }
      ADD_FAILURE() << "no exception";
    } catch (const EServerConnection& e) {
      const std::string lead = "The data server at 127.0.0.1:" + std::to_string(port) +
                               " did not answer within " + std::to_string(seconds) +
                               " seconds. Check that it is running and try again.";
      // rfind with position 0 tests whether the message starts with lead; more text may follow.
      EXPECT_EQ(std::string(e.what()).rfind(lead, 0), 0u) << e.what();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound proves that the gateway really waited, with 100 ms of slack for timers. The
    // upper one leaves ten seconds for a busy machine: for the 2-second case, from 1.9 to under
    // 12.
    EXPECT_GE(waited, std::chrono::milliseconds(seconds * 1000 - 100));
    EXPECT_LT(waited, std::chrono::seconds(seconds + 10));
    EXPECT_TRUE(gw.DataServerLock.try_lock()) << "the lock is released";
    gw.DataServerLock.unlock();
  }
  PointAt(gw, f.Port());
  EXPECT_TRUE(gw.CheckServer());
  EXPECT_EQ(gw.GetRecordset("SELECT 3")->Fields()["Name"].AsString(), "SELECT 3");
}

TEST(GatewayTest, AConnectionClosedMidReplyRaisesAndReleasesTheLock) {
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) { return StandardReply(c, r); });
  f.LogOn();
  {
    // Without hold, the connection is closed straight after the partial reply, so this fails at
    // once instead of by timeout. The inner block ends the server before the gateway is pointed
    // back.
    HangUpServer hangUp;
    WriteSettingString("Server", "Port", std::to_string(hangUp.Port()), "1024");
    f.Gateway().LoadConnectionSettings();
    EXPECT_THROW(f.Gateway().GetRecordset("SELECT 1"), Exception);
  }
  WriteSettingString("Server", "Port", std::to_string(f.Port()), "1024");
  f.Gateway().LoadConnectionSettings();
  EXPECT_EQ(f.Gateway().GetRecordset("SELECT 3")->Fields()["Name"].AsString(), "SELECT 3");
}

TEST(GatewayTest, SixteenThreadsShareTheGatewayAndGetTheirOwnReplies) {
  // Each scripted answer contains the number it was asked about, so a reply delivered to the wrong
  // thread shows up as a mismatch.
  GatewayFixture f([](const SoapCall& c, const soap::Request& r) {
    if (c.operation == "GetSessionName") {
      const auto args = contracts::IBookingServices::Get().GetSessionName.ReadArguments(r);
      return contracts::IBookingServices::Get().GetSessionName.WriteReply(
          "S" + std::to_string(std::get<0>(args)));
    }
    if (c.operation == "GetSessTypesForDate") {
      const auto args = contracts::ISessionServices::Get().GetSessTypesForDate.ReadArguments(r);
      return contracts::ISessionServices::Get().GetSessTypesForDate.WriteReply(
          std::to_string(std::get<0>(args)));
    }
    if (c.operation == "GetInvFundingUsed") {
      const auto args = contracts::IReportServices::Get().GetInvFundingUsed.ReadArguments(r);
      return contracts::IReportServices::Get().GetInvFundingUsed.WriteReply(
          "I" + std::to_string(std::get<0>(args)));
    }
    return StandardReply(c, r);
  });
  // Session and service are set once, before the threads start, and shared by all of them.
  f.LogOn();
  TVyDataModuleIndy& gw = f.Gateway();
  std::atomic<int> mismatches{0};
  std::atomic<int> calls{0};
  std::vector<std::thread> workers;
  // A set number of calls each, of every kind: a loaded machine makes the
  // run slower, never shorter.
  constexpr int kThreads = 16;
  constexpr int kCallsEach = 16;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        // The factor keeps numbers distinct between threads: call 5 of thread 3 uses 300005, which
        // no other call sends.
        const int n = t * 100000 + i;
        bool ok = false;
        // Sixteen calls per thread give four of each kind. GetRecordset is called without a lock
        // here, whereas calls through a service interface are made while holding the lock that
        // belongs to that service.
        switch (i % 4) {
          case 0:
            ok = gw.GetRecordset("SELECT " + std::to_string(n))->Fields()["Name"].AsString() ==
                 "SELECT " + std::to_string(n);
            break;
          case 1: {
            std::lock_guard<std::mutex> lock(gw.BookingLock);
            ok = gw.GetIBookingServices().Call(contracts::IBookingServices::Get().GetSessionName,
                                               n) == "S" + std::to_string(n);
            break;
          }
          case 2: {
            std::lock_guard<std::mutex> lock(gw.SessionLock);
            ok =
                gw.GetISessionServices().Call(
                    contracts::ISessionServices::Get().GetSessTypesForDate, n) == std::to_string(n);
            break;
          }
          default: {
            std::lock_guard<std::mutex> lock(gw.ReportLock);
            ok = gw.GetIReportServices().Call(contracts::IReportServices::Get().GetInvFundingUsed,
                                              n) == "I" + std::to_string(n);
          }
        }
        // Workers just count, and the checks run after the join, when the totals are final.
        mismatches += ok ? 0 : 1;
        ++calls;
      }
    });
  }
  for (auto& w : workers) {
    w.join();
  }
  EXPECT_EQ(mismatches.load(), 0);
  // 16 times 16 is 256 finished calls, so zero mismatches cannot come from workers that did
  // nothing.
  EXPECT_EQ(calls.load(), kThreads * kCallsEach);
}

}  // namespace
}  // namespace qb
