#pragma once
// A real data server on loopback with two services and a user, a settings
// folder of its own, the gateway and the main form.

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "shell/main_form.h"
#include "shell/main_menu_link.h"
#include "support/live_server.h"
#include "support/scoped_env.h"

namespace qb::test {

constexpr const char* kUser = kLiveUser;
constexpr const char* kPassword = kLivePassword;

// The main menu as far as the main form sees it: a window whose pages agree
// to be left unless told to refuse, counting what it is asked.
class TestMainMenu : public TMainMenuLink {
 public:
  TestMainMenu() : form_(new QWidget) { form_->setWindowTitle("Main Menu"); }
  QWidget* Form() const override { return form_; }
  void SetScale(int numerator) override { scale = numerator; }
  bool IsLaidOut() const override { return true; }
  bool CanCloseAllPages() override {
    ++leaveAsked;
    return !refuseLeave;
  }
  void DeactivateAllPages() override { ++deactivations; }
  void ApplyMenuLockouts() override { ++lockoutsApplied; }

  int scale = 0;
  bool refuseLeave = false;
  int leaveAsked = 0;
  int deactivations = 0;
  int lockoutsApplied = 0;

 private:
  QPointer<QWidget> form_;
};

// The client's gateway, counting the service lists it fetches and failing
// them on request.
class TestGateway : public TVyDataModuleIndy {
 public:
  void GetServices(TShortStringList& strings) override;
  int servicesFetched = 0;
  bool failServices = false;
};

class ShellFixture {
 public:
  ShellFixture();

  DataServer& Server() { return live_.Server(); }
  TestGateway& Gateway() { return *gateway_; }
  // Valid while the form lives.
  TestMainMenu& Menu() { return *menu_; }
  TMainForm& Form() { return *form_; }
  QString TempFolder() const { return tempDir_.path(); }

  // Points the client at a port where nobody listens.
  void UseDeadPort();
  // Creates and shows the main form (after the settings are prepared).
  TMainForm& ShowForm();
  // Runs SQL in a service's own database.
  void Execute(const std::string& dataId, const std::string& sql);
  void LockOut(const std::string& context, const std::string& action,
               const std::string& dataId = "TESTA");

 private:
  QTemporaryDir tempDir_;
  ScopedEnv tmpDir_;
  LiveServer live_;
  std::unique_ptr<TestGateway> gateway_;
  TestMainMenu* menu_ = nullptr;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace qb::test
