#include "platform/ui/shell_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/rtl/exception.h"
#include "platform/ui/message_box_str.h"

namespace qb {

namespace {

// What the desktop reports when it cannot open a file.
class EOSError : public Exception {
  using Exception::Exception;
};

void OpenOrRaise(const std::string& fileName) {
  const QFileInfo file(QString::fromStdString(fileName));
  if (!file.exists()) {
    throw EOSError("The system cannot find the file specified.");
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) {
    throw EOSError("No application is associated with the specified file for this operation.");
  }
}

}  // namespace

bool ShellOpenFile(QWidget* owner, const std::string& fileName) {
  try {
    OpenOrRaise(fileName);
    return true;
  } catch (const EOSError& e) {
    MessageBoxStr(owner, e.Message(), "EOSError", MB_OK | MB_ICONERROR);
    return false;
  }
}

}  // namespace qb
