#include "platform/ui/shell_open.h"

#include "platform/rtl/exception.h"
#include "platform/ui/message_box_str.h"
#include "platform/ui/shell_execute.h"

namespace qb {

namespace {

// What the desktop reports when it cannot open a file.
class EOSError : public Exception {
  using Exception::Exception;
};

void OpenOrRaise(const std::string& fileName, const std::string& directory) {
  const int result = ShellExecute("open", fileName, directory);
  if (result == SE_ERR_FNF) {
    throw EOSError("No program could open \"" + fileName + "\": the file does not exist.");
  }
  if (result <= 32) {
    throw EOSError("No program could open \"" + fileName + "\".");
  }
}

}  // namespace

bool ShellOpenFile(QWidget* owner, const std::string& fileName) {
  try {
    OpenOrRaise(fileName, {});
    return true;
  } catch (const EOSError& e) {
    MessageBoxStr(owner, e.Message(), "EOSError", MB_OK | MB_ICONERROR);
    return false;
  }
}

std::string ShellOpenFileError(const std::string& fileName, const std::string& directory) {
  try {
    OpenOrRaise(fileName, directory);
    return {};
  } catch (const EOSError& e) {
    return e.Message();
  }
}

}  // namespace qb
