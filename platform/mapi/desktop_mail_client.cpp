#include "platform/mapi/desktop_mail_client.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/mapi/mail_address.h"

namespace qb::mapi {

namespace {

constexpr LHANDLE kSessionHandle = 1;
constexpr int kClientStartMs = 60000;

// xdg-email's exit codes.
constexpr int kXdgFileMissing = 2;
constexpr int kXdgToolMissing = 3;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

TDesktopMailClient::TDesktopMailClient(std::string program) : program_(std::move(program)) {}

std::string TDesktopMailClient::ProgramPath() const {
  return QStandardPaths::findExecutable(Q(program_)).toStdString();
}

uint32_t TDesktopMailClient::Logon(QWidget*, const std::string&, const std::string&, uint32_t,
                                   LHANDLE& session) {
  if (ProgramPath().empty()) {
    return MAPI_E_USER_ABORT;
  }
  session = kSessionHandle;
  return SUCCESS_SUCCESS;
}

uint32_t TDesktopMailClient::Logoff(LHANDLE session, QWidget*, uint32_t) {
  return session == kSessionHandle ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

uint32_t TDesktopMailClient::ResolveName(LHANDLE session, QWidget*, const std::string& name,
                                         uint32_t, MapiRecipDesc& recip) {
  if (session != kSessionHandle) {
    return MAPI_E_FAILURE;
  }
  const std::vector<TMailAddress> found = ParseAddressList(name);
  if (found.size() > 1) {
    return MAPI_E_AMBIGUOUS_RECIPIENT;
  }
  // Only a plain address goes on: nothing the client could read as an option.
  if (found.empty() || !IsPlainAddress(found.front().Address)) {
    return MAPI_E_UNKNOWN_RECIPIENT;
  }
  recip.Name = found.front().Name.empty() ? found.front().Address : found.front().Name;
  recip.Address = "SMTP:" + found.front().Address;
  return SUCCESS_SUCCESS;
}

uint32_t TDesktopMailClient::SendMail(LHANDLE session, QWidget*, const MapiMessage& message,
                                      uint32_t) {
  const std::string program = ProgramPath();
  if (program.empty()) {
    return MAPI_E_USER_ABORT;
  }
  if (session != kSessionHandle) {
    return MAPI_E_FAILURE;
  }
  QStringList args{QStringLiteral("--utf8")};
  QStringList to;
  for (const MapiRecipDesc& r : message.Recips) {
    const std::string address = r.Address.rfind("SMTP:", 0) == 0 ? r.Address.substr(5) : r.Address;
    if (!IsPlainAddress(address)) {
      return MAPI_E_UNKNOWN_RECIPIENT;
    }
    switch (r.RecipClass) {
      case MAPI_TO:
        to << Q(address);
        break;
      case MAPI_CC:
        args << QStringLiteral("--cc") << Q(address);
        break;
      case MAPI_BCC:
        args << QStringLiteral("--bcc") << Q(address);
        break;
      default:
        return MAPI_E_BAD_RECIPTYPE;
    }
  }
  if (to.isEmpty()) {
    return MAPI_E_UNKNOWN_RECIPIENT;
  }
  args << QStringLiteral("--subject") << Q(message.Subject);
  args << QStringLiteral("--body") << Q(message.NoteText);
  for (const MapiFileDesc& f : message.Files) {
    const QFileInfo info(Q(f.PathName));
    if (!info.isFile()) {
      return MAPI_E_ATTACHMENT_NOT_FOUND;
    }
    if (!info.isReadable()) {
      return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    }
    args << QStringLiteral("--attach") << info.absoluteFilePath();
  }
  args << to;

  QProcess process;
  process.start(Q(program), args);
  if (!process.waitForStarted()) {
    return MAPI_E_USER_ABORT;
  }
  if (!process.waitForFinished(kClientStartMs) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    return MAPI_E_FAILURE;
  }
  switch (process.exitCode()) {
    case 0:
      return SUCCESS_SUCCESS;
    case kXdgFileMissing:
      return MAPI_E_ATTACHMENT_NOT_FOUND;
    case kXdgToolMissing:
      return MAPI_E_USER_ABORT;
    default:
      return MAPI_E_FAILURE;
  }
}

}  // namespace qb::mapi
