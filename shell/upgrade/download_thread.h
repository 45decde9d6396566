#pragma once
// Downloads the offered client package in chunks of 1,024 bytes into a file,
// resuming a partial file at its last whole chunk. A chunk the server does
// not provide yet is asked for again after a random wait of 60 to 599
// seconds, for as long as the thread is not told to terminate.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/exception.h"
#include "shell/upgrade/upgrade_thread.h"

namespace qb {

class TVyDataModule;

class EDownloadError : public Exception {
  using Exception::Exception;
};

inline constexpr int64_t kUpgradeChunkSize = 1024;
// Chunk numbers travel as 16-bit values.
inline constexpr int64_t kMaxUpgradeChunks = 65536;

// The number of chunks a package of that size has; EDownloadError when it
// has more than the chunk numbers can name.
int64_t ChunkCount(int64_t size);

// Where a download resumes: the bytes of the file it keeps and the first
// chunk it asks for. A short last chunk is dropped (the file is cut back to
// the chunk boundary) while the file is smaller than the package, so the
// chunk is fetched whole rather than appended after its own first part.
struct TResumePoint {
  int64_t KeepBytes = 0;
  int64_t FirstChunk = 0;
};
TResumePoint ResumePointOf(int64_t fileSize, int64_t packageSize);

class TDownloadThread : public TUpgradeThread {
 public:
  explicit TDownloadThread(TVyDataModule& gateway, QObject* owner = nullptr);
  ~TDownloadThread() override;

  int64_t BytesDone = 0;
  std::string FileName;
  std::string Version;
  int64_t Size = 0;
  bool Resume = false;
  // Every chunk up to the last was fetched (not told to terminate, no
  // failure); with BytesDone other than Size the file is not the package.
  bool RanToEnd = false;

  // The back-off before asking for a chunk again, in seconds (waited one
  // second at a time). Random 60 to 599 unless a test sets it.
  std::function<int()> BackoffSeconds;

 protected:
  void Execute() override;

 private:
  // False when told to terminate while waiting.
  bool WaitBackoff();

  TVyDataModule& gateway_;
};

}  // namespace qb
