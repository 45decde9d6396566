#include "shell/app_exception.h"

#include "platform/msgbox/message_box.h"
#include "server/http_rio.h"

namespace qb {

void HandleException(const std::exception& e) {
  const bool connection = dynamic_cast<const EServerConnection*>(&e) != nullptr;
  MessageBox(QApplication::activeWindow(), e.what(), connection ? ConnectionCaption() : "Quillaby",
             MB_OK | MB_ICONERROR);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(e);
  }
  return false;
}

}  // namespace qb
