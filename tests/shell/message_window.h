#pragma once
// The main window as the menu and its pages see it: an MDI area to host them
// and a record of every message posted to it.

#include <QMainWindow>
#include <QMdiArea>
#include <vector>

#include "platform/ui/post_message.h"

namespace qb::test {

class TMessageWindow : public QMainWindow {
 public:
  TMessageWindow() : Area(new QMdiArea(this)) { setCentralWidget(Area); }
  QMdiArea* Area;
  std::vector<unsigned> Messages;
  std::vector<WPARAM> WParams;

 protected:
  bool event(QEvent* event) override {
    if (TWinMsgEvent* message = AsWinMsg(event)) {
      Messages.push_back(message->Msg());
      WParams.push_back(message->WParam());
      return true;
    }
    return QMainWindow::event(event);
  }
};

}  // namespace qb::test
