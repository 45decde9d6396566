#include "server/http_rio.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <mutex>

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

}  // namespace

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
    throw Exception(errorText[0] != 0 ? std::string(errorText) : curl_easy_strerror(code));
  }
  long status = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  if (status == 200 || (status == 500 && !body.empty())) {
    return body;
  }
  throw EHTTPError(static_cast<int>(status), "HTTP error " + std::to_string(status));
}

}  // namespace qb
