#pragma once
// The data server stand-in: the seven SOAP interfaces at /soap/<Interface>
// over HTTP, or HTTPS with a certificate and key, on top of the service
// store, users, sessions, backups and the client package downloads.
// Embeddable: tests start it on port 0 and ask which port it got.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/scrambler.h"
#include "dataserver/backup_runner.h"
#include "dataserver/billing_runs.h"
#include "dataserver/connection_limits.h"
#include "dataserver/invoice_sender.h"
#include "dataserver/operation_table.h"
#include "dataserver/package_store.h"
#include "dataserver/service_store.h"
#include "dataserver/session_table.h"
#include "dataserver/user_store.h"

namespace qb::soap {
class Request;
}

namespace qb {

class SoapHttpServer;

// The version this server reports; the client opens its newer features
// from "6.6.0.0" on.
inline constexpr const char* kDataServerVersion = "6.6.0.0";

struct DataServerOptions {
  std::string dataDir;
  std::string bindAddress = "127.0.0.1";
  int port = 1024;       // 0: any free port
  std::string certFile;  // both set: HTTPS
  std::string keyFile;
  ScramblerKey scramblerKey = DefaultScramblerKey();
  // A session without calls for this long ends (and frees its user, so that
  // a client that died does not keep its user out for long).
  std::chrono::seconds sessionIdleLimit = std::chrono::minutes(60);
  int passwordIterations = 120000;
  ConnectionLimits connections;
  // How often the server e-mails the invoices queued for sending; zero
  // sends only when InvoiceSending().RunPass() is called.
  std::chrono::milliseconds invoiceSendInterval = std::chrono::seconds(5);
  // Tests only: runs in the serving thread before each operation, so a test
  // can hold chosen calls until it releases them.
  std::function<void(const soap::Request&)> beforeCall;
  // Tests only: runs after each operation has stored its effect and before
  // its reply leaves; a throw turns the reply into a fault, as a reply lost
  // on the way back looks to the client.
  std::function<void(const soap::Request&)> afterCall;
};

struct SoapAnswer {
  int status = 200;
  std::string body;
};

class DataServer {
 public:
  explicit DataServer(DataServerOptions options);
  ~DataServer();
  DataServer(const DataServer&) = delete;
  DataServer& operator=(const DataServer&) = delete;

  // Binds and serves in a thread of its own; throws when the address cannot
  // be bound (a port in use among the reasons) or the certificate cannot be
  // loaded.
  void Start();
  void Stop();
  int Port() const { return port_; }
  bool Secure() const;

  // One SOAP request to an interface, as the HTTP front hands it over.
  SoapAnswer Handle(const std::string& interfaceName, const std::string& body);

  const DataServerOptions& Options() const { return options_; }
  ServiceStore& Services() { return services_; }
  UserStore& Users() { return users_; }
  SessionTable& Sessions() { return sessions_; }
  InvoicingRuns& Runs() { return runs_; }
  BackupRunner& Backups() { return backups_; }
  PackageStore& Packages() { return packages_; }
  InvoiceSender& InvoiceSending() { return invoiceSender_; }

  // Whether the server can reach the internet (DoConnectInet); tests turn
  // it off.
  bool InternetReachable() const { return internetReachable_; }
  void SetInternetReachable(bool reachable) { internetReachable_ = reachable; }

 private:
  void RegisterOperations();

  DataServerOptions options_;
  ServiceStore services_;
  UserStore users_;
  SessionTable sessions_;
  InvoicingRuns runs_;
  BackupRunner backups_;
  PackageStore packages_;
  InvoiceSender invoiceSender_;
  OperationTable operations_;
  std::unique_ptr<SoapHttpServer> http_;
  std::thread listener_;
  int port_ = 0;
  std::atomic<bool> internetReachable_{true};
};

}  // namespace qb
