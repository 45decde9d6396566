// Whole requests through the server's front: the first byte picks the
// interface, the rest is the HTTP body. "@SID@" in the body stands for a
// live session of a user of the one service, so that the fuzzer reaches the
// SQL operations as well as the session checks.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "dataserver/data_server.h"

namespace {

const char* const kInterfaces[] = {"IVyDataServer",    "ICCMSServices",   "ISessionServices",
                                   "IBookingServices", "IReportServices", "IBackup",
                                   "IDownloader"};

qb::DataServer* server = nullptr;
std::string sessionId;
std::string folder;

void RemoveFolder() {
  delete server;
  server = nullptr;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/qb-dataserver-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) {
    abort();
  }
  folder = dir;
  atexit(RemoveFolder);
  qb::DataServerOptions options;
  options.dataDir = dir;
  options.passwordIterations = 1;
  server = new qb::DataServer(options);
  server->Services().CreateService("FUZZA", "Fuzz");
  server->Users().SetPassword("fuzz", "fuzz");
  server->Users().SetServices("fuzz", {"FUZZA"});
  sessionId = std::to_string(server->Sessions().Open("fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t at = body.find("@SID@"); at != std::string::npos; at = body.find("@SID@", at)) {
    body.replace(at, 5, sessionId);
  }
  const char* iface = kInterfaces[data[0] % 7];
  qb::SoapAnswer answer = server->Handle(iface, body);
  if (answer.body.empty()) {
    abort();
  }
  return 0;
}
