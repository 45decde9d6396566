/*
 * Takes SOAP requests from HTTP and routes each to its registered operation. The POST handler
 * collects the body within the size limit, Handle finds the interface and operation and makes a
 * CallContext, and the operation's handler returns the reply; exceptions thrown on the way become
 * faults. The CallContext works out user, data id and database on demand, each step relying on the
 * one before. Start sets up the socket, the handlers and the threads, and Stop takes them down in
 * an order that keeps http_ alive while the listener thread uses it.
 */
#include "dataserver/data_server.h"

#include "dataserver/call_context.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/listening_socket.h"
#include "dataserver/operations.h"
#include "dataserver/soap_http_server.h"
#include "platform/soap/envelope_reader.h"
#include "platform/soap/envelope_writer.h"
#include "platform/soap/soap_errors.h"
#include "server/contracts/contracts.h"

namespace qb {

const std::string& CallContext::User() {
  // Empty means not looked up yet; the session table is asked once and the name kept for the rest
  // of the call.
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
  // A service that does not exist gets the same message as one the user may not open, so the fault
  // does not tell which of the two it was.
  if (!server_.Users().MayOpen(user, id) || !server_.Services().Exists(id)) {
    throw EDataServerError("User " + user + " may not open the service " + id);
  }
  return id;
}

ServiceDatabase& CallContext::Service() {
  if (!service_) {
    // DataId() makes the access check before the database is opened. Since service_ is kept, check
    // and refresh run once per call, however often a handler asks.
    service_ = server_.Services().Open(DataId());
    RefreshCurrentRowsDaily(service_->Db());
  }
  return *service_;
}

DataServer::DataServer(DataServerOptions options)
    : options_(std::move(options)),
      services_(options_.dataDir),
      users_(options_.dataDir),
      sessions_(options_.sessionIdleLimit),
      runs_(options_.sessionIdleLimit),
      backups_(services_),
      packages_(options_.dataDir),
      invoiceSender_(services_, options_.invoiceSendInterval) {
  users_.SetIterations(options_.passwordIterations);
  RegisterOperations();
}

DataServer::~DataServer() {
  // The HTTP front goes first, because calls can reach backups_ until it is down.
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
  RegisterFamilyOperations(operations_);
  RegisterChildNoteOperations(operations_);
  RegisterChildOperations(operations_);
  RegisterActivityOperations(operations_);
  RegisterWaitingListOperations(operations_);
  RegisterExtraChargeOperations(operations_);
  RegisterSessionTypeOperations(operations_);
  RegisterAttendanceListOperations(operations_);
  RegisterFeeScheduleOperations(operations_);
  RegisterCCBOperations(operations_);
  RegisterCustomerFieldOperations(operations_);
  RegisterBillingOperations(operations_);
  RegisterInvoiceReportOperations(operations_);
  RegisterContactOperations(operations_);
  RegisterPaymentOperations(operations_);
  RegisterAccountOperations(operations_);
  RegisterInvoiceSendingOperations(operations_);
  RegisterCCMSOperations(operations_);
  RegisterServiceDetailsOperations(operations_);
  RegisterVacancyOperations(operations_);
  RegisterReportOperations(operations_);
  RegisterPaymentReportOperations(operations_);
  RegisterStaffOperations(operations_);
  RegisterISCaseOperations(operations_);
  RegisterCCMSPaymentOperations(operations_);
  RegisterEmailOperations(operations_);
}

bool DataServer::Secure() const {
  return !options_.certFile.empty() && !options_.keyFile.empty();
}

// An unknown interface is answered 404; faults after that go out with status 500, as SOAP 1.1 over
// HTTP prescribes.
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
    // An operation that is in the contract but has no registered handler ends in the same fault as
    // an unknown name.
    const OperationTable::Handler* handler = op ? operations_.Find(op) : nullptr;
    if (!handler) {
      return {500,
              soap::WriteFault("Unknown operation " + request.Operation() + " of " + iface->name,
                               "SOAP-ENV:Client")};
    }
    if (options_.beforeCall) {
      options_.beforeCall(request);
    }
    CallContext context(*this, request.GetHeader());
    // Looks up the session before the handler runs, even if that handler never asks for the user.
    // It is skipped when either the operation or its whole interface uses no header.
    if (op->header != soap::HeaderUse::None && iface->header != soap::HeaderKind::None) {
      context.User();
    }
    std::string reply = (*handler)(context, request);
    if (options_.afterCall) {
      options_.afterCall(request);
    }
    return {200, std::move(reply)};
  } catch (const soap::ESOAPError& e) {
    // These are marked as the client's fault; other exceptions get the default fault code of
    // WriteFault.
    return {500, soap::WriteFault(e.what(), "SOAP-ENV:Client")};
  } catch (const std::exception& e) {
    return {500, soap::WriteFault(e.what())};
  }
}

void DataServer::Start() {
  if (http_) {
    return;
  }
  std::unique_ptr<TlsServerContext> tls;
  // The certificate is loaded before the port is opened, so if that throws there is no listening
  // socket to give back.
  if (Secure()) {
    tls = std::make_unique<TlsServerContext>(options_.certFile, options_.keyFile);
  }
  const ListeningSocket listening = OpenListeningSocket(options_.bindAddress, options_.port);
  port_ = listening.port;
  http_ = std::make_unique<SoapHttpServer>(listening.fd, options_.connections, std::move(tls));
  const size_t maxBody = options_.connections.maxBodyBytes;
  // A client that announces a body over the limit is refused before it
  // sends it.
  http_->set_expect_100_continue_handler(
      [maxBody](const httplib::Request& req, httplib::Response& res) {
        // A request without the header reads as 0 and passes; its body is still measured as it
        // arrives in the POST handler.
        if (req.get_header_value<uint64_t>("Content-Length") <= maxBody) {
          return 100;
        }
        // The refused body may still arrive, and on a kept connection it would be taken for the
        // next request.
        SoapHttpServer::CloseAfterThisRequest();
        res.status = 413;
        return 413;
      });
  http_->Post(
      R"(/soap/([A-Za-z]+))", [this, maxBody](const httplib::Request& req, httplib::Response& res,
                                              const httplib::ContentReader& read) {
        std::string body;
        // The announced length is only the client's word, so it may not reserve more than the
        // limit.
        body.reserve(std::min<uint64_t>(req.get_header_value<uint64_t>("Content-Length"), maxBody));
        bool tooLarge = false;
        const bool whole = read([&](const char* data, size_t length) {
          // The subtraction cannot wrap, as body never grows past maxBody. With a limit of 100 and
          // 90 bytes stored, a block of 10 fits and one of 11 is too large.
          tooLarge = length > maxBody - body.size();
          if (!tooLarge) {
            body.append(data, length);
          }
          return !tooLarge;
        });
        if (!whole) {
          // Part of the body may be unread, so no further request can be picked out of this
          // connection.
          SoapHttpServer::CloseAfterThisRequest();
          res.status = tooLarge ? 413 : 400;
          res.set_content(tooLarge ? "The request is larger than the server accepts"
                                   : "The request did not arrive whole",
                          "text/plain");
          return;
        }
        // On the thread for overdue connections the operation is not run, so a slow call cannot
        // hold up the others waiting there.
        if (ConnectionPool::TurningAway()) {
          res.status = 503;
          res.set_header("Retry-After", "1");
          res.set_content("The data server is busy", "text/plain");
          return;
        }
        SoapAnswer answer = Handle(req.matches[1], body);
        res.status = answer.status;
        res.set_content(answer.body, "text/xml; charset=utf-8");
      });
  // Started only after the handlers above are in place, since requests can arrive from here on.
  listener_ = std::thread([this] { http_->Serve(); });
  invoiceSender_.Start();
}

void DataServer::Stop() {
  invoiceSender_.Stop();
  if (http_) {
    // StopListening makes Serve() return, the join waits for that, and only then may http_ be
    // destroyed. The two checks let the destructor pass through here after an earlier Stop or
    // without a Start.
    http_->StopListening();
  }
  if (listener_.joinable()) {
    listener_.join();
  }
  http_.reset();
}

}  // namespace qb
