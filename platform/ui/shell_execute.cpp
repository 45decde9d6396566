#include "platform/ui/shell_execute.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <thread>

extern char** environ;

namespace qb {

namespace {

// xdg-open's exit codes.
constexpr int kXdgFileMissing = 2;
constexpr int kXdgToolMissing = 3;
constexpr int kXdgActionFailed = 4;

// xdg-open normally returns at once; one that is still running is the
// opened program itself, in the foreground.
constexpr auto kHandOverWait = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

int ResultOfExit(int status) {
  if (!WIFEXITED(status)) {
    return SE_ERR_NOASSOC;
  }
  switch (WEXITSTATUS(status)) {
    case 0:
      return SE_STARTED;
    case kXdgFileMissing:
      return SE_ERR_FNF;
    case kXdgActionFailed:
      return SE_ERR_ACCESSDENIED;
    case kXdgToolMissing:
    default:
      return SE_ERR_NOASSOC;
  }
}

}  // namespace

int ShellExecute(const std::string&, const std::string& fileName, const std::string& directory) {
  const QFileInfo file(QString::fromStdString(fileName));
  if (!file.exists()) {
    return SE_ERR_FNF;
  }
  if (!file.isReadable()) {
    return SE_ERR_ACCESSDENIED;
  }
  const std::string program = QStandardPaths::findExecutable("xdg-open").toStdString();
  if (program.empty()) {
    return SE_ERR_NOASSOC;
  }
  // An absolute path, so the argument can never read as an option.
  const std::string path = file.absoluteFilePath().toStdString();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return spawned == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_NOASSOC;
  }

  const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      return ResultOfExit(status);
    }
    if (done < 0) {
      return SE_ERR_NOASSOC;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return SE_STARTED;
}

}  // namespace qb
