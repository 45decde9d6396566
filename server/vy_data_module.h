#pragma once
// The data gateway: the one object through which the program reaches the data
// server. It keeps the session, the selected service, the connection
// settings and the current customer and child; it serialises calls per
// interface and offers one typed operation per server operation used.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/short_string_list.h"
#include "platform/ado/recordset.h"
#include "platform/soap/soap_header.h"
#include "platform/soap/transport.h"

namespace qb {

// One interface for one call: where requests go and the header values.
struct TServiceProxy {
  soap::Transport& transport;
  soap::HeaderValues header;

  template <class Op, class... A>
  decltype(auto) Call(const Op& op, A&&... args) const {
    return op.Call(transport, header, std::forward<A>(args)...);
  }
};

class TVyDataModule {
 public:
  TVyDataModule();
  TVyDataModule(const TVyDataModule&) = delete;
  TVyDataModule& operator=(const TVyDataModule&) = delete;
  // The concrete gateway runs DataModuleDestroy on destruction when the
  // owner has not (a failure then is lost).
  virtual ~TVyDataModule();

  // Connection settings, session and service. Worker threads read them
  // while the user interface may change them, hence the accessors.
  std::string DataID() const;
  std::string UserName() const;
  void SetUserName(std::string value);
  int32_t SessionID() const { return sessionID_.load(); }
  void SetSessionID(int32_t value) { sessionID_.store(value); }
  std::string ComputerID() const;
  void SetComputerID(std::string value);

  struct TConnectionSettings {
    std::string HostName = "127.0.0.1";
    uint16_t Port = 1024;
    bool SSL = false;
    std::string ProxyAddr;
    std::string ProxyUserName;
    std::string ProxyPassword;
    uint16_t ProxyPort = 8080;
  };
  TConnectionSettings Connection() const;

  // The customer page and the bookings page keep these up to date.
  std::atomic<int32_t> CurrParent{0};
  std::atomic<int32_t> CurrChild{0};

  std::mutex DataServerLock;
  std::mutex BookingLock;
  std::mutex SessionLock;
  std::mutex ReportLock;
  // The CCMS interface is used by two windows' threads at once; its
  // component must not serve two calls together.
  std::mutex CCMSLock;

  // Stores the current customer and child of the service and closes the
  // session. At shut-down; it lets a failure propagate, and runs only once.
  void DataModuleDestroy();

  // Switches the selected service; no server call.
  void SelectService(const std::string& newDataID);

  // Runs a SELECT; the recordset is open and read-only for the caller.
  std::unique_ptr<Recordset> GetRecordset(const std::string& sql);

  // Bytes per millisecond over the timed calls; 0 before any.
  float TransferRate() const;
  void AddTransfer(int32_t bytes, uint32_t millisecs);

  // Version-dependent operations.
  std::unique_ptr<Recordset> GetReceiptWklyChgs(int32_t parentID, int32_t recptFromLT,
                                                int32_t recptFromWeek, int32_t recptUpToLT,
                                                int32_t recptUpToWeek);
  std::unique_ptr<TShortStringList> GetChildBooleanOptionNames();

  void CloseSessionID();

  // The transport (one proxy per interface; each call builds the endpoint).
  virtual TServiceProxy GetIVyDataServer() = 0;
  virtual TServiceProxy GetIBookingServices() = 0;
  virtual TServiceProxy GetISessionServices() = 0;
  virtual TServiceProxy GetICCMSServices() = 0;
  virtual TServiceProxy GetIDownloader() = 0;
  virtual TServiceProxy GetIBackup() = 0;
  virtual TServiceProxy GetIReportServices() = 0;
  virtual int GetEdition() const = 0;
  virtual void LoadConnectionSettings() = 0;
  virtual void GetServices(TShortStringList& strings) = 0;
  virtual bool CheckServer() = 0;
  virtual bool DoConnectInet() = 0;
  virtual int32_t GetSessionID(const std::string& userName, const std::string& password,
                               const std::string& versionStr, const std::string& computerID) = 0;
  virtual std::string GetServerVersion() = 0;
  virtual std::string DownloadedServerVersion() = 0;

 protected:
  void SetConnection(TConnectionSettings settings);
  // The IVyDataServer transport without the session and service checks.
  virtual soap::Transport& VyDataTransport() = 0;
  // Milliseconds of a steady clock, for the transfer statistics.
  static uint32_t Milliseconds();

 private:
  void StoreCurrentCustomer(const std::string& dataID);

  mutable std::mutex fieldsLock_;
  std::string dataID_;
  std::string userName_;
  std::string computerID_;
  TConnectionSettings connection_;
  std::atomic<int32_t> sessionID_{0};
  std::atomic<int32_t> bytesReceived_{0};
  std::atomic<uint32_t> transferMillisecs_{0};
  bool destroyed_ = false;
};

}  // namespace qb
