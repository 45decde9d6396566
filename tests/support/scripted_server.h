#pragma once
// A loopback HTTP(S) server for tests: each request is recorded and answered
// by the test's handler. Runs on its own thread on a free port.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace qb::test {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string Header(const std::string& name) const;
};

struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/xml; charset=utf-8";
};

class ScriptedServer {
 public:
  using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

  // Plain HTTP, or HTTPS with the given PEM certificate and key files.
  explicit ScriptedServer(Handler handler, const std::string& certFile = {},
                          const std::string& keyFile = {});
  ~ScriptedServer();

  int Port() const { return port_; }
  std::vector<RecordedRequest> Requests() const;

 private:
  void MarkListening();

  Handler handler_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::condition_variable listeningChanged_;
  bool listening_ = false;
};

}  // namespace qb::test
