#include "dataserver/data_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include "dataserver/call_context.h"
#include "dataserver/operations.h"
#include "platform/soap/envelope_reader.h"
#include "platform/soap/envelope_writer.h"
#include "platform/soap/soap_errors.h"
#include "server/contracts/contracts.h"

namespace qb {

const std::string& CallContext::User() {
  if (user_.empty()) {
    user_ = server_.Sessions().UserOf(header_.SessionID);
  }
  return user_;
}

std::string CallContext::DataId() {
  const std::string& user = User();
  if (header_.DataID.empty()) {
    throw EDataServerError("No service is selected");
  }
  std::string id = ServiceStore::CheckDataId(header_.DataID);
  if (!server_.Users().MayOpen(user, id) || !server_.Services().Exists(id)) {
    throw EDataServerError("User " + user + " may not open the service " + id);
  }
  return id;
}

ServiceDatabase& CallContext::Service() {
  if (!service_) {
    service_ = server_.Services().Open(DataId());
  }
  return *service_;
}

DataServer::DataServer(DataServerOptions options)
    : options_(std::move(options)),
      services_(options_.dataDir),
      users_(options_.dataDir),
      sessions_(options_.sessionIdleLimit),
      backups_(services_),
      packages_(options_.dataDir) {
  users_.SetIterations(options_.passwordIterations);
  RegisterOperations();
}

DataServer::~DataServer() {
  Stop();
  backups_.Wait();
}

void DataServer::RegisterOperations() {
  RegisterLogonOperations(operations_);
  RegisterServiceOperations(operations_);
  RegisterSqlOperations(operations_);
  RegisterBackupAndDownloadOperations(operations_);
  RegisterSessionOperations(operations_);
  RegisterBookingOperations(operations_);
}

bool DataServer::Secure() const {
  return !options_.certFile.empty() && !options_.keyFile.empty();
}

SoapAnswer DataServer::Handle(const std::string& interfaceName, const std::string& body) {
  const soap::InterfaceInfo* iface = contracts::FindInterface(interfaceName);
  if (!iface) {
    return {404, soap::WriteFault("No interface named " + interfaceName, "SOAP-ENV:Client")};
  }
  try {
    soap::Request request = soap::ReadRequest(body);
    if (request.Namespace() != iface->ns) {
      return {500, soap::WriteFault("The operation's namespace " + request.Namespace() +
                                        " does not belong to " + iface->name,
                                    "SOAP-ENV:Client")};
    }
    const soap::OperationInfo* op = iface->Find(request.Operation());
    const OperationTable::Handler* handler = op ? operations_.Find(op) : nullptr;
    if (!handler) {
      return {500,
              soap::WriteFault("Unknown operation " + request.Operation() + " of " + iface->name,
                               "SOAP-ENV:Client")};
    }
    CallContext context(*this, request.GetHeader());
    if (op->header != soap::HeaderUse::None && iface->header != soap::HeaderKind::None) {
      context.User();
    }
    return {200, (*handler)(context, request)};
  } catch (const soap::ESOAPError& e) {
    return {500, soap::WriteFault(e.what(), "SOAP-ENV:Client")};
  } catch (const std::exception& e) {
    return {500, soap::WriteFault(e.what())};
  }
}

void DataServer::Start() {
  if (http_) {
    return;
  }
  if (Secure()) {
    auto secure =
        std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!secure->is_valid()) {
      throw EDataServerError("Cannot load the certificate " + options_.certFile + " or key " +
                             options_.keyFile);
    }
    http_ = std::move(secure);
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  int threads = options_.threads;
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_->set_payload_max_length(64 * 1024 * 1024);
  // Slow links and busy machines: give a request time to arrive whole.
  http_->set_read_timeout(30, 0);
  http_->set_write_timeout(30, 0);
  http_->Post(R"(/soap/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
    SoapAnswer answer = Handle(req.matches[1], req.body);
    res.status = answer.status;
    res.set_content(answer.body, "text/xml; charset=utf-8");
  });
  // The library listens with a backlog of 5: a burst of clients overflows
  // it, the kernel drops their handshakes, and on a busy machine such
  // connections were closed unanswered. Once bound, the socket listens again
  // with the system's full backlog.
  socket_t listenSocket = INVALID_SOCKET;
  http_->set_socket_options([&listenSocket](socket_t sock) {
    httplib::default_socket_options(sock);
    listenSocket = sock;
  });
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.bindAddress);
  } else if (http_->bind_to_port(options_.bindAddress, options_.port)) {
    port_ = options_.port;
  } else {
    port_ = -1;
  }
  http_->set_socket_options(httplib::default_socket_options);
  if (port_ > 0 && listenSocket != INVALID_SOCKET) {
    ::listen(listenSocket, SOMAXCONN);
  }
  if (port_ <= 0) {
    http_.reset();
    throw EDataServerError("Cannot listen on " + options_.bindAddress + " port " +
                           std::to_string(options_.port));
  }
  listener_ = std::thread([this] { http_->listen_after_bind(); });
}

void DataServer::Stop() {
  if (http_) {
    http_->stop();
  }
  if (listener_.joinable()) {
    listener_.join();
  }
  http_.reset();
}

}  // namespace qb
