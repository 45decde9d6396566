/*
 * Drives a THTTPRIOEnhIndy against scripted HTTP servers and checks both what goes over the wire
 * and how each outcome reaches the caller. A test sets the URL, adds a CA file or proxy where
 * needed, then calls Execute and looks at the returned body, the exception or the requests the
 * server recorded. Ports are known only once a server runs, so URLs are put together from Port().
 */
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
  // Receives the operation name given as the first argument of Execute, not the HTTP verb.
  rio.OnBeforeExecuteStream = [&](const std::string& method, const std::string&) {
    seenMethod = method;
  };
  rio.SetURL("http://127.0.0.1:" + std::to_string(server.Port()) + "/soap/IVyDataServer");
  EXPECT_EQ(
      rio.Execute("CheckServer", "urn:VyDataServerIntf-IVyDataServer#CheckServer", "<envelope/>"),
      "<reply/>");
  EXPECT_EQ(seenMethod, "CheckServer");
  const auto requests = server.Requests();
  // ASSERT, because requests[0] below must exist. Exactly one request also rules out a silent
  // retry.
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/soap/IVyDataServer");
  EXPECT_EQ(r.body, "<envelope/>");
  EXPECT_EQ(r.Header("Content-Type"), "text/xml");
  // The action goes out in double quotes although Execute is given it bare.
  EXPECT_EQ(r.Header("SOAPAction"), "\"urn:VyDataServerIntf-IVyDataServer#CheckServer\"");
  EXPECT_EQ(r.Header("Accept"), "*/*");
  EXPECT_EQ(r.Header("User-Agent"), THTTPRIOEnhIndy::AgentString());
}

TEST(HttpRioTest, FaultBodiesComeBackAndOtherFailuresRaise) {
  ScriptedServer server([](const RecordedRequest& r) {
    if (r.path == "/fault") {
      // SOAP over HTTP reports a fault with status 500, so this body must come back for the caller
      // to parse. The 404 and 503 below raise EHTTPError instead.
      return ScriptedReply{500, "<Fault/>"};
    }
    if (r.path == "/busy") {
      return ScriptedReply{503, "busy"};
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
  // The same object is used after a failed call, so an exception must leave it ready for the next
  // URL.
  rio.SetURL(base + "/busy");
  try {
    rio.Execute("X", "a", "<e/>");
    FAIL() << "no exception";
  } catch (const EHTTPError& e) {
    EXPECT_EQ(e.Status(), 503);
    EXPECT_STREQ(e.what(), ("The data server at 127.0.0.1:" + std::to_string(server.Port()) +
                            " is too busy to answer. Try again in a moment.")
                               .c_str());
  }
  // No server: what happened and what to do, then the technical reason.
  rio.SetURL("http://127.0.0.1:1/soap/IVyDataServer");
  try {
    rio.Execute("X", "a", "<e/>");
    FAIL() << "no exception";
  } catch (const EServerConnection& e) {
    const std::string text = e.what();
    // rfind with position 0 can match only at the start, so this is a prefix test. Whatever
    // follows the port number is left open.
    EXPECT_EQ(text.rfind("The data server at 127.0.0.1:1 cannot be reached. Check that it is "
                         "running and the connection settings (File, Connection Properties).\r\n"
                         "\r\nFailed to connect to 127.0.0.1 port 1",
                         0),
              0u)
        << text;
  }
  // The URL names no port, so the message has to fill in 443, the https default.
  rio.SetURL("https://127.0.0.1/soap/IBackup");
  try {
    rio.Execute("X", "a", "<e/>");
    FAIL() << "no exception";
  } catch (const EServerConnection& e) {
    EXPECT_EQ(std::string(e.what()).rfind("The data server at 127.0.0.1:443 cannot", 0), 0u)
        << e.what();
  }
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

  // Same server and URL but no CA file, so the chain cannot be verified.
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
  // The CA is accepted here, which leaves the host name as the only mismatch: the certificate is
  // for other.example, the URL says localhost.
  fooled.SetCAFile(otherHost.CAFile());
  EXPECT_THROW(fooled.Execute("GetBackupResult", "a", "<e/>"), Exception);
}

TEST(HttpRioTest, ProxyGetsTheRequestAndCredentials) {
  ScriptedServer proxy([](const RecordedRequest&) { return ScriptedReply{200, "<proxied/>"}; });
  THTTPRIOEnhIndy rio;
  // The .invalid domain is reserved and never resolves, so an answer proves the request went
  // through the proxy.
  rio.SetURL("http://data.invalid:1024/soap/IVyDataServer");
  rio.SetProxy("http://127.0.0.1:" + std::to_string(proxy.Port()));
  rio.SetProxyCredentials("puser", "ppass");
  EXPECT_EQ(rio.Execute("CheckServer", "a", "<e/>"), "<proxied/>");
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "http://data.invalid:1024/soap/IVyDataServer");
  // User and password joined by a colon, in Base64. The proxy sent no challenge, so they go out
  // with the first request.
  EXPECT_EQ(requests[0].Header("Proxy-Authorization"), "Basic cHVzZXI6cHBhc3M=");
}

}  // namespace
}  // namespace qb
