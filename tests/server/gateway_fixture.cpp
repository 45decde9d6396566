#include "gateway_fixture.h"

#include <zlib.h>

#include <QByteArray>

#include "core/settings_file.h"

namespace qb::test {

GatewayFixture::GatewayFixture(Handler handler) : handler_(std::move(handler)) {
  oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", configDir_.path().toUtf8());
  server_ = std::make_unique<ScriptedServer>([this](const RecordedRequest& r) {
    try {
      const soap::Request request = soap::ReadRequest(r.body);
      SoapCall call{r.path, r.Header("SOAPAction"), request.Operation(), request.GetHeader(),
                    r.body};
      Handler handler;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        handler = handler_;
      }
      return ScriptedReply{200, handler(call, request)};
    } catch (const std::exception& e) {
      return ScriptedReply{500, soap::WriteFault(e.what())};
    }
  });
  WriteSettingString("Server", "Port", std::to_string(server_->Port()), "1024");
  gateway_ = std::make_unique<TVyDataModuleIndy>();
}

GatewayFixture::~GatewayFixture() {
  gateway_.reset();
  server_.reset();
  if (oldConfigHome_.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfigHome_);
  }
}

std::vector<SoapCall> GatewayFixture::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void GatewayFixture::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

void GatewayFixture::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

void GatewayFixture::LogOn(int32_t sessionID, const std::string& dataID) {
  gateway_->SetSessionID(sessionID);
  gateway_->SelectService(dataID);
}

std::string GatewayFixture::SettingsFile() const {
  return SettingsFileName();
}

std::string PackPayload(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return QByteArray(out.data(), static_cast<qsizetype>(out.size())).toBase64().toStdString();
}

}  // namespace qb::test
