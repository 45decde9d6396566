#include "shell/mail/smtp_settings.h"

#include "core/scrambler.h"
#include "core/text_helpers.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "shell/options/service_options.h"

namespace qb {

namespace {

constexpr int kOptionText = 50;

TRecordsetSource& SourceSlot() {
  static TRecordsetSource source;
  return source;
}

// A whole number in the form the port option is typed; -1 when it is none.
int32_t WholeNumber(const std::string& text) {
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return -1;
  }
}

}  // namespace

void SetServiceOptionSource(TRecordsetSource source) {
  SourceSlot() = std::move(source);
}

const TRecordsetSource& ServiceOptionSource() {
  return SourceSlot();
}

bool IsSMTPEnabled(const TRecordsetSource& options) {
  return GetServiceBooleanOption(options, "UseSMTP");
}

bool IsSMTPSendFromServer(const TRecordsetSource& options) {
  return GetServiceBooleanOption(options, "SMTPSendFromServer");
}

void LoadSMTPSettings(const TRecordsetSource& options, TSMTPSettings& settings) {
  const auto flags = GetTrueServiceBooleanOptions(options);
  const auto values = GetServiceStringOptions(options);
  auto value = [&values](const char* name) { return values->GetValue(name); };
  auto flag = [&flags](const char* name) { return flags->IndexOf(name) >= 0; };
  settings.SMTPHost = CutToChars(value("SMTPHost"), kOptionText);
  settings.SMTPUsername = CutToChars(value("SMTPUsername"), kOptionText);
  settings.SMTPSenderName = CutToChars(value("SMTPSenderName"), kOptionText);
  settings.SMTPSenderAddress = CutToChars(value("SMTPSenderAddress"), kOptionText);
  const std::string port = value("SMTPPort");
  const int32_t portNumber = port.empty() ? -1 : WholeNumber(port);
  settings.SMTPPort = portNumber < 0 ? 25 : portNumber;
  settings.SMTPPassword = CutToChars(UnscrambleText(value("SMTPPassword")), kOptionText);
  settings.SMTPAuthLogin = flag("SMTPAuthLogin");
  settings.SMTPUseSSL = flag("SMTPUseSSL");
  settings.SMTPSendBCC = flag("SMTPSendBCC");
  settings.SMTPUseTLS = flag("SMTPUseTLS");
  settings.SMTPSendFromServer = flag("SMTPSendFromServer");
  const std::string maxSend = value("MaxSendPerSMTPSession");
  if (!maxSend.empty()) {
    settings.MaxSendPerSMTPSession = StrToInt(maxSend);
  }
}

}  // namespace qb
