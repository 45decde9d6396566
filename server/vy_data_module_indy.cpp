#include "server/vy_data_module_indy.h"

#include "core/settings_file.h"
#include "server/contracts/vy_data_server.h"
#include "server/proxy_password.h"

namespace qb {

namespace {

const auto& VyData() {
  return contracts::IVyDataServer::Get();
}

uint16_t ReadPort(const char* ident, int defaultValue) {
  const int32_t value = ReadSettingInteger("Server", ident, defaultValue);
  return static_cast<uint16_t>(value);
}

}  // namespace

// A component and the endpoint it is pointed at on each call.
class TVyDataModuleIndy::TRioTransport : public soap::Transport {
 public:
  explicit TRioTransport(const TVyDataModuleIndy& owner) : owner_(owner) {}

  std::string Send(const soap::HttpCall& call) override {
    rio_.SetURL(owner_.EndpointAddress(call.target->name));
    return rio_.Execute(call.operation, call.soapAction, call.body);
  }

  THTTPRIOEnhIndy& Rio() { return rio_; }

 private:
  const TVyDataModuleIndy& owner_;
  THTTPRIOEnhIndy rio_;
};

TVyDataModuleIndy::TVyDataModuleIndy() {
  for (auto& rio : rios_) {
    rio = std::make_unique<TRioTransport>(*this);
  }
  LoadConnectionSettings();
}

TVyDataModuleIndy::~TVyDataModuleIndy() {
  // The session must be closed while the components still exist.
  try {
    DataModuleDestroy();
  } catch (const std::exception&) {
    // Nobody is left to tell at this point.
  }
}

std::string TVyDataModuleIndy::EndpointAddress(const std::string& interfaceName) const {
  const TConnectionSettings c = Connection();
  if (c.SSL) {
    return "https://" + c.HostName + "/soap/" + interfaceName;
  }
  return "http://" + c.HostName + ":" + std::to_string(c.Port) + "/soap/" + interfaceName;
}

std::string TVyDataModuleIndy::ProxyText(const std::string& proxyAddr, uint16_t proxyPort) {
  std::string text = "http://";
  text += proxyAddr;
  if (proxyPort != 80 && proxyPort != 0) {
    text += ':';
    text += std::to_string(proxyPort);
  }
  return text;
}

void TVyDataModuleIndy::LoadConnectionSettings() {
  TConnectionSettings c;
  c.HostName = ReadSettingString("Server", "HostName", "127.0.0.1");
  c.Port = ReadPort("Port", 1024);
  c.SSL = ReadSettingInteger("Server", "SSL", 0) != 0;
  c.ProxyAddr = ReadSettingString("Server", "ProxyAddr", "");
  c.ProxyUserName = ReadSettingString("Server", "ProxyUserName", "");
  c.ProxyPassword = ReadProxyPassword();
  c.ProxyPort = ReadPort("ProxyPort", 8080);
  const int connectTimeout =
      ReadSettingInteger("Server", "ConnectTimeout", THTTPRIOEnhIndy::kDefaultConnectTimeout);
  const int stallTimeout =
      ReadSettingInteger("Server", "StallTimeout", THTTPRIOEnhIndy::kDefaultStallTimeout);
  for (auto& rio : rios_) {
    rio->Rio().SetTimeouts(connectTimeout, stallTimeout);
  }
  if (!c.ProxyAddr.empty()) {
    const std::string proxy = ProxyText(c.ProxyAddr, c.ProxyPort);
    for (auto& rio : rios_) {
      rio->Rio().SetProxy(proxy);
      if (!c.ProxyUserName.empty()) {
        rio->Rio().SetProxyCredentials(c.ProxyUserName, c.ProxyPassword);
      }
    }
  }
  SetConnection(std::move(c));
}

void TVyDataModuleIndy::SetCAFile(const std::string& path) {
  for (auto& rio : rios_) {
    rio->Rio().SetCAFile(path);
  }
}

TServiceProxy TVyDataModuleIndy::Proxy(TRio rio) {
  return TServiceProxy{*rios_[rio], {DataID(), SessionID()}};
}

soap::Transport& TVyDataModuleIndy::VyDataTransport() {
  return *rios_[rioVyData];
}

TServiceProxy TVyDataModuleIndy::GetIVyDataServer() {
  if (SessionID() == 0) {
    throw Exception("No user currently logged in");
  }
  if (DataID().empty()) {
    throw Exception("No Service Selected");
  }
  return Proxy(rioVyData);
}

TServiceProxy TVyDataModuleIndy::GetIBookingServices() {
  return Proxy(rioBookingServices);
}
TServiceProxy TVyDataModuleIndy::GetISessionServices() {
  return Proxy(rioSessionServices);
}
TServiceProxy TVyDataModuleIndy::GetICCMSServices() {
  return Proxy(rioCCMSServices);
}
TServiceProxy TVyDataModuleIndy::GetIDownloader() {
  return Proxy(rioDownloader);
}
TServiceProxy TVyDataModuleIndy::GetIBackup() {
  return Proxy(rioBackup);
}
TServiceProxy TVyDataModuleIndy::GetIReportServices() {
  return Proxy(rioReportServices);
}

void TVyDataModuleIndy::GetServices(TShortStringList& strings) {
  std::lock_guard<std::mutex> lock(DataServerLock);
  for (const std::string& service : Proxy(rioVyData).Call(VyData().GetServices)) {
    strings.Add(service);
  }
}

bool TVyDataModuleIndy::CheckServer() {
  std::lock_guard<std::mutex> lock(DataServerLock);
  return Proxy(rioVyData).Call(VyData().CheckServer);
}

bool TVyDataModuleIndy::DoConnectInet() {
  std::lock_guard<std::mutex> lock(DataServerLock);
  return Proxy(rioVyData).Call(VyData().DoConnectInet);
}

int32_t TVyDataModuleIndy::GetSessionID(const std::string& userName, const std::string& password,
                                        const std::string& versionStr,
                                        const std::string& computerID) {
  std::lock_guard<std::mutex> lock(DataServerLock);
  return Proxy(rioVyData).Call(VyData().GetSessionID, userName, password, versionStr, computerID);
}

std::string TVyDataModuleIndy::GetServerVersion() {
  std::lock_guard<std::mutex> lock(DataServerLock);
  return Proxy(rioVyData).Call(VyData().GetServerVersion);
}

std::string TVyDataModuleIndy::DownloadedServerVersion() {
  std::lock_guard<std::mutex> lock(DataServerLock);
  return Proxy(rioVyData).Call(VyData().DownloadedServerVersion);
}

}  // namespace qb
