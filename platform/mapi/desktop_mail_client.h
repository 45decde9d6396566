#pragma once
// The simple mail interface on the desktop's mail client: a message is
// handed to "xdg-email" (found on PATH), which opens the user's mail
// client with the recipients, subject, text and attachments filled in;
// the user sends it from there. Without "xdg-email" every call fails with
// code 1, as on a machine without the interface. Recipients resolve when
// they hold one plain e-mail address.

#include <string>

#include "platform/mapi/simple_mapi.h"

namespace qb::mapi {

class TDesktopMailClient : public ISimpleMapi {
 public:
  explicit TDesktopMailClient(std::string program = "xdg-email");

  uint32_t Logon(QWidget* parent, const std::string& profileName, const std::string& password,
                 uint32_t flags, LHANDLE& session) override;
  uint32_t Logoff(LHANDLE session, QWidget* parent, uint32_t flags) override;
  uint32_t ResolveName(LHANDLE session, QWidget* parent, const std::string& name, uint32_t flags,
                       MapiRecipDesc& recip) override;
  uint32_t SendMail(LHANDLE session, QWidget* parent, const MapiMessage& message,
                    uint32_t flags) override;

 private:
  std::string ProgramPath() const;

  std::string program_;
};

}  // namespace qb::mapi
