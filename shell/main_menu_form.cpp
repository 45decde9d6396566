#include "shell/main_menu_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/version_text.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/convert.h"
#include "platform/ui/idle_hooks.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/controls/animate_image.h"
#include "shell/controls/image_list.h"
#include "shell/controls/saved_strings.h"
#include "shell/menu_images.h"
#include "shell/page_control.h"
#include "shell/page_frame.h"
#include "shell/page_registry.h"
#include "shell/upgrade/download_thread.h"
#include "shell/upgrade/download_timer.h"
#include "shell/user_lockouts.h"

namespace qb {

namespace {

constexpr char kMainMenuCaption[] = "Main Menu";
constexpr char kAttListClass[] = "TAttListFrame";
constexpr char kInvoiceBatchesClass[] = "TInvoiceBatchesFrame";
constexpr char kEmailsClass[] = "TEmailsPageFrame";
constexpr char kEmailsVersion[] = "6.6.0.0";
constexpr int kAttListNumber = 1;
constexpr int kServiceDetailsNumber = 17;
constexpr int kPersonnelNumber = 18;
constexpr int kPanelWidth = 190;
constexpr int kBannerHeight = 64;
// Set on a page between its Deactivate and its next Activate; it lives on
// the frame, so it dies with it.
constexpr char kDeactivatedMark[] = "qbDeactivated";

const QStringList kMenuLockouts = {"btnAttendanceList=1", "btnBookings=2",  "btnFeeEstimator=3",
                                   "btnCustomers=4",      "btnPayments=5",  "btnInvoices=6",
                                   "btnCCMSTasks=7",      "btnVacancies=8", "btnSessions=10",
                                   "btnFeeScales=11",     "btnReports=12",  "btnRemittances=13",
                                   "btnExtraCharges=14",  "btnISCases=15"};

// Every menu number a lock-out can name.
std::set<int> AllLockable() {
  return {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
}

struct TNavDef {
  TNavLink TMainMenuForm::*Member;
  const char* Name;
  const char* Caption;
  const char* Class;
  int Icon;
  int LockNumber;  // 0: never locked
  bool KeyUserOnly;
  bool IsForm;
};

struct TGroupDef {
  const char* Name;
  const char* Caption;
  std::vector<TNavDef> Links;
};

const std::vector<TGroupDef>& NavTable() {
  using F = TMainMenuForm;
  static const std::vector<TGroupDef> table = {
      {"pnlBookings",
       "Bookings",
       {{&F::lblAttList, "lblAttList", "Attendance List", "TAttListFrame", 1, 1, false, false},
        {&F::lblBlkBkgs, "lblBlkBkgs", "Block Bookings", "TBookingsFrame", 2, 2, false, false},
        {&F::lblFeeEst, "lblFeeEst", "Fee Estimator", "TFeeEstimatorFrame", 3, 3, false, false},
        {&F::lblExtChgs, "lblExtChgs", "Extra Charges", "TExtraChargesFrame", 14, 14, false, false},
        {&F::lblPermWaiting, "lblPermWaiting", "Permnt Waiting List", "TPermWaitingFrame", 16, 0,
         false, false},
        {&F::lblSessVacs, "lblSessVacs", "Session Vacancies", "TSessVacsFrame", 19, 0, false,
         false}}},
      {"pnlAccts",
       "Accounts",
       {{&F::lblCusts, "lblCusts", "Customers", "TCustomerFrame", 4, 4, false, false},
        {&F::lblPaymts, "lblPaymts", "Payments", "TPaymentsFrame", 5, 5, false, false},
        {&F::lblInvs, "lblInvs", "Invoices", "TInvoiceBatchesFrame", 6, 6, false, false},
        {&F::lblEmails, "lblEmails", "Emails", "TEmailsPageFrame", 9, 0, false, false}}},
      {"pnlCCMS",
       "CCMS",
       {{&F::lblCCMSTasks, "lblCCMSTasks", "CCMS Tasks", "TCCMSErrorsFrame", 7, 7, false, false},
        {&F::lblISCases, "lblISCases", "IS Cases", "TISCasesFrame", 15, 15, false, false},
        {&F::lblVacRpts, "lblVacRpts", "Vacancies Reports", "TVacancyReportsFrame", 8, 8, false,
         false},
        {&F::lblRemits, "lblRemits", "Remittances", "TRemittancesForm", 13, 13, false, true},
        {&F::lblPers, "lblPers", "Personnel", "TPersonnelFrame", 18, 0, true, false},
        // Its page carries the IS Cases number, so it follows that lock-out.
        {&F::lblISInnoCases, "lblISInnoCases", "IS Innovative Cases", "TInnoCasesFrame", 15, 15,
         false, false}}},
      {"pnlAdmin",
       "Administration",
       {{&F::lblSvcDetls, "lblSvcDetls", "Service Details", "TApprovalsFrame", 17, 0, true, false},
        {&F::lblSess, "lblSess", "Sessions", "TSessionsFrame", 10, 10, false, false},
        {&F::lblFeeSch, "lblFeeSch", "Fee Schedules", "TFeeScalesFrame", 11, 11, false, false},
        {&F::lblRpts, "lblRpts", "Reports", "TReportsMenuFrame", 12, 12, false, false}}},
  };
  return table;
}

}  // namespace

TMainMenuForm::TMainMenuForm(TVyDataModule& gateway, QMdiArea* mdiArea,
                             const TPageRegistry& registry, QWidget* parent)
    : QWidget(parent), gateway_(gateway), mdiArea_(mdiArea), registry_(registry) {
  setObjectName("MainMenuForm");
  setWindowTitle(kMainMenuCaption);
  // A form has the forms' font of its own, not that of the scaled main
  // window that holds it: SetScale scales it once.
  setFont(QApplication::font());

  imglstTabs = new TCustomImageList(QSize(16, 16), this);
  FillTabIcons(*imglstTabs);
  imglstExpandCollapse = new TCustomImageList(QSize(16, 16), this);
  FillExpandCollapse(*imglstExpandCollapse);
  sstrsMenuLockouts = new TSavedStrings(this);
  sstrsMenuLockouts->SetItems(kMenuLockouts);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setAutoFillBackground(true);
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setFixedHeight(kBannerHeight);
  panelLayout->addWidget(Image1);
  ScrollBox1 = new QScrollArea(Panel1);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setWidgetResizable(true);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnlNavBar = new TNavBar(imglstTabs, imglstExpandCollapse);
  pnlNavBar->setObjectName("pnlNavBar");
  ScrollBox1->setWidget(pnlNavBar);
  panelLayout->addWidget(ScrollBox1, 1);
  layout->addWidget(Panel1);

  PageControl1 = new TPageControl(this, this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->TabBar()->Images = imglstTabs;
  PageControl1->OnChanging = [this] { return TabChanging(); };
  connect(PageControl1->TabBar(), &TPageTabBar::UserChangedTab, this, [this] { ShowActivePage(); });
  connect(PageControl1->TabBar(), &TPageTabBar::CloseCrossClicked, this,
          [this](int index) { CloseCrossClicked(index); });
  layout->addWidget(PageControl1, 1);

  CreateNavBar();
  // As wide as the design, or wider when the font needs it.
  const int panelWidth =
      std::max(kPanelWidth, pnlNavBar->NeededWidth() + 2 * ScrollBox1->frameWidth() +
                                ScrollBox1->verticalScrollBar()->sizeHint().width());
  Panel1->setFixedWidth(panelWidth);
  Image1->setPixmap(MenuBanner(panelWidth, kBannerHeight));
  connect(pnlNavBar, &TNavBar::LinkClicked, this,
          [this](TLinkLabel* label) { LinkClicked(label); });
  // Laid out one panel per idle moment; the main form waits for it.
  AddIdleHook(this, [this] { return pnlNavBar->LayoutStep(); });

  tmrDownload = new QTimer(this);
  tmrDownload->setObjectName("tmrDownload");
  tmrDownload->setInterval(DownloadTimerIntervals().FirstMs);
  connect(tmrDownload, &QTimer::timeout, this, [this] { tmrDownloadTimer(); });
  tmrDownload->start();
  if (mdiArea_) {
    mdiArea_->window()->installEventFilter(this);
  }
}

TMainMenuForm::~TMainMenuForm() {
  // The threads' handlers reach into this form: none may outlive it.
  for (TUpgradeThread* thread : findChildren<TUpgradeThread*>(Qt::FindDirectChildrenOnly)) {
    thread->Terminate();
  }
  qDeleteAll(findChildren<TUpgradeThread*>(Qt::FindDirectChildrenOnly));
}

void TMainMenuForm::CreateNavBar() {
  for (const TGroupDef& groupDef : NavTable()) {
    TNavGroup& group = pnlNavBar->AddGroup(groupDef.Name, groupDef.Caption);
    for (const TNavDef& def : groupDef.Links) {
      TNavLink& link = this->*def.Member;
      link = pnlNavBar->AddLink(group, def.Name, def.Caption, def.Icon);
      links_.push_back({&link, def.Class, def.LockNumber, def.KeyUserOnly, def.IsForm});
    }
  }
  UpdateLinks();
}

void TMainMenuForm::UpdateLinks() {
  for (const TLinkEntry& entry : links_) {
    const bool registered = entry.IsForm ? registry_.FindForm(entry.PageClass) != nullptr
                                         : registry_.FindPage(entry.PageClass) != nullptr;
    const bool locked = entry.MenuNumber != 0 && lockedNumbers_.count(entry.MenuNumber) > 0;
    entry.Link->SetEnabled(registered && !locked && (!entry.KeyUserOnly || keyUser_));
  }
}

void TMainMenuForm::LinkClicked(TLinkLabel* label) {
  for (const TLinkEntry& entry : links_) {
    if (entry.Link->Label != label || !label->isEnabled()) {
      continue;
    }
    if (entry.IsForm) {
      ShowMDIForm(entry.PageClass);
    } else if (entry.PageClass == kEmailsClass) {
      EmailsClicked();
    } else {
      OpenPage(entry.PageClass);
    }
    return;
  }
}

void TMainMenuForm::EmailsClicked() {
  if (IsLaterVersion(kEmailsVersion, gateway_.GetServerVersion())) {
    MessageBox(this,
               "The Email facility requires the server to be at version 6.6.0 or higher.\r\n\r\n"
               "This server update has already been released. Please determine\r\n"
               "why the server has not yet been upgraded to version 6.6.0",
               "Server Needs Upgrade", MB_ICONWARNING);
    return;
  }
  OpenPage(kEmailsClass);
}

HWND TMainMenuForm::Handle() {
  return WindowHandle(this);
}

HWND TMainMenuForm::MainWnd() const {
  return mdiArea_ ? WindowHandle(mdiArea_->window()) : 0;
}

bool TMainMenuForm::IsLaidOut() const {
  return pnlNavBar->IsLaidOut();
}

void TMainMenuForm::OpenPage(const std::string& frameClass) {
  if (const TPageClass* page = registry_.FindPage(frameClass)) {
    OpenPage(*page);
  }
}

void TMainMenuForm::OpenPage(const TPageClass& frameClass) {
  try {
    gateway_.CheckUser();
  } catch (const std::exception&) {
    // The main form checks the server and logs on again; it shows what
    // went wrong.
    PostMessage(MainWnd(), WM_RECONNECT);
    return;
  }

  TTabSheet* found = nullptr;
  int highTag = 0;
  for (int i = 0; i < PageControl1->PageCount(); ++i) {
    TTabSheet* sheet = PageControl1->Pages(i);
    highTag = std::max(highTag, sheet->Tag);
    if (const TPageFrame* frame = sheet->Frame(); frame && frameClass.IsInstance(frame)) {
      found = sheet;
    }
  }

  if (found) {
    PageControl1->SetActivePage(found);
  } else {
    TTabSheet* sheet = PageControl1->ActivePage();
    TPageFrame* current = sheet ? sheet->Frame() : nullptr;
    if (current && !current->CanLeave(true)) {
      return;
    }
    std::unique_ptr<TPageFrame> frame(frameClass.Create(this));
    if (frame->CanOpen(Handle())) {
      if (sheet) {
        if (current) {
          FreeFrame(current);
        }
      } else {
        sheet = new TTabSheet(this);
        sheet->Tag = highTag + 1;
        sheet->setObjectName(QString("TabSheet%1").arg(sheet->Tag));
        PageControl1->AddSheet(sheet, QString());
        if (ScaleNum > 0 && ScaleNum != 10) {
          ScaleWidget(sheet, ScaleNum, 10);
        }
      }
      PageControl1->SetSheetCaption(sheet, frame->lblCaption->text());
      sheet->ImageIndex = frame->Tag;
      if (ScaleNum > 0 && ScaleNum != 10) {
        ScaleWidget(frame.get(), ScaleNum, 10);
      }
      frame->SetScale(ScaleNum);
      TPageFrame* opened = frame.release();
      sheet->SetFrame(opened);
      QCoreApplication::processEvents();
      ActivateFrame(opened);
      PageControl1->SetActivePage(PageControl1->Pages(PageControl1->PageCount() - 1));
    }
  }
  ShowActivePage();
}

void TMainMenuForm::ShowActivePage() {
  TTabSheet* sheet = PageControl1->ActivePage();
  if (!sheet) {
    return;
  }
  setWindowTitle(PageControl1->SheetCaption(sheet));
  if (TPageFrame* frame = sheet->Frame()) {
    frame->PageShowing(true);
  }
  PageControl1->TabBar()->update();
}

QWidget* TMainMenuForm::ShowMDIForm(const std::string& formClass) {
  const TFormClass* form = registry_.FindForm(formClass);
  if (!form || !mdiArea_) {
    return nullptr;
  }
  QWidget* found = nullptr;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    QWidget* child = sub->widget();
    if (!child || !form->IsInstance(child)) {
      continue;
    }
    if (sub->isMinimized() || sub->isMaximized()) {
      sub->showNormal();
    } else {
      sub->show();
    }
    mdiArea_->setActiveSubWindow(sub);
    found = child;
  }
  if (!found) {
    found = form->Create(mdiArea_->window());
    if (ScaleNum > 0 && ScaleNum != 10) {
      ScaleWidget(found, ScaleNum, 10);
    }
    QMdiSubWindow* sub = mdiArea_->addSubWindow(found);
    sub->show();
  }
  return found;
}

bool TMainMenuForm::CanCloseAllPages() {
  bool all = true;
  for (int i = 0; i < PageControl1->PageCount(); ++i) {
    if (TPageFrame* frame = PageControl1->Pages(i)->Frame(); frame && !frame->CanLeave(true)) {
      all = false;
    }
  }
  return all;
}

void TMainMenuForm::DeactivateAllPages() {
  for (int i = PageControl1->PageCount() - 1; i >= 0; --i) {
    if (TPageFrame* frame = PageControl1->Pages(i)->Frame()) {
      DeactivateFrame(frame);
    }
  }
}

void TMainMenuForm::ApplyMenuLockouts() {
  std::exception_ptr failure;
  std::set<int> locked;
  bool keyUser = false;
  try {
    keyUser = gateway_.IsKeyUser();
    for (const std::string& name : ReadUserLockouts(gateway_, "MainMenu")) {
      const QString number = sstrsMenuLockouts->Value(QString::fromStdString(name));
      if (!number.isEmpty()) {
        locked.insert(StrToInt(number.toStdString()));
      }
    }
  } catch (const std::exception&) {
    failure = std::current_exception();
    locked = AllLockable();
  }
  keyUser_ = keyUser;
  lockedNumbers_ = locked;
  UpdateLinks();

  // Pages the user may no longer see; key-user pages go with the key-user
  // links after a log-on as someone else.
  std::set<int> closing = locked;
  if (!keyUser) {
    closing.insert({kServiceDetailsNumber, kPersonnelNumber});
  }
  for (int i = PageControl1->PageCount() - 1; i >= 0; --i) {
    TTabSheet* sheet = PageControl1->Pages(i);
    TPageFrame* frame = sheet->Frame();
    if (frame && closing.count(frame->Tag) == 0 && frame->CanOpen(0)) {
      ActivateFrame(frame);
    } else {
      CloseSheet(sheet);
    }
  }

  if (PageControl1->PageCount() == 0 && locked.count(kAttListNumber) == 0) {
    OpenPage(kAttListClass);
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

void TMainMenuForm::SetScale(int numerator) {
  if (ScaleNum != 0) {
    return;
  }
  ScaleNum = numerator;
  if (numerator == 10) {
    return;
  }
  ScaleWidget(this, numerator, 10);
  PageControl1->SetTabHeight(MulDiv(25, numerator, 10));
  PageControl1->SetTabWidth(MulDiv(PageControl1->TabWidth(), numerator, 10));
  Image1->setScaledContents(numerator < 10);
}

bool TMainMenuForm::TabChanging() {
  TTabSheet* sheet = PageControl1->ActivePage();
  TPageFrame* frame = sheet ? sheet->Frame() : nullptr;
  const bool allowed = !frame || frame->CanLeave(true);
  if (allowed && frame) {
    frame->PageShowing(false);
  }
  return allowed;
}

void TMainMenuForm::CloseCrossClicked(int index) {
  TTabSheet* sheet = PageControl1->Pages(index);
  if (!sheet) {
    return;
  }
  if (TPageFrame* frame = sheet->Frame(); frame && !frame->CanLeave(false)) {
    return;
  }
  CloseSheet(sheet);
  ShowActivePage();
}

void TMainMenuForm::CloseSheet(TTabSheet* sheet) {
  if (TPageFrame* frame = sheet->Frame()) {
    DeactivateFrame(frame);
  }
  PageControl1->RemoveSheet(sheet);
  delete sheet;
  if (PageControl1->PageCount() == 0) {
    setWindowTitle(kMainMenuCaption);
  }
}

void TMainMenuForm::ActivateFrame(TPageFrame* frame) {
  frame->setProperty(kDeactivatedMark, false);
  frame->Activate(Handle());
}

void TMainMenuForm::DeactivateFrame(TPageFrame* frame) {
  if (!frame->property(kDeactivatedMark).toBool()) {
    frame->setProperty(kDeactivatedMark, true);
    frame->Deactivate();
  }
}

void TMainMenuForm::FreeFrame(TPageFrame* frame) {
  DeactivateFrame(frame);
  delete frame;
}

bool TMainMenuForm::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    switch (message->Msg()) {
      case WM_FREEFRAME: {
        // The frame comes as its window handle, so a stale one finds nothing.
        auto* frame =
            qobject_cast<TPageFrame*>(FindWindowObject(static_cast<HWND>(message->LParam())));
        if (frame && isAncestorOf(frame)) {
          FreeFrame(frame);
        }
        return true;
      }
      case WM_OPENINVOICEBATCHES:
        OpenPage(kInvoiceBatchesClass);
        return true;
      case WM_DOWNLOADENDED:
        WMDownloadEnded(message->WParam());
        return true;
      case WM_SERVERUPGRADEDOWNLOADED:
        WMServerUpgradeDownloaded();
        return true;
      case WM_STARTDOWNLOAD:
        WMStartDownload();
        return true;
      default:
        break;
    }
  }
  return QWidget::event(event);
}

bool TMainMenuForm::FormCloseQuery() {
  if (!CanCloseAllPages()) {
    return false;
  }
  if (DownloadThread) {
    DownloadThread->Terminate();
    CloseRequested = true;
    return false;
  }
  return true;
}

bool TMainMenuForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close && DownloadThread && mdiArea_ &&
      watched == mdiArea_->window()) {
    FormCloseQuery();
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TMainMenuForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  event->accept();
  DeactivateAllPages();
  PostMessage(MainWnd(), WM_CLOSEPROGRAM);
  deleteLater();
}

TMainMenuForm* FindMenuForm(QMdiArea* mdiArea) {
  TMainMenuForm* found = nullptr;
  for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* form = qobject_cast<TMainMenuForm*>(sub->widget())) {
      found = form;
    }
  }
  return found;
}

}  // namespace qb
