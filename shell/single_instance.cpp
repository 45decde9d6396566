#include "shell/single_instance.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace qb {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

QString DisplayName() {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty())
      return QString::fromLocal8Bit(value);
  }
  return QStringLiteral("console");
}

}  // namespace

QString InstanceSocketPath() {
  QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QDir::tempPath();
  QString display = DisplayName();
  display.replace(QLatin1Char('/'), QLatin1Char('_'));
  return QDir(folder).filePath(
      QStringLiteral("quillaby-%1-%2.sock").arg(static_cast<qulonglong>(getuid())).arg(display));
}

TSingleInstance::TSingleInstance(QString socketPath) : path_(std::move(socketPath)) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::ActivateRunningInstance(int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(path_);
  if (!socket.waitForConnected(timeoutMs))
    return false;
  socket.write(kActivate);
  socket.waitForBytesWritten(timeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState)
    socket.waitForDisconnected(timeoutMs);
  return true;
}

bool TSingleInstance::Listen(std::function<void()> activate) {
  activate_ = std::move(activate);
  server_ = std::make_unique<QLocalServer>();
  // Only this user may ask us anything.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path_)) {
    // A socket left by a copy that died: nobody answers on it.
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
      return false;
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_))
      return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine())
          return;
        if (socket->readLine() == kActivate && activate_)
          activate_();
        socket->disconnectFromServer();
      });
    }
  });
  return true;
}

void BringToFront(QWidget* window) {
  if (window->isMinimized())
    window->showNormal();
  else
    window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace qb
