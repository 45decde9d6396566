#include "platform/ui/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace qb {

TWaitCursor::TWaitCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TWaitCursor::~TWaitCursor() {
  if (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
}

void RestoreDefaultCursor() {
  while (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace qb
