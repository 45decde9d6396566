#pragma once
// The SOAP-over-HTTP component of one service interface: it POSTs a request
// envelope to the endpoint set before each call and gives back the reply
// body. One libcurl handle per component; a component serves one call at a
// time (the gateway's locks see to that).

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/exception.h"

typedef void CURL;

namespace qb {

// The data server could not be reached or did not answer in time. The text
// says what happened and what to do, then gives the technical reason; it is
// shown under ConnectionCaption() wherever it surfaces.
class EServerConnection : public Exception {
 public:
  using Exception::Exception;
};

std::string ConnectionCaption();

// An HTTP status other than success that carried no SOAP fault.
class EHTTPError : public Exception {
 public:
  EHTTPError(int status, std::string message) : Exception(std::move(message)), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

class THTTPRIOEnhIndy {
 public:
  THTTPRIOEnhIndy();
  ~THTTPRIOEnhIndy();
  THTTPRIOEnhIndy(const THTTPRIOEnhIndy&) = delete;
  THTTPRIOEnhIndy& operator=(const THTTPRIOEnhIndy&) = delete;

  // Raised with the operation name and the request just before it is sent.
  std::function<void(const std::string& methodName, const std::string& request)>
      OnBeforeExecuteStream;

  void SetURL(std::string url) { url_ = std::move(url); }
  const std::string& URL() const { return url_; }
  // "http://host[:port]"; empty for a direct connection.
  void SetProxy(std::string proxy) { proxy_ = std::move(proxy); }
  const std::string& Proxy() const { return proxy_; }
  void SetProxyCredentials(std::string userName, std::string password);
  // Extra trusted root certificates (PEM file) besides the system's.
  void SetCAFile(std::string path) { caFile_ = std::move(path); }
  // Whole seconds a call may take to connect, and may wait for the next
  // byte of its reply (a server that hangs); a value below 1 keeps the
  // default.
  void SetTimeouts(int connectSeconds, int stallSeconds);
  static constexpr int kDefaultConnectTimeout = 15;
  static constexpr int kDefaultStallTimeout = 120;

  // Sends the envelope with the quoted SOAPAction and returns the reply
  // body. A reply with status 500 is a SOAP fault and is returned for the
  // envelope reader to raise; other failures raise here: EServerConnection
  // when no reply came, EHTTPError for another status.
  std::string Execute(const std::string& methodName, const std::string& soapAction,
                      const std::string& request);

  static const char* AgentString();

 private:
  // "host:port" of the endpoint, for the messages.
  std::string ServerAddress() const;
  std::string FailureText(int curlCode, const std::string& reason) const;

  CURL* curl_;
  std::string url_;
  std::string proxy_;
  std::string proxyUserName_;
  std::string proxyPassword_;
  std::string caFile_;
  int connectTimeout_ = kDefaultConnectTimeout;
  int stallTimeout_ = kDefaultStallTimeout;
};

}  // namespace qb
