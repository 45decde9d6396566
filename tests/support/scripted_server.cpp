#include "support/scripted_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <QString>

#include <stdexcept>

namespace qb::test {

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) ==
        0) {
      return value;
    }
  }
  return {};
}

ScriptedServer::ScriptedServer(Handler handler, const std::string& certFile,
                               const std::string& keyFile)
    : handler_(std::move(handler)) {
  if (certFile.empty()) {
    server_ = std::make_unique<httplib::Server>();
  } else {
    server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
  }
  if (!server_->is_valid()) {
    throw std::runtime_error("scripted server: invalid certificate or key");
  }
  auto respond = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest recorded{req.method, req.path, req.body, {}};
    for (const auto& [key, value] : req.headers) {
      recorded.headers.emplace_back(key, value);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(recorded);
    }
    ScriptedReply reply = handler_(recorded);
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
  };
  server_->Post(".*", respond);
  server_->Get(".*", respond);
  // The library listens with a backlog of 5, too few for a burst of
  // clients on a busy machine: once bound, listen again with the system's.
  socket_t listenSocket = INVALID_SOCKET;
  server_->set_socket_options([&listenSocket](socket_t sock) {
    httplib::default_socket_options(sock);
    listenSocket = sock;
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  server_->set_socket_options(httplib::default_socket_options);
  if (port_ > 0 && listenSocket != INVALID_SOCKET) {
    ::listen(listenSocket, SOMAXCONN);
  }
  // The library's stop() does nothing until its loop runs, so a server
  // destroyed before its thread got that far would never stop: the loop
  // announces itself when it makes its task queue, and the destructor waits
  // for that (or for the thread's end) before stopping it.
  server_->new_task_queue = [this] {
    MarkListening();
    return new httplib::ThreadPool(CPPHTTPLIB_THREAD_POOL_COUNT);
  };
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    MarkListening();
  });
  // The socket already listens: early connections wait in its backlog.
}

ScriptedServer::~ScriptedServer() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    listeningChanged_.wait(lock, [this] { return listening_; });
  }
  server_->stop();
  thread_.join();
}

void ScriptedServer::MarkListening() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    listening_ = true;
  }
  listeningChanged_.notify_all();
}

std::vector<RecordedRequest> ScriptedServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

}  // namespace qb::test
