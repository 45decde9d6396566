#pragma once
// A data server on loopback with one service and two users (anna is a key
// user, ben is not), a gateway logged on to it, and a main window with an
// MDI area that records the messages posted to it. Test pages log every
// call of the page protocol.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/scrambler.h"
#include "platform/ui/post_message.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/main_menu_form.h"
#include "shell/message_window.h"
#include "shell/page_frame.h"
#include "shell/page_registry.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace qb::test {

// Every protocol call of every test page, as "<caption>:<call>".
inline std::vector<std::string>& PageLog() {
  static std::vector<std::string> log;
  return log;
}

// Behaviour the next test pages take on.
struct TTestPageRules {
  bool CanOpen = true;
  bool CanOpenRecheck = true;
  bool CanLeave = true;
  bool CanLeaveSilent = true;
  QString Caption;  // empty: "Page <Tag>"
};

inline std::map<int, TTestPageRules>& AllPageRules() {
  static std::map<int, TTestPageRules> rules;
  return rules;
}

inline TTestPageRules& PageRules(int tag) {
  return AllPageRules()[tag];
}

inline int& LivePages() {
  static int live = 0;
  return live;
}

// Page N, caption "Page <N>", with the menu number given (default N).
template <int N, int MenuNumber = N>
class TTestPage : public TPageFrame {
 public:
  explicit TTestPage(QWidget* owner) : TPageFrame(owner) {
    Tag = MenuNumber;
    const QString& caption = PageRules(N).Caption;
    lblCaption->setText(caption.isEmpty() ? QString("Page %1").arg(N) : caption);
    ++LivePages();
    Log("Create");
  }
  ~TTestPage() override {
    --LivePages();
    Log("Free");
  }
  void Activate(HWND ownerWnd) override {
    TPageFrame::Activate(ownerWnd);
    Log(ownerWnd != 0 ? "Activate" : "Activate(0)");
  }
  void Deactivate() override { Log("Deactivate"); }
  bool CanLeave(bool prompt) override {
    Log(prompt ? "CanLeave" : "CanLeave(silent)");
    return prompt ? PageRules(N).CanLeave : PageRules(N).CanLeaveSilent;
  }
  void SetScale(int numerator) override {
    TPageFrame::SetScale(numerator);
    Log("SetScale(" + std::to_string(numerator) + ")");
  }
  bool CanOpen(HWND ownerWnd) override {
    Log(ownerWnd != 0 ? "CanOpen" : "CanOpen(0)");
    return ownerWnd != 0 ? PageRules(N).CanOpen : PageRules(N).CanOpenRecheck;
  }
  void PageShowing(bool showing) override { Log(showing ? "Showing" : "Hiding"); }

 private:
  void Log(const std::string& call) {
    PageLog().push_back("Page " + std::to_string(N) + ":" + call);
  }
};

class PageHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageLog().clear();
    AllPageRules().clear();
    LivePages() = 0;
    live_ = std::make_unique<LiveServer>([](DataServer& server) {
      server.Services().CreateService("TESTA", "Alpha Care");
      for (const char* user : {"anna", "ben", "o'neil"}) {
        server.Users().SetPassword(user, "pw");
        server.Users().SetServices(user, {"TESTA"});
      }
      server.Users().SetKeyUser("anna", true);
    });
    window_ = std::make_unique<TMessageWindow>();
    window_->resize(1100, 760);
  }

  void TearDown() override {
    window_.reset();
    live_.reset();
  }

  TVyDataModuleIndy& Gateway() { return live_->Gateway(); }
  DataServer& Server() { return live_->Server(); }

  // Logs the gateway on as the user, ending its earlier session first.
  void LogOn(const std::string& user) {
    if (Gateway().SessionID() != 0) {
      Gateway().CloseSessionID();
    }
    const int32_t session =
        Gateway().GetSessionID(user, ScrambleText("pw", DefaultScramblerKey()), "1.0.0.0", "PC1");
    ASSERT_NE(session, 0);
    Gateway().SetUserName(user);
    Gateway().SetSessionID(session);
    Gateway().SelectService("TESTA");
  }

  void AddLockout(const std::string& user, const std::string& context, const std::string& action) {
    Server().Services().Open("TESTA")->Execute(
        "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('" + user + "', '" +
        context + "', '" + action + "')");
  }

  // The menu form as the main form hosts it, shown and laid out.
  TMainMenuForm* CreateMenu(int scaleNum = 10) {
    auto* form = new TMainMenuForm(Gateway(), window_->Area, registry_);
    form->SetScale(scaleNum);
    window_->Area->addSubWindow(form)->showMaximized();
    ShowActive(window_.get());
    EXPECT_TRUE(RunLoopUntil([form] { return form->IsLaidOut(); }));
    return form;
  }

  template <int N, int MenuNumber = N>
  void Register(const std::string& className) {
    registry_.RegisterPage(TPageClass::Of<TTestPage<N, MenuNumber>>(className));
  }

  // The log since the last call.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> log;
    log.swap(PageLog());
    return log;
  }

  std::unique_ptr<LiveServer> live_;
  std::unique_ptr<TMessageWindow> window_;
  TPageRegistry registry_;
};

using Log = std::vector<std::string>;

inline std::string Title(const QWidget* w) {
  return w->windowTitle().toStdString();
}

}  // namespace qb::test
