#include "server/http_rio.h"

#include <gtest/gtest.h>

#include "support/scripted_server.h"
#include "support/test_certificates.h"

namespace qb {
namespace {

using test::RecordedRequest;
using test::ScriptedReply;
using test::ScriptedServer;

TEST(HttpRioTest, PostsTheEnvelopeWithTheSoapHeaders) {
  ScriptedServer server([](const RecordedRequest&) { return ScriptedReply{200, "<reply/>"}; });
  THTTPRIOEnhIndy rio;
  std::string seenMethod;
  rio.OnBeforeExecuteStream = [&](const std::string& method, const std::string&) {
    seenMethod = method;
  };
  rio.SetURL("http://127.0.0.1:" + std::to_string(server.Port()) + "/soap/IVyDataServer");
  EXPECT_EQ(
      rio.Execute("CheckServer", "urn:VyDataServerIntf-IVyDataServer#CheckServer", "<envelope/>"),
      "<reply/>");
  EXPECT_EQ(seenMethod, "CheckServer");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/soap/IVyDataServer");
  EXPECT_EQ(r.body, "<envelope/>");
  EXPECT_EQ(r.Header("Content-Type"), "text/xml");
  EXPECT_EQ(r.Header("SOAPAction"), "\"urn:VyDataServerIntf-IVyDataServer#CheckServer\"");
  EXPECT_EQ(r.Header("Accept"), "*/*");
  EXPECT_EQ(r.Header("User-Agent"), THTTPRIOEnhIndy::AgentString());
}

TEST(HttpRioTest, FaultBodiesComeBackAndOtherFailuresRaise) {
  ScriptedServer server([](const RecordedRequest& r) {
    if (r.path == "/fault") {
      return ScriptedReply{500, "<Fault/>"};
    }
    return ScriptedReply{404, "missing"};
  });
  THTTPRIOEnhIndy rio;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  rio.SetURL(base + "/fault");
  EXPECT_EQ(rio.Execute("X", "a", "<e/>"), "<Fault/>");
  rio.SetURL(base + "/other");
  try {
    rio.Execute("X", "a", "<e/>");
    FAIL() << "no exception";
  } catch (const EHTTPError& e) {
    EXPECT_EQ(e.Status(), 404);
  }
  rio.SetURL("http://127.0.0.1:1/soap/IVyDataServer");
  EXPECT_THROW(rio.Execute("X", "a", "<e/>"), Exception);
  rio.SetURL("file:///etc/passwd");
  EXPECT_THROW(rio.Execute("X", "a", "<e/>"), Exception);
}

TEST(HttpRioTest, HttpsVerifiesTheChainAndTheHostName) {
  test::TestCertificates good("localhost");
  ScriptedServer server(
      [](const RecordedRequest&) {
        return ScriptedReply{200, "<ok/>"};
      },
      good.CertFile(), good.KeyFile());
  const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/soap/IBackup";
  THTTPRIOEnhIndy rio;
  rio.SetURL(url);
  rio.SetCAFile(good.CAFile());
  EXPECT_EQ(rio.Execute("GetBackupResult", "a", "<e/>"), "<ok/>");

  THTTPRIOEnhIndy untrusting;
  untrusting.SetURL(url);
  EXPECT_THROW(untrusting.Execute("GetBackupResult", "a", "<e/>"), Exception);

  test::TestCertificates otherHost("other.example");
  ScriptedServer impostor(
      [](const RecordedRequest&) {
        return ScriptedReply{200, "<ok/>"};
      },
      otherHost.CertFile(), otherHost.KeyFile());
  THTTPRIOEnhIndy fooled;
  fooled.SetURL("https://localhost:" + std::to_string(impostor.Port()) + "/soap/IBackup");
  fooled.SetCAFile(otherHost.CAFile());
  EXPECT_THROW(fooled.Execute("GetBackupResult", "a", "<e/>"), Exception);
}

TEST(HttpRioTest, ProxyGetsTheRequestAndCredentials) {
  ScriptedServer proxy([](const RecordedRequest&) { return ScriptedReply{200, "<proxied/>"}; });
  THTTPRIOEnhIndy rio;
  rio.SetURL("http://data.invalid:1024/soap/IVyDataServer");
  rio.SetProxy("http://127.0.0.1:" + std::to_string(proxy.Port()));
  rio.SetProxyCredentials("puser", "ppass");
  EXPECT_EQ(rio.Execute("CheckServer", "a", "<e/>"), "<proxied/>");
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "http://data.invalid:1024/soap/IVyDataServer");
  EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic cHVzZXI6cHBhc3M=");
}

}  // namespace
}  // namespace qb
