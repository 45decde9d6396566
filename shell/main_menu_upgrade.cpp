// The main menu's upgrade check: the timer, the threads' completion
// handlers, the download messages and the installation.

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "core/settings_file.h"
#include "core/version_text.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/shell_execute.h"
#include "platform/ui/window_messages.h"
#include "shell/main_menu_form.h"
#include "shell/upgrade/download_thread.h"
#include "shell/upgrade/download_timer.h"
#include "shell/upgrade/upgrade_package.h"
#include "shell/upgrade/version_threads.h"

namespace qb {

namespace {

constexpr char kDownloads[] = "Downloads";
constexpr char kInProgressKey[] = "QuillabyInProgress";
constexpr char kVersionKey[] = "QuillabyVersion";

constexpr WPARAM kDownloadFailed = 0;
constexpr WPARAM kDownloadComplete = 1;
constexpr WPARAM kDownloadStopped = 2;

void RemoveDownloadSetting(const char* key) {
  WriteSettingString(kDownloads, key, "", "");
}

}  // namespace

void TMainMenuForm::tmrDownloadTimer() {
  if (ServerUpgradeSeen || InstallOffered || DownloadThread || availableCheckRunning_ ||
      downloadStartPending_) {
    return;
  }
  const int later = DownloadTimerIntervals().LaterMs;
  if (tmrDownload->interval() != later) {
    tmrDownload->setInterval(later);
  }

  auto* serverThread = new TGetServerVersionThread(gateway_, this);
  serverThread->FreeOnTerminate = true;
  serverThread->OnTerminate = [this, serverThread] { ServerVersionTerminated(*serverThread); };
  serverThread->Start();

  DownloadedVersion = ReadSettingString(kDownloads, kVersionKey, "");
  InProgressVersion = ReadSettingString(kDownloads, kInProgressKey, "");
  RunningVersion = GetFileVersionText(QCoreApplication::applicationFilePath().toStdString());

  auto* availableThread = new TGetAvailableVersThread(gateway_, this);
  availableThread->FreeOnTerminate = true;
  availableThread->OnTerminate = [this, availableThread] {
    AvailableVersTerminated(*availableThread);
  };
  availableCheckRunning_ = true;
  availableThread->Start();

  if (!DownloadedVersion.empty() && IsLaterVersion(DownloadedVersion, RunningVersion) &&
      InProgressVersion.empty()) {
    InstallOffered = true;
    if (MessageBox(this,
                   Format("Version %s has been downloaded\r\nand is ready to install.\r\n\r\n"
                          "Do you want to install it now?",
                          DownloadedVersion),
                   "Upgrade Available", MB_YESNO | MB_ICONINFORMATION) == IDYES) {
      InstallUpgrade();
    }
  }
}

void TMainMenuForm::ServerVersionTerminated(TGetServerVersionThread& thread) {
  // A failure (no session yet, no server) waits for the next tick. Told once,
  // even when a slow check overlapped the next one.
  if (!thread.Failed && !ServerUpgradeSeen &&
      IsLaterVersion(thread.DownloadedServerVersion, thread.ServerVersion)) {
    ServerUpgradeSeen = true;
    PostMessage(Handle(), WM_SERVERUPGRADEDOWNLOADED);
  }
}

void TMainMenuForm::WMServerUpgradeDownloaded() {
  MessageBox(this,
             "The server has downloaded an upgrade to install.\r\n\r\n"
             "Please exit Quillaby then use the \"Install Upgrade\"\r\n"
             "button located on the Dravo Data Server application.",
             "Server Upgrade Downloaded", MB_ICONINFORMATION);
}

void TMainMenuForm::AvailableVersTerminated(TGetAvailableVersThread& thread) {
  availableCheckRunning_ = false;
  if (thread.Failed) {
    return;
  }
  AvailableVersion = thread.Details.Version;
  AvailableSize = thread.Details.Size;
  if (IsLaterVersion(AvailableVersion, RunningVersion) &&
      IsLaterVersion(AvailableVersion, DownloadedVersion)) {
    downloadStartPending_ = PostMessage(Handle(), WM_STARTDOWNLOAD);
  }
}

void TMainMenuForm::WMStartDownload() {
  downloadStartPending_ = false;
  if (DownloadThread) {
    // The newer package is started by a later tick.
    if (IsLaterVersion(AvailableVersion, InProgressVersion)) {
      DownloadThread->Terminate();
    }
    return;
  }
  const std::string target = UpgradePackageFileName();
  bool resume = false;
  std::string version;
  if (InProgressVersion.empty() || IsLaterVersion(AvailableVersion, InProgressVersion)) {
    WriteSettingString(kDownloads, kInProgressKey, AvailableVersion, "");
    InProgressVersion = AvailableVersion;
    QFile::remove(QString::fromStdString(target));
    version = AvailableVersion;
  } else {
    resume = QFile::exists(QString::fromStdString(target));
    version = resume ? InProgressVersion : AvailableVersion;
  }

  auto* thread = new TDownloadThread(gateway_, this);
  thread->FileName = target;
  thread->Size = AvailableSize;
  thread->Resume = resume;
  thread->Version = version;
  thread->OnTerminate = [this, thread] { DownloadTerminated(*thread); };
  DownloadThread = thread;
  thread->Start();
}

void TMainMenuForm::DownloadTerminated(TDownloadThread& thread) {
  WPARAM result = kDownloadStopped;
  if (thread.Failed) {
    DownloadError = thread.ErrorText;
    result = kDownloadFailed;
  } else if (thread.BytesDone == thread.Size) {
    result = kDownloadComplete;
  }
  PostMessage(Handle(), WM_DOWNLOADENDED, result);
}

void TMainMenuForm::WMDownloadEnded(WPARAM result) {
  if (!DownloadThread) {
    return;
  }
  std::unique_ptr<TDownloadThread> thread(DownloadThread);
  DownloadThread = nullptr;
  thread->wait();

  if (result == kDownloadComplete) {
    // The version fetched, which the offer may have moved past meanwhile.
    RemoveDownloadSetting(kInProgressKey);
    WriteSettingString(kDownloads, kVersionKey, thread->Version, "");
  } else if (result == kDownloadStopped && thread->RanToEnd) {
    // Every chunk came and the file is still not the package: start afresh.
    QFile::remove(QString::fromStdString(thread->FileName));
    RemoveDownloadSetting(kInProgressKey);
    InProgressVersion.clear();
  }
  thread.reset();

  if (result == kDownloadFailed && !ShowingDownloadError) {
    ShowingDownloadError = true;
    MessageBox(this, DownloadError, "Download failed", MB_ICONINFORMATION);
    ShowingDownloadError = false;
  }
  if (CloseRequested) {
    close();
  }
}

void TMainMenuForm::InstallUpgrade() {
  const std::string package = UpgradePackageFileName();
  TVerifiedInstaller installer;
  switch (installer.Prepare(package, PublisherCertificateFileName())) {
    case TVerifiedInstaller::TResult::Verified:
      break;
    case TVerifiedInstaller::TResult::PublisherUnknown:
      MessageBox(this,
                 Format("The downloaded upgrade cannot be verified:\r\n%s\r\n\r\n"
                        "Please report this problem.",
                        installer.ErrorText()),
                 "Unable to Launch Upgrade", MB_ICONWARNING);
      return;
    case TVerifiedInstaller::TResult::Refused:
      QFile::remove(QString::fromStdString(package));
      RemoveDownloadSetting(kVersionKey);
      DownloadedVersion.clear();
      MessageBox(this,
                 Format("The downloaded upgrade failed verification and has been deleted:\r\n"
                        "%s\r\n\r\nPlease report this problem.",
                        installer.ErrorText()),
                 "Unable to Launch Upgrade", MB_ICONWARNING);
      return;
  }

  const std::string folder = SettingsFolder();
  int result = ShellExecute("open", installer.FileName(), folder);
  if (result == SE_ERR_ACCESSDENIED) {
    result = ShellExecute("runas", installer.FileName(), folder);
  }
  if (result > 32) {
    installer.Keep();
    close();
  } else {
    MessageBox(this,
               Format("ShellExecute returned Error %d\r\nPlease report this problem.", result),
               "Unable to Launch Upgrade", MB_ICONWARNING);
  }
}

}  // namespace qb
