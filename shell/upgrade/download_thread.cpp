#include "shell/upgrade/download_thread.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>

#include "server/vy_data_module.h"

namespace qb {

namespace {

int RandomBackoffSeconds() {
  return QRandomGenerator::global()->bounded(540) + 60;
}

std::string FileError(const std::string& action, const QFile& file) {
  return "Unable to " + action + " " + file.fileName().toStdString() + ": " +
         file.errorString().toStdString();
}

}  // namespace

int64_t ChunkCount(int64_t size) {
  const int64_t count = size / kUpgradeChunkSize + (size % kUpgradeChunkSize != 0 ? 1 : 0);
  if (count > kMaxUpgradeChunks) {
    throw EDownloadError("The upgrade package of " + std::to_string(size) +
                         " bytes is too large to download.");
  }
  return count;
}

TResumePoint ResumePointOf(int64_t fileSize, int64_t packageSize) {
  const int64_t whole = fileSize / kUpgradeChunkSize;
  const bool partial = fileSize % kUpgradeChunkSize != 0;
  if (partial && fileSize < packageSize) {
    return {whole * kUpgradeChunkSize, whole};
  }
  return {fileSize, whole + (partial ? 1 : 0)};
}

TDownloadThread::TDownloadThread(TVyDataModule& gateway, QObject* owner)
    : TUpgradeThread(owner), BackoffSeconds(RandomBackoffSeconds), gateway_(gateway) {}

TDownloadThread::~TDownloadThread() {
  TerminateAndWait();
}

bool TDownloadThread::WaitBackoff() {
  for (int second = BackoffSeconds(); second > 0; --second) {
    if (!WaitOneSecond()) {
      return false;
    }
  }
  return !Terminated();
}

void TDownloadThread::Execute() {
  QFile file(QString::fromStdString(FileName));
  int64_t firstChunk = 0;
  if (Resume) {
    if (!file.open(QIODevice::ReadWrite)) {
      throw EDownloadError(FileError("open", file));
    }
    const TResumePoint point = ResumePointOf(file.size(), Size);
    if (point.KeepBytes != file.size() && !file.resize(point.KeepBytes)) {
      throw EDownloadError(FileError("shorten", file));
    }
    BytesDone = point.KeepBytes;
    firstChunk = point.FirstChunk;
    if (!file.seek(BytesDone)) {
      throw EDownloadError(FileError("seek in", file));
    }
  } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw EDownloadError(FileError("create", file));
  }

  const int64_t count = ChunkCount(Size);
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  int64_t chunk = firstChunk;
  for (; chunk < count && !Terminated(); ++chunk) {
    stream.buffer().clear();
    stream.seek(0);
    while (!gateway_.GetQuillabyVersChunk(static_cast<int32_t>(chunk), Version, stream)) {
      if (!WaitBackoff()) {
        return;
      }
    }
    const QByteArray& data = stream.buffer();
    if (file.write(data) != data.size() || !file.flush()) {
      throw EDownloadError(FileError("write to", file));
    }
    BytesDone += data.size();
  }
  RanToEnd = chunk >= count;
}

}  // namespace qb
