#pragma once
// The simple mail interface: a logon, name resolution and handing a whole
// message to the mail client. Results are the interface's codes
// (mapi_codes.h). A provider implements it (the desktop mail client by
// default, a recording one in tests).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapi/mapi_codes.h"

class QWidget;

namespace qb::mapi {

using LHANDLE = uintptr_t;

struct MapiRecipDesc {
  uint32_t RecipClass = MAPI_TO;
  std::string Name;
  std::string Address;
};

struct MapiFileDesc {
  uint32_t Flags = 0;
  int32_t Position = -1;
  std::string PathName;
  std::string FileName;
};

struct MapiMessage {
  std::string Subject;
  std::string NoteText;
  std::string MessageType;
  std::string DateReceived;
  std::string ConversationID;
  uint32_t Flags = 0;
  std::vector<MapiRecipDesc> Recips;
  std::vector<MapiFileDesc> Files;
};

class ISimpleMapi {
 public:
  virtual ~ISimpleMapi() = default;
  virtual uint32_t Logon(QWidget* parent, const std::string& profileName,
                         const std::string& password, uint32_t flags, LHANDLE& session) = 0;
  virtual uint32_t Logoff(LHANDLE session, QWidget* parent, uint32_t flags) = 0;
  virtual uint32_t ResolveName(LHANDLE session, QWidget* parent, const std::string& name,
                               uint32_t flags, MapiRecipDesc& recip) = 0;
  virtual uint32_t SendMail(LHANDLE session, QWidget* parent, const MapiMessage& message,
                            uint32_t flags) = 0;
};

// The provider in use: the one installed, else the desktop mail client.
ISimpleMapi& SimpleMapi();
// Installs a provider (null restores the default); returns the previous one.
std::unique_ptr<ISimpleMapi> SetSimpleMapi(std::unique_ptr<ISimpleMapi> provider);

}  // namespace qb::mapi
