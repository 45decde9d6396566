#pragma once
// Mail through the simple interface: one logon with the user's default
// profile, names resolved by the mail client, each message handed over
// whole.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mapi/simple_mapi.h"
#include "platform/rtl/exception.h"
#include "shell/mail/mapi_session.h"

namespace qb {

class ESMapiException : public Exception {
  using Exception::Exception;
};

// The name of a result code; "Unknown error" for codes not listed.
std::string SMapiErrorName(uint32_t code);

class TSMapiSession : public TMapiSessionAbstract {
 public:
  explicit TSMapiSession(QWidget* parentWnd);
  ~TSMapiSession() override;

  mapi::LHANDLE SessionHandle = 0;
};

class TSMapiMessage : public TMapiMessageAbstract {
 public:
  // Raises EInvalidCast for a session of another transport.
  explicit TSMapiMessage(TMapiSessionAbstract& session);

  void AddRecipient(uint8_t kind, const std::string& addresses) override;
  void SetContent(const std::string& subject, const std::string& body) override;
  void AddAttachment(const std::string& fileName) override;
  void Send() override;

  mapi::MapiMessage MapiMsg;
  std::vector<mapi::MapiRecipDesc> Recipients;
  std::vector<mapi::MapiFileDesc> Files;

 private:
  TSMapiSession& Session;
};

}  // namespace qb
