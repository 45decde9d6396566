#pragma once
// The program's frame window: the menu bar, the MDI area whose first and
// permanent child is the main menu, the start sequence (clean-up, server
// check, logon), service selection and the close sequence.

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/post_message.h"
#include "shell/main_menu_link.h"

class QAction;
class QMdiArea;
class QMenu;
class QTimer;

namespace qb {

class TVyDataModule;

// One of the user's services as the server lists it ("code=name").
struct TServiceItem {
  std::string Code;
  std::string Name;
};

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  TMainForm(TVyDataModule& gateway, TMainMenuFactory makeMenu, QWidget* parent = nullptr);
  ~TMainForm() override;

  QMdiArea* MdiArea;
  QTimer* tmrAsyncBackup;
  QMenu* File1;
  QMenu* Edit1;
  QMenu* Tools1;
  QMenu* Window1;
  QMenu* Help1;
  QAction* FileExit1;
  QAction* EditCut1;
  QAction* EditCopy1;
  QAction* EditPaste1;
  QAction* HelpAbout1;
  QAction* WindowClose1;
  QAction* actnCloseForm;
  QAction* LoginAs1;
  QAction* ConnectionProperties1;
  QAction* ProxySettings1;
  QAction* SelectService1;
  QAction* Settings1;
  QAction* SetBackdatePass1;
  QMenu* AnnualFees1;
  QAction* AnnualFeesPolicy1;
  QAction* ExportFamily1;
  QAction* ExportMailMergefile1;
  QAction* ExportEmailAddresses1;
  QAction* CustomerInvoiceMessages1;
  QAction* MergeAccounts1;
  QAction* BulkAccountAdjmts1;
  QAction* CustomInvoiceDesign1;
  QAction* Backup1;
  QAction* ReleaseNotes1;

  bool ServerChecked = false;
  bool LoggedOn = false;
  bool ServiceChosen = false;
  bool ServiceOK = false;
  bool LoggingOn = false;
  bool ToolsMenuLocked = false;
  bool FileMenuLocked = false;
  bool CustomerPageShown = false;
  int ScaleNum = 10;

  TVyDataModule& Gateway() { return gateway_; }
  HWND Handle();
  // The main menu; null before the form is shown and after the menu closed.
  TMainMenuLink* FindMenuForm() const;

  void LogOn1Click();
  void SelectService1Click();
  void ServiceSelected();
  // Fails closed: when the lock-outs cannot be read both menus count as
  // locked, then the error is raised.
  void ApplyMenuBarLockouts();
  void HelpAbout1Execute();
  void ReleaseNotes1Click();

  // The start sequence's work at an idle moment, and the menu items' states.
  void ApplicationEvents1Idle();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  QAction* AddCommand(QMenu* menu, const char* name, const char* caption);
  void RunCommand(QAction* item);
  void WMReconnect();
  void WMSelectService();
  // The menu's caption while the server cannot be reached, and its own
  // caption again once it answers.
  void ShowNoConnection();
  void ShowConnected();
  void ShowNoServiceSelected();
  void ConnectionProperties1Click();
  void ProxySettings1Click();
  bool FormCloseQuery();
  void UpdateCloseForm();
  // Only items with a handler can be enabled.
  void EnableCommand(QAction* item, bool enabled);

  TVyDataModule& gateway_;
  TMainMenuFactory makeMenu_;
  std::unique_ptr<TMainMenuLink> menu_;
  QString captionBeforeNoConnection_;
  // The list the logon fetched to check the stored service, kept for the
  // service selection it then asks for.
  std::optional<std::vector<TServiceItem>> fetchedServices_;
};

// Removes the report page files ("QRP*.tmp") earlier runs left in folder.
void DeleteLeftoverPageFiles(const std::string& folder);

}  // namespace qb
