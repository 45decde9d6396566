#pragma once
// The service-wide SMTP settings, read from the service option tables.

#include <cstdint>
#include <string>

#include "shell/controls/recordset_source.h"

namespace qb {

struct TSMTPSettings {
  std::string SMTPHost;
  int32_t SMTPPort = 0;
  bool SMTPAuthLogin = false;
  bool SMTPUseSSL = false;
  std::string SMTPUsername;
  std::string SMTPPassword;  // clear text in memory only; never logged or shown
  std::string SMTPSenderName;
  std::string SMTPSenderAddress;
  bool SMTPSendBCC = false;
  bool SMTPUseTLS = false;
  bool SMTPSendFromServer = false;
  int32_t MaxSendPerSMTPSession = 0;
};

// The option reads run their queries through this source (the gateway's
// GetRecordset in the program: GatewayRecordsetSource of the service
// options). SetServiceOptionSource installs the one the senders use when
// they are given none.
void SetServiceOptionSource(TRecordsetSource source);
const TRecordsetSource& ServiceOptionSource();

bool IsSMTPEnabled(const TRecordsetSource& options);
bool IsSMTPSendFromServer(const TRecordsetSource& options);
// Fills the record; MaxSendPerSMTPSession keeps the caller's value when the
// option is empty, and a value that is not a whole number raises
// EConvertError.
void LoadSMTPSettings(const TRecordsetSource& options, TSMTPSettings& settings);

}  // namespace qb
