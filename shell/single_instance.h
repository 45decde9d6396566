#pragma once
// One copy of the program per user and desktop session. The first copy
// listens on a local socket in the user's private runtime folder; a later
// copy finds it there, asks it to come to the front and ends.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QWidget;

namespace qb {

// The socket's full path: in XDG_RUNTIME_DIR (private to the user) when set,
// else the temporary folder; named after the user id and the display.
QString InstanceSocketPath();

class TSingleInstance : public QObject {
 public:
  explicit TSingleInstance(QString socketPath = InstanceSocketPath());
  ~TSingleInstance() override;

  // True when another copy answered and was asked to come to the front.
  bool ActivateRunningInstance(int timeoutMs = 2000);
  // Becomes the running copy; activate runs whenever a later copy asks.
  // False when the socket cannot be made.
  bool Listen(std::function<void()> activate);

 private:
  QString path_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> activate_;
};

// Brings the window to the front: restored when minimised, else raised and
// made the active window.
void BringToFront(QWidget* window);

}  // namespace qb
