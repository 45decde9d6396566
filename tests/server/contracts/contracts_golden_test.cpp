#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/soap/soap_errors.h"
#include "server/contracts/backup.h"
#include "server/contracts/booking_services.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/downloader.h"
#include "server/contracts/report_services.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb::contracts {
namespace {

// The golden files are indented one element per line for reading; the wire
// form has no whitespace between elements.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(QB_TEST_DATA_DIR) + "/" + name + ".xml", std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::string wire;
  std::string line;
  while (std::getline(in, line)) {
    wire += line.substr(line.find_first_not_of(' '));
  }
  return wire;
}

// Records the call and answers with a prepared reply.
// Records the calls and answers them with the replies in turn, the last one
// to every call after it.
class RecordingTransport : public soap::Transport {
 public:
  explicit RecordingTransport(std::string reply) : replies_{std::move(reply)} {}
  explicit RecordingTransport(std::vector<std::string> replies) : replies_(std::move(replies)) {}
  std::string Send(const soap::HttpCall& call) override {
    calls.push_back(call);
    return replies_[std::min(calls.size(), replies_.size()) - 1];
  }
  std::vector<soap::HttpCall> calls;

 private:
  std::vector<std::string> replies_;
};

const soap::HeaderValues kCaller{"ABCDE", 42};

TEST(ContractGolden, DataServerLogonTimeCalls) {
  const IVyDataServer& v = IVyDataServer::Get();
  {
    RecordingTransport t(v.CheckUser.WriteReply({}));
    v.CheckUser.Call(t, kCaller);
    ASSERT_EQ(t.calls.size(), 1u);
    EXPECT_EQ(t.calls[0].target, &v.info);
    EXPECT_EQ(t.calls[0].operation, "CheckUser");
    EXPECT_EQ(t.calls[0].soapAction, "urn:VyDataServerIntf-IVyDataServer#CheckUser");
    EXPECT_EQ(t.calls[0].body, Golden("IVyDataServer.CheckUser"));
  }
  {
    RecordingTransport t(v.GetSessionID.WriteReply(0));
    EXPECT_EQ(v.GetSessionID.Call(t, kCaller, "anne", "x1y2", "6.6.0.12", "00-1A-2B-3C-4D-5E"), 0);
    EXPECT_EQ(t.calls.at(0).body, Golden("IVyDataServer.GetSessionID"));
  }
  {
    RecordingTransport t(Golden("IVyDataServer.GetServicesResponse"));
    EXPECT_EQ(v.GetServices.Call(t, kCaller),
              (std::vector<std::string>{"ABCDE=Sunny Days", "FGHIJ=Hilltop"}));
    EXPECT_EQ(t.calls.at(0).body, Golden("IVyDataServer.GetServices"));
    EXPECT_EQ(v.GetServices.WriteReply({"ABCDE=Sunny Days", "FGHIJ=Hilltop"}),
              Golden("IVyDataServer.GetServicesResponse"));
  }
}

TEST(ContractGolden, HeaderOfEveryLogonTimeAndDownloaderCall) {
  const struct {
    const soap::OperationInfo& op;
    soap::Header header;
  } cases[] = {
      {IVyDataServer::Get().CheckServer.Info(), {}},
      {IVyDataServer::Get().DoConnectInet.Info(), {}},
      {IVyDataServer::Get().GetSessionID.Info(), {}},
      {IVyDataServer::Get().GetServerVersion.Info(), {}},
      {IVyDataServer::Get().DownloadedServerVersion.Info(), {}},
      {IVyDataServer::Get().GetServices.Info(), {soap::HeaderKind::Requestor, "", 42, ""}},
      {IVyDataServer::Get().CloseSessionID.Info(), {soap::HeaderKind::Requestor, "ABCDE", 42, ""}},
      {ICCMSServices::Get().TestCCMSCredentials.Info(),
       {soap::HeaderKind::Requestor, "ABCDE", 42, ""}},
      {ISessionServices::Get().IsMultisite.Info(), {soap::HeaderKind::Service, "ABCDE", 42, ""}},
      {IBookingServices::Get().LoadExtraCharges.Info(),
       {soap::HeaderKind::ServiceSigned, "ABCDE", 42, ""}},
      {IReportServices::Get().GetLatestInvoices.Info(),
       {soap::HeaderKind::Service, "ABCDE", 42, ""}},
      {IBackup::Get().GetBackupResult.Info(), {soap::HeaderKind::Service, "ABCDE", 42, ""}},
      {IDownloader::Get().GetQuillabyDetails.Info(), {}},
      {IDownloader::Get().GetQuillabyVersChunk.Info(), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(soap::HeaderFor(c.op, kCaller), c.header) << c.op.name;
  }
}

TEST(ContractGolden, DataServerStructsAndShort) {
  const IVyDataServer& v = IVyDataServer::Get();
  RecordingTransport t(std::vector<std::string>{v.TransferAccount.WriteReply({}),
                                                v.AddExternalChildren.WriteReply({}),
                                                v.AddPayment.WriteReply({})});
  v.TransferAccount.Call(t, kCaller, MatchedFamilies{10, 20, {{1, 2}, {3, 4}}});
  v.AddExternalChildren.Call(t, kCaller, 10, 45123, int16_t{3});
  v.AddPayment.Call(t, kCaller, VyNewPayment{10, "125.5", 45123, 2, "Cash", "A. Smith", false});
  ASSERT_EQ(t.calls.size(), 3u);
  EXPECT_EQ(t.calls[0].body, Golden("IVyDataServer.TransferAccount"));
  EXPECT_EQ(t.calls[1].body, Golden("IVyDataServer.AddExternalChildren"));
  EXPECT_EQ(t.calls[2].body, Golden("IVyDataServer.AddPayment"));
}

TEST(ContractGolden, CCMSServices) {
  const ICCMSServices& c = ICCMSServices::Get();
  RecordingTransport t(c.UpdateFees.WriteReply(12));
  const VyUpdateFeesHeader fees{
      45123,  1,       2,
      3,      true,    "none",
      "5.25", "a@b.c", "0299998888",
      "www",  77,      {VyUpdateFees{1, 2, "95.5", true, false, true, false, true, false}}};
  EXPECT_EQ(c.UpdateFees.Call(t, kCaller, 3, 4, fees), 12);
  EXPECT_EQ(t.calls.at(0).body, Golden("ICCMSServices.UpdateFees"));
  EXPECT_EQ(t.calls.at(0).soapAction, "urn:CCMSServicesIntf-ICCMSServices#UpdateFees");

  RecordingTransport t2(c.CreateISCaseClaim.WriteReply(5));
  EXPECT_EQ(
      c.CreateISCaseClaim.Call(t2, kCaller, VyNewISCaseClaim{3, 4, 501, 1, 45128, 9, "007:30"}), 5);
  EXPECT_EQ(t2.calls.at(0).body, Golden("ICCMSServices.CreateISCaseClaim"));
}

TEST(ContractGolden, SessionServicesVarAndNestedResult) {
  const ISessionServices& s = ISessionServices::Get();
  RecordingTransport t(Golden("ISessionServices.AddPresetPeriodsResponse"));
  VyMaxPeriodDates dates{45100, 45200, 45300};
  s.AddPresetPeriods.Call(t, kCaller, 2, dates);
  EXPECT_EQ(t.calls.at(0).body, Golden("ISessionServices.AddPresetPeriods"));
  EXPECT_EQ(dates, (VyMaxPeriodDates{45101, 45201, 45301}));
  EXPECT_EQ(s.AddPresetPeriods.WriteReply({}, {2, dates}),
            Golden("ISessionServices.AddPresetPeriodsResponse"));

  RecordingTransport t2(Golden("ISessionServices.FirstOfDateResponse"));
  const VyNavResult nav = s.FirstOfDate.Call(t2, kCaller);
  EXPECT_EQ(nav, (VyNavResult{true, {45123, 7, 3, false, 987654}}));
  EXPECT_EQ(s.FirstOfDate.WriteReply(nav), Golden("ISessionServices.FirstOfDateResponse"));
}

TEST(ContractGolden, BookingServicesCarryAnEmptySignature) {
  const IBookingServices& b = IBookingServices::Get();
  RecordingTransport t(
      std::vector<std::string>{b.DeleteBooking.WriteReply({}), b.AddBookings.WriteReply({})});
  b.DeleteBooking.Call(t, {"ABCDE", 42}, 45123, 7, 99);
  b.AddBookings.Call(t, kCaller, 45123, 7, std::vector<int32_t>{5, 6});
  EXPECT_EQ(t.calls.at(0).body, Golden("IBookingServices.DeleteBooking"));
  EXPECT_EQ(t.calls.at(1).body, Golden("IBookingServices.AddBookings"));

  RecordingTransport t2(b.NonAttCharged.WriteReply(true));
  EXPECT_TRUE(b.NonAttCharged.Call(t2, kCaller, 45123, 7, uint8_t{2}));
  EXPECT_EQ(t2.calls.at(0).body, Golden("IBookingServices.NonAttCharged"));
}

TEST(ContractGolden, ReportBackupAndDownloader) {
  const IReportServices& r = IReportServices::Get();
  RecordingTransport t(Golden("IReportServices.GetDebtRecSumsResponse"));
  EXPECT_EQ(r.GetDebtRecSums.Call(t, kCaller, 700000000, 700086400),
            (DebtRecSums{"0.02", "1500", "-12.5", "0"}));
  EXPECT_EQ(t.calls.at(0).body, Golden("IReportServices.GetDebtRecSums"));

  const IBackup& k = IBackup::Get();
  RecordingTransport t2(k.Backup.WriteReply(1));
  EXPECT_EQ(k.Backup.Call(t2, kCaller), 1);
  EXPECT_EQ(t2.calls.at(0).body, Golden("IBackup.Backup"));
  EXPECT_EQ(t2.calls.at(0).soapAction, "urn:BackupIntf-IBackup#Backup");

  const IDownloader& d = IDownloader::Get();
  RecordingTransport t3(d.GetQuillabyVersChunk.WriteReply(Chunk{false, ""}));
  EXPECT_FALSE(d.GetQuillabyVersChunk.Call(t3, kCaller, 3, "6.6.1.0", 2).Provided);
  EXPECT_EQ(t3.calls.at(0).body, Golden("IDownloader.GetQuillabyVersChunk"));
}

TEST(ContractGolden, FaultReachesTheCaller) {
  EXPECT_EQ(soap::WriteFault("Login As another user: session 42 has ended"), Golden("Fault"));
  const IVyDataServer& v = IVyDataServer::Get();
  RecordingTransport t(Golden("Fault"));
  try {
    v.ExecuteSQL.Call(t, kCaller, "DELETE FROM Children");
    FAIL() << "no fault";
  } catch (const soap::ESOAPFault& e) {
    EXPECT_STREQ(e.what(), "Login As another user: session 42 has ended");
    EXPECT_EQ(e.FaultCode(), "SOAP-ENV:Server");
  }
}

TEST(ContractGolden, WrongReplyNamesTheOperation) {
  const IVyDataServer& v = IVyDataServer::Get();
  RecordingTransport t("<html><body>502 Bad Gateway</body></html>");
  try {
    v.GetRecordset.Call(t, kCaller, "SELECT 1");
    FAIL() << "no error";
  } catch (const soap::ESOAPError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Invalid reply to GetRecordset: the reply is not a SOAP envelope");
  }
  // A reply of another operation lacks the return part this one needs.
  RecordingTransport t2(v.CheckUser.WriteReply({}));
  EXPECT_THROW(v.ServerDate.Call(t2, kCaller), soap::ESOAPError);
  // A string where a Boolean belongs.
  RecordingTransport t3(v.GetServiceName.WriteReply("Sunny"));
  EXPECT_THROW(v.IsKeyUser.Call(t3, kCaller), soap::ESOAPError);
}

}  // namespace
}  // namespace qb::contracts
