#include "shell/mail/smapi_session.h"

#include <cstdio>

#include "platform/mapi/registry_view.h"

namespace qb {

namespace {

using namespace qb::mapi;

constexpr size_t kProfileBuffer = 64;

std::string DefaultProfileName() {
  static constexpr const char* kProfiles =
      "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";
  static constexpr const char* kOldProfiles =
      "Software\\Microsoft\\Windows Messaging Subsystem\\Profiles";
  const char* key = RegKeyExists(TRegRoot::HKEY_CURRENT_USER, kProfiles) ? kProfiles : kOldProfiles;
  std::string profile;
  if (!RegReadString(TRegRoot::HKEY_CURRENT_USER, key, "DefaultProfile", kProfileBuffer, profile)) {
    profile.clear();
  }
  return profile;
}

}  // namespace

std::string SMapiErrorName(uint32_t code) {
  switch (code) {
    case MAPI_E_USER_ABORT:
      return "MAPI_E_USER_ABORT";
    case MAPI_E_FAILURE:
      return "MAPI_E_FAILURE";
    case MAPI_E_LOGIN_FAILURE:
      return "MAPI_E_LOGIN_FAILURE";
    case MAPI_E_INSUFFICIENT_MEMORY:
      return "MAPI_E_INSUFFICIENT_MEMORY";
    case MAPI_E_TOO_MANY_FILES:
      return "MAPI_E_TOO_MANY_FILES";
    case MAPI_E_TOO_MANY_RECIPIENTS:
      return "MAPI_E_TOO_MANY_RECIPIENTS";
    case MAPI_E_ATTACHMENT_NOT_FOUND:
      return "MAPI_E_ATTACHMENT_NOT_FOUND";
    case MAPI_E_ATTACHMENT_OPEN_FAILURE:
      return "MAPI_E_ATTACHMENT_OPEN_FAILURE";
    case MAPI_E_UNKNOWN_RECIPIENT:
      return "MAPI_E_UNKNOWN_RECIPIENT";
    case MAPI_E_BAD_RECIPTYPE:
      return "MAPI_E_BAD_RECIPTYPE";
    case MAPI_E_TEXT_TOO_LARGE:
      return "MAPI_E_TEXT_TOO_LARGE";
    case MAPI_E_AMBIGUOUS_RECIPIENT:
      return "MAPI_E_AMBIGUOUS_RECIPIENT";
    case MAPI_E_NOT_SUPPORTED:
      return "MAPI_E_NOT_SUPPORTED";
    default:
      return "Unknown error";
  }
}

TSMapiSession::TSMapiSession(QWidget* parentWnd) : TMapiSessionAbstract(parentWnd) {
  LHANDLE handle = 0;
  const uint32_t rc = SimpleMapi().Logon(parentWnd, DefaultProfileName(), "",
                                         MAPI_LOGON_UI | MAPI_NEW_SESSION, handle);
  if (rc != SUCCESS_SUCCESS) {
    SessionHandle = 0;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", rc);
    throw ESMapiException(std::string("Email Logon failure. ") + digits);
  }
  SessionHandle = handle;
}

TSMapiSession::~TSMapiSession() {
  if (SessionHandle != 0) {
    SimpleMapi().Logoff(SessionHandle, nullptr, 0);
  }
}

TSMapiMessage::TSMapiMessage(TMapiSessionAbstract& session)
    : Session([&session]() -> TSMapiSession& {
        auto* s = dynamic_cast<TSMapiSession*>(&session);
        if (!s) {
          throw EInvalidCast();
        }
        return *s;
      }()) {}

void TSMapiMessage::AddRecipient(uint8_t kind, const std::string& addresses) {
  uint32_t recipClass = MAPI_ORIG;
  switch (kind) {
    case kRecipTo:
      recipClass = MAPI_TO;
      break;
    case kRecipCC:
      recipClass = MAPI_CC;
      break;
    case kRecipBCC:
      recipClass = MAPI_BCC;
      break;
    default:
      break;
  }
  for (const std::string& address : SplitMapiAddresses(addresses)) {
    MapiRecipDesc recip;
    const uint32_t rc =
        SimpleMapi().ResolveName(Session.SessionHandle, Session.ParentWnd, address, 0, recip);
    if (rc != SUCCESS_SUCCESS) {
      throw ESMapiException("MapiResolveName error: " + SMapiErrorName(rc));
    }
    recip.RecipClass = recipClass;
    Recipients.push_back(std::move(recip));
  }
}

void TSMapiMessage::SetContent(const std::string& subject, const std::string& body) {
  MapiMsg = MapiMessage{};
  MapiMsg.Subject = subject;
  MapiMsg.NoteText = body;
}

void TSMapiMessage::AddAttachment(const std::string& fileName) {
  MapiFileDesc file;
  file.PathName = fileName;
  const size_t slash = fileName.find_last_of("\\/");
  file.FileName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  file.Position = -1;
  Files.push_back(std::move(file));
}

void TSMapiMessage::Send() {
  MapiMsg.Recips = Recipients;
  MapiMsg.Files = Files;
  const uint32_t rc = SimpleMapi().SendMail(Session.SessionHandle, Session.ParentWnd, MapiMsg, 0);
  MapiMsg.Recips.clear();
  MapiMsg.Files.clear();
  if (rc != SUCCESS_SUCCESS) {
    throw ESMapiException("Sendmail error : " + SMapiErrorName(rc));
  }
  Session.IncMessageCount();
}

}  // namespace qb
