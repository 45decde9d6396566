/*
 * Answers a gateway's SOAP calls from a test's handler and records them. The constructor starts
 * the scripted server, writes its port to the temporary settings and only then creates the
 * gateway. The call list and the handler are shared with the responder, so both are accessed under
 * one mutex.
 */
#include "gateway_fixture.h"

#include "core/settings_file.h"
#include "dataserver/payload.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"

namespace qb::test {

GatewayFixture::GatewayFixture(Handler handler)
    : configHome_("XDG_CONFIG_HOME", configDir_.path().toUtf8()), handler_(std::move(handler)) {
  server_ = std::make_unique<ScriptedServer>([this](const RecordedRequest& r) {
    try {
      const soap::Request request = soap::ReadRequest(r.body);
      SoapCall call{r.path, r.Header("SOAPAction"), request.Operation(), request.GetHeader(),
                    r.body};
      // The handler is copied under the lock but run outside it, so it may itself use Calls or
      // SetHandler without a deadlock.
      Handler handler;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
        handler = handler_;
      }
      return ScriptedReply{200, handler(call, request)};
    } catch (const std::exception& e) {
      // An exception from the handler becomes a SOAP fault, which lets a test script a refusal by
      // throwing.
      return ScriptedReply{500, soap::WriteFault(e.what())};
    }
  });
  WriteSettingString("Server", "Port", std::to_string(server_->Port()), "1024");
  gateway_ = std::make_unique<TVyDataModuleIndy>();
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

std::string NamePayload(const std::string& text) {
  RecordsetBuilder builder;
  builder.AddField(FieldDef{"Name", DataType::VarWChar, 50});
  builder.AddRow({Variant(text)});
  return CompressedPayload(SaveRecordsetXml(*builder.Finish()));
}

}  // namespace qb::test
