#include "server/http_rio.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <memory>
#include <mutex>

#include "core/message_table.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// The server's chain is verified to a depth of two certificates.
CURLcode LimitVerifyDepth(CURL*, void* sslContext, void*) {
  SSL_CTX_set_verify_depth(static_cast<SSL_CTX*>(sslContext), 2);
  return CURLE_OK;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void Add(const std::string& header) { list = curl_slist_append(list, header.c_str()); }
};

struct UrlParts {
  CURLU* url = curl_url();
  ~UrlParts() { curl_url_cleanup(url); }
  std::string Part(CURLUPart part, unsigned flags) const {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK) {
      return {};
    }
    std::string copy = text;
    curl_free(text);
    return copy;
  }
};

// Own texts: the connection failures and their caption.
constexpr int kCannotReachText = 65100;
constexpr int kNoAnswerText = 65101;
constexpr int kConnectionCaption = 65102;
constexpr int kBusyText = 65103;

}  // namespace

std::string ConnectionCaption() {
  return LoadStr(kConnectionCaption);
}

THTTPRIOEnhIndy::THTTPRIOEnhIndy() {
  GlobalInit();
  curl_ = curl_easy_init();
  if (curl_ == nullptr) {
    throw Exception("Cannot create the HTTP client");
  }
}

THTTPRIOEnhIndy::~THTTPRIOEnhIndy() {
  curl_easy_cleanup(curl_);
}

const char* THTTPRIOEnhIndy::AgentString() {
  return "Quillaby SOAP client 1.0";
}

void THTTPRIOEnhIndy::SetTimeouts(int connectSeconds, int stallSeconds) {
  connectTimeout_ = connectSeconds >= 1 ? connectSeconds : kDefaultConnectTimeout;
  stallTimeout_ = stallSeconds >= 1 ? stallSeconds : kDefaultStallTimeout;
}

std::string THTTPRIOEnhIndy::ServerAddress() const {
  UrlParts parts;
  if (curl_url_set(parts.url, CURLUPART_URL, url_.c_str(), 0) != CURLUE_OK) {
    return url_;
  }
  return parts.Part(CURLUPART_HOST, 0) + ":" + parts.Part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

std::string THTTPRIOEnhIndy::FailureText(int curlCode, const std::string& reason) const {
  if (curlCode == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t connectedAfter = 0;
    curl_easy_getinfo(curl_, CURLINFO_CONNECT_TIME_T, &connectedAfter);
    return Format(LoadStr(kNoAnswerText), ServerAddress(),
                  connectedAfter == 0 ? connectTimeout_ : stallTimeout_, reason);
  }
  return Format(LoadStr(kCannotReachText), ServerAddress(), reason);
}

void THTTPRIOEnhIndy::SetProxyCredentials(std::string userName, std::string password) {
  proxyUserName_ = std::move(userName);
  proxyPassword_ = std::move(password);
}

std::string THTTPRIOEnhIndy::Execute(const std::string& methodName, const std::string& soapAction,
                                     const std::string& request) {
  if (OnBeforeExecuteStream) {
    OnBeforeExecuteStream(methodName, request);
  }
  curl_easy_reset(curl_);
  std::string body;
  char errorText[CURL_ERROR_SIZE] = {};
  HeaderList headers;
  headers.Add("Content-Type: text/xml");
  headers.Add("SOAPAction: \"" + soapAction + "\"");
  headers.Add("Accept: */*");
  headers.Add("Expect:");

  curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl_, CURLOPT_POST, 1L);
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.data());
  curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
  curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(curl_, CURLOPT_USERAGENT, AgentString());
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
  // Less than a byte a second for the whole stall time: the server hangs.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTimeout_));
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, LimitVerifyDepth);
  if (!caFile_.empty()) {
    curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.c_str());
  }
  if (!proxy_.empty()) {
    curl_easy_setopt(curl_, CURLOPT_PROXY, proxy_.c_str());
    if (!proxyUserName_.empty()) {
      curl_easy_setopt(curl_, CURLOPT_PROXYUSERNAME, proxyUserName_.c_str());
      curl_easy_setopt(curl_, CURLOPT_PROXYPASSWORD, proxyPassword_.c_str());
    }
  }

  const CURLcode code = curl_easy_perform(curl_);
  if (code != CURLE_OK) {
    throw EServerConnection(
        FailureText(code, errorText[0] != 0 ? std::string(errorText) : curl_easy_strerror(code)));
  }
  long status = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  if (status == 200 || (status == 500 && !body.empty())) {
    return body;
  }
  if (status == 503) {
    throw EHTTPError(503, Format(LoadStr(kBusyText), ServerAddress()));
  }
  throw EHTTPError(static_cast<int>(status), "HTTP error " + std::to_string(status));
}

}  // namespace qb
