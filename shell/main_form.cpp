#include "shell/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <vector>

#include "core/file_utils.h"
#include "core/scrambler.h"
#include "core/settings_file.h"
#include "core/short_string_list.h"
#include "core/sql_text.h"
#include "core/version_text.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/ui/idle_hooks.h"
#include "platform/ui/scale.h"
#include "platform/ui/shell_open.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/http_rio.h"
#include "server/vy_data_module.h"
#include "shell/about_box.h"
#include "shell/app_exception.h"
#include "shell/computer_id.h"
#include "shell/connection_dialogs.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/logon_dlg.h"
#include "shell/main_form_commands.h"
#include "shell/service_codes.h"

namespace qb {

namespace {

const char* const kTitle = "Quillaby";
const char* const kNoServiceSelected = "NO SERVICE SELECTED";
const char* const kNoConnection = "No Connection";
constexpr int kMaxLogonText = 63;

std::string Cut(const std::string& text, int maxChars) {
  return QString::fromStdString(text).left(maxChars).toStdString();
}

// The user's services from the "code=name" items of the server.
std::vector<TServiceItem> UserServices(TVyDataModule& gateway) {
  TShortStringList list;
  gateway.GetServices(list);
  std::vector<TServiceItem> services;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string item = list.GetString(i);
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos)
      services.push_back({item, std::string()});
    else
      services.push_back({item.substr(0, eq), item.substr(eq + 1)});
  }
  return services;
}

}  // namespace

void DeleteLeftoverPageFiles(const std::string& folder) {
  QDir dir(QString::fromStdString(folder));
  for (const QString& name : dir.entryList({QStringLiteral("QRP*.tmp")}, QDir::Files))
    dir.remove(name);
}

TMainForm::TMainForm(TVyDataModule& gateway, TMainMenuFactory makeMenu, QWidget* parent)
    : QMainWindow(parent), gateway_(gateway), makeMenu_(std::move(makeMenu)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QString::fromUtf8(kTitle));
  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  setCentralWidget(MdiArea);
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  tmrAsyncBackup = new QTimer(this);
  tmrAsyncBackup->setInterval(1000);
  connect(tmrAsyncBackup, &QTimer::timeout, this, [this] {
    if (const TMainFormCommand* command = FindMainFormCommand("tmrAsyncBackupTimer"))
      Guarded([&] { (*command)(*this); });
  });
  CreateMenus();

  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  const TScreenScale scale = ScreenScaleFor(work.width(), work.height());
  ScaleNum = scale.ScaleNum;
  if (ScaleNum != 10)
    ScaleWidget(this, ScaleNum);
  move(work.topLeft());
  resize(scale.Width, scale.Height);

  AddIdleHook(this, [this] {
    ApplicationEvents1Idle();
    return true;
  });
}

TMainForm::~TMainForm() {
  // The MDI area outlives this part of the form while the children go.
  MdiArea->disconnect(this);
}

HWND TMainForm::Handle() {
  return WindowHandle(this);
}

TMainMenuLink* TMainForm::FindMenuForm() const {
  return menu_ && menu_->Form() ? menu_.get() : nullptr;
}

QAction* TMainForm::AddCommand(QMenu* menu, const char* name, const char* caption) {
  auto* item = new QAction(QString::fromUtf8(caption), this);
  item->setObjectName(QString::fromUtf8(name));
  menu->addAction(item);
  return item;
}

void TMainForm::RunCommand(QAction* item) {
  if (const TMainFormCommand* command = FindMainFormCommand(item->objectName().toStdString()))
    Guarded([&] { (*command)(*this); });
}

void TMainForm::EnableCommand(QAction* item, bool enabled) {
  item->setEnabled(enabled && FindMainFormCommand(item->objectName().toStdString()) != nullptr);
}

void TMainForm::CreateMenus() {
  File1 = menuBar()->addMenu(QStringLiteral("&File"));
  LoginAs1 = AddCommand(File1, "LoginAs1", "Login As..");
  ConnectionProperties1 = AddCommand(File1, "ConnectionProperties1", "Connection Properties..");
  ProxySettings1 = AddCommand(File1, "ProxySettings1", "Proxy Settings..");
  File1->addSeparator();
  FileExit1 = AddCommand(File1, "FileExit1", "E&xit");

  Edit1 = menuBar()->addMenu(QStringLiteral("&Edit"));
  EditCut1 = AddCommand(Edit1, "EditCut1", "Cu&t");
  EditCut1->setShortcut(QKeySequence::Cut);
  EditCopy1 = AddCommand(Edit1, "EditCopy1", "&Copy");
  EditCopy1->setShortcut(QKeySequence::Copy);
  EditPaste1 = AddCommand(Edit1, "EditPaste1", "&Paste");
  EditPaste1->setShortcut(QKeySequence::Paste);

  Tools1 = menuBar()->addMenu(QStringLiteral("Tools"));
  SelectService1 = AddCommand(Tools1, "SelectService1", "Select Service..");
  Settings1 = AddCommand(Tools1, "Settings1", "Settings");
  SetBackdatePass1 = AddCommand(Tools1, "SetBackdatePass1", "Set Backdate Pass..");
  AnnualFees1 = Tools1->addMenu(QStringLiteral("Annual Fees"));
  AnnualFees1->setObjectName(QStringLiteral("AnnualFees1"));
  AnnualFeesPolicy1 = AddCommand(AnnualFees1, "AnnualFeesPolicy1", "Annual Fees Policy");
  Tools1->addSeparator();
  ExportFamily1 = AddCommand(Tools1, "ExportFamily1", "Export Family..");
  ExportMailMergefile1 = AddCommand(Tools1, "ExportMailMergefile1", "Export Mail Merge file..");
  ExportEmailAddresses1 = AddCommand(Tools1, "ExportEmailAddresses1", "Export Email Addresses..");
  CustomerInvoiceMessages1 =
      AddCommand(Tools1, "CustomerInvoiceMessages1", "Customer Invoice Messages..");
  MergeAccounts1 = AddCommand(Tools1, "MergeAccounts1", "Merge Accounts..");
  BulkAccountAdjmts1 = AddCommand(Tools1, "BulkAccountAdjmts1", "Bulk Account Adjustments..");
  Tools1->addSeparator();
  CustomInvoiceDesign1 = AddCommand(Tools1, "CustomInvoiceDesign1", "Custom Invoice Design File..");
  Tools1->addSeparator();
  Backup1 = AddCommand(Tools1, "Backup1", "Backup");

  Window1 = menuBar()->addMenu(QStringLiteral("&Window"));
  actnCloseForm = AddCommand(Window1, "actnCloseForm", "Close");
  actnCloseForm->setEnabled(false);
  WindowClose1 = new QAction(QStringLiteral("C&lose"), this);
  WindowClose1->setObjectName(QStringLiteral("WindowClose1"));
  connect(Window1, &QMenu::aboutToShow, this, [this] {
    // The fixed item, then one item per MDI child.
    for (QAction* item : Window1->actions())
      if (item != actnCloseForm) {
        Window1->removeAction(item);
        item->deleteLater();
      }
    const auto children = MdiArea->subWindowList();
    if (!children.isEmpty())
      Window1->addSeparator();
    for (QMdiSubWindow* child : children) {
      QAction* item = Window1->addAction(child->windowTitle());
      item->setCheckable(true);
      item->setChecked(child == MdiArea->activeSubWindow());
      connect(item, &QAction::triggered, this,
              [this, child] { MdiArea->setActiveSubWindow(child); });
    }
  });

  Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  ReleaseNotes1 = AddCommand(Help1, "ReleaseNotes1", "Release Notes");
  HelpAbout1 = AddCommand(Help1, "HelpAbout1", "&About...");

  // Items whose handlers come from elsewhere keep the state their handler
  // gives them; the idle handler sets the rest.
  for (QAction* item : {AnnualFeesPolicy1, BulkAccountAdjmts1, CustomInvoiceDesign1})
    EnableCommand(item, true);
  for (QAction* item :
       {Settings1, SetBackdatePass1, ExportFamily1, ExportMailMergefile1, ExportEmailAddresses1,
        CustomerInvoiceMessages1, MergeAccounts1, Backup1, SelectService1})
    item->setEnabled(false);
  for (QAction* item : {Settings1, SetBackdatePass1, AnnualFeesPolicy1, ExportFamily1,
                        ExportMailMergefile1, ExportEmailAddresses1, CustomerInvoiceMessages1,
                        MergeAccounts1, BulkAccountAdjmts1, CustomInvoiceDesign1, Backup1})
    connect(item, &QAction::triggered, this, [this, item] { RunCommand(item); });

  connect(LoginAs1, &QAction::triggered, this, [this] { Guarded([this] { LogOn1Click(); }); });
  connect(ConnectionProperties1, &QAction::triggered, this,
          [this] { Guarded([this] { ConnectionProperties1Click(); }); });
  connect(ProxySettings1, &QAction::triggered, this,
          [this] { Guarded([this] { ProxySettings1Click(); }); });
  connect(SelectService1, &QAction::triggered, this,
          [this] { Guarded([this] { SelectService1Click(); }); });
  connect(FileExit1, &QAction::triggered, this, &TMainForm::close);
  connect(HelpAbout1, &QAction::triggered, this,
          [this] { Guarded([this] { HelpAbout1Execute(); }); });
  connect(ReleaseNotes1, &QAction::triggered, this, [this] { ReleaseNotes1Click(); });
  connect(actnCloseForm, &QAction::triggered, this, [this] {
    if (QMdiSubWindow* active = MdiArea->activeSubWindow())
      active->close();
  });
  connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateCloseForm(); });
  for (auto [item, slot] :
       {std::pair{EditCut1, "cut"}, std::pair{EditCopy1, "copy"}, std::pair{EditPaste1, "paste"}}) {
    connect(item, &QAction::triggered, this, [slot = slot] {
      QWidget* focus = QApplication::focusWidget();
      const QByteArray signature = QByteArray(slot) + "()";
      if (focus && focus->metaObject()->indexOfSlot(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, slot);
    });
  }
}

void TMainForm::UpdateCloseForm() {
  QMdiSubWindow* active = MdiArea->activeSubWindow();
  const TMainMenuLink* menu = FindMenuForm();
  actnCloseForm->setEnabled(active && (!menu || active->widget() != menu->Form()));
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FindMenuForm() || !makeMenu_)
    return;
  menu_ = makeMenu_(*this);
  QMdiSubWindow* sub = MdiArea->addSubWindow(menu_->Form());
  menu_->SetScale(ScaleNum);
  sub->showMaximized();
}

void TMainForm::ApplicationEvents1Idle() {
  const TMainMenuLink* menu = FindMenuForm();
  if (!menu || !menu->IsLaidOut())
    return;
  if (!ServerChecked) {
    ServerChecked = true;
    DeleteLeftoverPageFiles(GetTempFolder());
    PostMessage(Handle(), WM_RECONNECT);
  }
  SelectService1->setEnabled(LoggedOn);
  ConnectionProperties1->setEnabled(!FileMenuLocked);
  ProxySettings1->setEnabled(!FileMenuLocked);
  const bool serviceCommands = ServiceOK && !ToolsMenuLocked;
  for (QAction* item : {Settings1, SetBackdatePass1, ExportMailMergefile1, CustomerInvoiceMessages1,
                        ExportEmailAddresses1, Backup1, MergeAccounts1})
    EnableCommand(item, serviceCommands);
  EnableCommand(ExportFamily1, serviceCommands && CustomerPageShown);
  UpdateCloseForm();
}

bool TMainForm::event(QEvent* event) {
  TWinMsgEvent* msg = AsWinMsg(event);
  if (!msg)
    return QMainWindow::event(event);
  Guarded([&] {
    switch (msg->Msg()) {
      case WM_RECONNECT:
        WMReconnect();
        break;
      case WM_SELECTSERVICE:
        WMSelectService();
        break;
      case WM_CUSTOMERPAGESHOWN:
        CustomerPageShown = msg->WParam() == 1;
        break;
      case WM_CLOSEPROGRAM:
        close();
        break;
      default:
        break;
    }
  });
  return true;
}

void TMainForm::WMReconnect() {
  // Only a failed check means no connection; what the logon raises is shown
  // as it is, and "Login As.." stays available to try again.
  try {
    TWaitCursor wait;
    gateway_.CheckServer();
  } catch (const std::exception&) {
    RestoreDefaultCursor();
    ShowNoConnection();
    throw;
  }
  RestoreDefaultCursor();
  ShowConnected();
  LogOn1Click();
}

void TMainForm::ShowNoConnection() {
  TMainMenuLink* menu = FindMenuForm();
  if (!menu)
    return;
  const QString caption = menu->Form()->windowTitle();
  if (caption != QLatin1String(kNoConnection))
    captionBeforeNoConnection_ = caption;
  menu->Form()->setWindowTitle(QString::fromUtf8(kNoConnection));
}

void TMainForm::ShowConnected() {
  TMainMenuLink* menu = FindMenuForm();
  if (menu && menu->Form()->windowTitle() == QLatin1String(kNoConnection))
    menu->Form()->setWindowTitle(captionBeforeNoConnection_);
}

void TMainForm::ShowNoServiceSelected() {
  if (TMainMenuLink* menu = FindMenuForm()) {
    menu->Form()->setWindowTitle(QString::fromUtf8(kNoServiceSelected));
    menu->Form()->setEnabled(false);
  }
}

void TMainForm::LogOn1Click() {
  if (LoggingOn)
    return;
  LoggingOn = true;
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clearLoggingOn{LoggingOn};

  QWidget* boxOwner = FindMenuForm() ? FindMenuForm()->Form() : this;
  std::string userName = Cut(ReadSettingString("Server", "LastUser", ""), kMaxLogonText);
  std::string password;
  bool loggedOn = false;
  while (ShowLogonDlg(this, "Quillaby Logon", userName, password)) {
    std::string scrambled = ScrambleText(password);
    password.assign(password.size(), '\0');
    password.clear();
    const std::string version =
        GetFileVersionText(QCoreApplication::applicationFilePath().toStdString());
    try {
      gateway_.SetComputerID(GetComputerID());
      const int32_t session =
          gateway_.GetSessionID(userName, scrambled, version, gateway_.ComputerID());
      if (session == 0) {
        MessageBox(boxOwner, "User \"" + userName + "\" is already logged on.", "Duplicate Login",
                   MB_OK | MB_ICONWARNING);
        break;
      }
      if (gateway_.SessionID() != 0) {
        // The new session exists; a failure to end the old one must not
        // leave the user without either.
        try {
          gateway_.CloseSessionID();
        } catch (const std::exception&) {
        }
      }
      gateway_.SetUserName(userName);
      gateway_.SetSessionID(session);
      WriteSettingString("Server", "LastUser", userName, "");
      loggedOn = true;
      break;
    } catch (const EServerConnection& e) {
      MessageBox(boxOwner, e.what(), ConnectionCaption(), MB_OK | MB_ICONWARNING);
    } catch (const std::exception& e) {
      MessageBox(boxOwner, e.what(), "Logon Error", MB_OK | MB_ICONWARNING);
    }
  }
  if (!loggedOn)
    return;
  LoggedOn = true;
  ShowConnected();
  const std::string stored = ReadSettingString("DataID", userName, "");
  // A stored service the user may no longer use is asked for again.
  bool storedAllowed = false;
  if (!stored.empty()) {
    std::vector<TServiceItem> services;
    try {
      services = UserServices(gateway_);
    } catch (const std::exception& e) {
      HandleException(e);
      if (!ServiceChosen)
        ShowNoServiceSelected();
      return;
    }
    storedAllowed = std::any_of(services.begin(), services.end(),
                                [&](const TServiceItem& s) { return s.Code == stored; });
    if (!storedAllowed)
      fetchedServices_ = std::move(services);
  }
  if (storedAllowed) {
    gateway_.SelectService(stored);
    ServiceChosen = true;
    ServiceSelected();
  } else {
    PostMessage(Handle(), WM_SELECTSERVICE);
  }
}

void TMainForm::SelectService1Click() {
  if (MdiArea->subWindowList().size() < 2) {
    PostMessage(Handle(), WM_SELECTSERVICE);
    return;
  }
  MsgBoxIds(this, 137, 136, MB_OK | MB_ICONWARNING);
}

void TMainForm::WMSelectService() {
  std::optional<std::vector<TServiceItem>> fetched;
  fetched.swap(fetchedServices_);
  TMainMenuLink* menu = FindMenuForm();
  if (menu && !menu->CanCloseAllPages())
    return;
  const int32_t current = ServiceCodeToNumber(gateway_.DataID());
  std::vector<TServiceItem> services = fetched ? std::move(*fetched) : UserServices(gateway_);
  std::stable_sort(services.begin(), services.end(),
                   [](const TServiceItem& a, const TServiceItem& b) {
                     return QString::fromStdString(a.Name).compare(QString::fromStdString(b.Name),
                                                                   Qt::CaseInsensitive) < 0;
                   });
  TSelectItemParams params;
  params.Caption = "Select Service";
  params.UseObjects = true;
  params.CancelResult = 0;
  params.Initial = current;
  for (const TServiceItem& s : services)
    params.Items.push_back({s.Name, ServiceCodeToNumber(s.Code)});
  const int result = ShowSelectItemDlg(this, params);
  if (result != 0 && result != current) {
    menu = FindMenuForm();
    if (menu)
      menu->DeactivateAllPages();
    const std::string code = ServiceNumberToCode(result);
    gateway_.SelectService(code);
    WriteSettingString("DataID", gateway_.UserName(), code, "");
    ServiceChosen = true;
    ServiceSelected();
  } else if (!ServiceChosen) {
    ShowNoServiceSelected();
  }
}

void TMainForm::ServiceSelected() {
  ServiceOK = false;
  int32_t state = 0;
  try {
    state = gateway_.GetAusState();
    ServiceOK = true;
  } catch (const std::exception& e) {
    HandleException(e);
  }
  TMainMenuLink* menu = FindMenuForm();
  if (!ServiceOK) {
    setWindowTitle(QString::fromUtf8(kNoServiceSelected));
    if (menu)
      menu->Form()->setEnabled(false);
    return;
  }
  if (state == 0) {
    if (const TMainFormCommand* settings = FindMainFormCommand("Settings1"))
      (*settings)(*this);
  }
  const std::string name = gateway_.GetServiceName();
  setWindowTitle(name.empty() ? QStringLiteral("<New Service>") : QString::fromStdString(name));
  // Both lock-out sets are applied even when one fails, each failing closed.
  std::exception_ptr failure;
  if ((menu = FindMenuForm())) {
    menu->Form()->setEnabled(true);
    try {
      menu->ApplyMenuLockouts();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  try {
    ApplyMenuBarLockouts();
  } catch (...) {
    if (!failure)
      failure = std::current_exception();
  }
  if (failure)
    std::rethrow_exception(failure);
}

void TMainForm::ApplyMenuBarLockouts() {
  FileMenuLocked = false;
  ToolsMenuLocked = false;
  std::vector<std::string> blocked;
  try {
    const std::string sql =
        "SELECT BlockedAction FROM UserLockouts\r\nWHERE (((UserLockouts.AppUser)=" +
        QuotedStr(gateway_.UserName()) + ") AND ((UserLockouts.Context)=" + QuotedStr("MenuBar") +
        "));";
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext())
      blocked.push_back(rs->Fields()["BlockedAction"].AsString());
    rs->Close();
  } catch (...) {
    FileMenuLocked = true;
    ToolsMenuLocked = true;
    throw;
  }
  for (const std::string& action : blocked) {
    if (action == "FileMenu")
      FileMenuLocked = true;
    else if (action == "ToolsMenu")
      ToolsMenuLocked = true;
  }
}

void TMainForm::ConnectionProperties1Click() {
  if (EditConnectionProperties(this, FindMenuForm() ? FindMenuForm()->Form() : this, gateway_))
    ServerChecked = false;
}

void TMainForm::ProxySettings1Click() {
  EditProxySettings(this, gateway_);
}

void TMainForm::HelpAbout1Execute() {
  TAboutBox box(gateway_, nullptr);
  box.ScaleNum = ScaleNum;
  box.exec();
}

void TMainForm::ReleaseNotes1Click() {
  ShellOpenFile(
      this, (QCoreApplication::applicationDirPath() + QStringLiteral("/Quillaby Release Notes.htm"))
                .toStdString());
}

bool TMainForm::FormCloseQuery() {
  // The MDI children are asked first: the main menu asks its pages.
  if (TMainMenuLink* menu = FindMenuForm(); menu && !menu->CanCloseAllPages())
    return false;
  QCoreApplication::processEvents();
  const auto children = MdiArea->subWindowList();
  if (children.isEmpty())
    return true;
  TMainMenuLink* menu = FindMenuForm();
  QMdiSubWindow* active = MdiArea->activeSubWindow();
  if (active && (!menu || active->widget() != menu->Form())) {
    active->close();
    return false;
  }
  return !menu || menu->CanCloseAllPages();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool canClose = false;
  Guarded([&] { canClose = FormCloseQuery(); });
  if (canClose)
    event->accept();
  else
    event->ignore();
}

}  // namespace qb
