#pragma once
// The gateway over HTTP(S): one SOAP component per interface, the endpoint
// built from the connection settings on every call.

#include <array>
#include <memory>

#include "server/http_rio.h"
#include "server/vy_data_module.h"

namespace qb {

class TVyDataModuleIndy : public TVyDataModule {
 public:
  // Reads the connection settings; no server call.
  TVyDataModuleIndy();
  ~TVyDataModuleIndy() override;

  TServiceProxy GetIVyDataServer() override;
  TServiceProxy GetIBookingServices() override;
  TServiceProxy GetISessionServices() override;
  TServiceProxy GetICCMSServices() override;
  TServiceProxy GetIDownloader() override;
  TServiceProxy GetIBackup() override;
  TServiceProxy GetIReportServices() override;
  int GetEdition() const override { return 2; }
  void LoadConnectionSettings() override;
  void GetServices(TShortStringList& strings) override;
  bool CheckServer() override;
  bool DoConnectInet() override;
  int32_t GetSessionID(const std::string& userName, const std::string& password,
                       const std::string& versionStr, const std::string& computerID) override;
  std::string GetServerVersion() override;
  std::string DownloadedServerVersion() override;

  // "https://host/soap/<name>" or "http://host:port/soap/<name>".
  std::string EndpointAddress(const std::string& interfaceName) const;
  // "http://addr[:port]", the port left out when it is 80 or 0.
  static std::string ProxyText(const std::string& proxyAddr, uint16_t proxyPort);

  // Extra trusted roots for HTTPS (tests use their own authority).
  void SetCAFile(const std::string& path);

 protected:
  soap::Transport& VyDataTransport() override;

 private:
  class TRioTransport;
  enum TRio {
    rioVyData,
    rioBookingServices,
    rioSessionServices,
    rioCCMSServices,
    rioDownloader,
    rioBackup,
    rioReportServices,
    kRioCount
  };
  TServiceProxy Proxy(TRio rio);

  std::array<std::unique_ptr<TRioTransport>, kRioCount> rios_;
};

}  // namespace qb
