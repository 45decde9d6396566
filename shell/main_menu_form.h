#pragma once
// The main menu: the main form's first MDI child. A navigation bar of four
// groups of links on the left, and a tab control on the right that hosts one
// page at a time. It opens, replaces and closes the pages, applies the
// user's lock-outs to the links and the open pages, and opens the one MDI
// form the bar offers.

#include <QWidget>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/post_message.h"
#include "shell/nav_bar.h"

class QMdiArea;
class QScrollArea;
class QTimer;

namespace qb {

class TCustomImageList;
class TDownloadThread;
class TGetAvailableVersThread;
class TGetServerVersionThread;
class TPageControl;
class TPageFrame;
class TPageRegistry;
class TSavedStrings;
class TTabSheet;
class TVyDataModule;
struct TPageClass;

class TMainMenuForm : public QWidget {
  Q_OBJECT

 public:
  // mdiArea: the main form's MDI area (the main form is its window); null
  // when the menu stands alone.
  TMainMenuForm(TVyDataModule& gateway, QMdiArea* mdiArea, const TPageRegistry& registry,
                QWidget* parent = nullptr);
  ~TMainMenuForm() override;

  QWidget* Panel1;
  QLabel* Image1;
  QScrollArea* ScrollBox1;
  TNavBar* pnlNavBar;
  TCustomImageList* imglstTabs;
  TCustomImageList* imglstExpandCollapse;
  TPageControl* PageControl1;
  // Lock-out names of the server to menu numbers.
  TSavedStrings* sstrsMenuLockouts;
  // The upgrade check: first tick a minute after the form opens.
  QTimer* tmrDownload;

  TNavLink lblAttList, lblBlkBkgs, lblFeeEst, lblExtChgs, lblPermWaiting, lblSessVacs;
  TNavLink lblCusts, lblPaymts, lblInvs, lblEmails;
  TNavLink lblCCMSTasks, lblISCases, lblVacRpts, lblRemits, lblPers, lblISInnoCases;
  TNavLink lblSvcDetls, lblSess, lblFeeSch, lblRpts;

  bool CloseRequested = false;
  // The running client download; null when none. A child of the form.
  TDownloadThread* DownloadThread = nullptr;
  std::string DownloadError;
  int ScaleNum = 0;

  bool ServerUpgradeSeen = false;
  bool InstallOffered = false;
  bool ShowingDownloadError = false;
  std::string AvailableVersion;
  int32_t AvailableSize = 0;
  std::string DownloadedVersion;
  std::string InProgressVersion;
  std::string RunningVersion;

  // Shows the page of that registered class, opening it in place of the
  // shown one when none of that class is open.
  void OpenPage(const std::string& frameClass);
  void OpenPage(const TPageClass& frameClass);
  // The MDI form of that registered class, shown; null when not registered.
  QWidget* ShowMDIForm(const std::string& formClass);
  // Every page is asked, even after one refused.
  bool CanCloseAllPages();
  // Last tab first; the pages stay.
  void DeactivateAllPages();
  // After a log-on or service change. Fails closed: when the lock-outs
  // cannot be read every lockable link is disabled and its pages closed,
  // then the error is raised.
  void ApplyMenuLockouts();
  // Once; later calls are ignored.
  void SetScale(int numerator);
  bool IsLaidOut() const;

  HWND Handle();

  // The upgrade check and download.
  void tmrDownloadTimer();
  void ServerVersionTerminated(TGetServerVersionThread& thread);
  void AvailableVersTerminated(TGetAvailableVersThread& thread);
  void DownloadTerminated(TDownloadThread& thread);
  void WMStartDownload();
  void WMDownloadEnded(WPARAM result);
  void WMServerUpgradeDownloaded();
  // Starts the downloaded package once its signature verifies.
  void InstallUpgrade();

 protected:
  bool event(QEvent* event) override;
  // The main window's close while a download runs goes through this form's
  // close query first.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TLinkEntry {
    TNavLink* Link;
    std::string PageClass;  // or the MDI form's class for Remittances
    int MenuNumber;         // its lock-out number; 0 when never locked
    bool KeyUserOnly;
    bool IsForm;
  };

  // The pages are asked; a running download is stopped and the form closes
  // once it has ended.
  bool FormCloseQuery();
  void CreateNavBar();
  void LinkClicked(TLinkLabel* label);
  void EmailsClicked();
  // Enabled when its class is registered, not locked, and allowed the user.
  void UpdateLinks();
  HWND MainWnd() const;

  void ShowActivePage();
  bool TabChanging();
  void CloseCrossClicked(int index);
  // Deactivates (once) and frees the sheet with its page.
  void CloseSheet(TTabSheet* sheet);
  void ActivateFrame(TPageFrame* frame);
  // A page is deactivated at most once until activated again.
  void DeactivateFrame(TPageFrame* frame);
  void FreeFrame(TPageFrame* frame);

  TVyDataModule& gateway_;
  // The downloader interface is used by one thread at a time: no new check
  // while the last one runs or the download it asked for is still to start.
  bool availableCheckRunning_ = false;
  bool downloadStartPending_ = false;
  QMdiArea* mdiArea_;
  const TPageRegistry& registry_;
  std::vector<TLinkEntry> links_;
  std::set<int> lockedNumbers_;
  bool keyUser_ = false;
};

// The main menu among the MDI children: the last one in child order, or null.
TMainMenuForm* FindMenuForm(QMdiArea* mdiArea);

}  // namespace qb
