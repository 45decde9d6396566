// The gateway's operations on IBackup and IDownloader; no lock.

#include <QByteArray>
#include <QIODevice>

#include "platform/rtl/exception.h"
#include "server/contracts/backup.h"
#include "server/contracts/downloader.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

bool TVyDataModule::Backup() {
  return GetIBackup().Call(contracts::IBackup::Get().Backup) != 0;
}

bool TVyDataModule::GetBackupResult(TBackupResultRec& result) {
  const contracts::BackupResult reply =
      GetIBackup().Call(contracts::IBackup::Get().GetBackupResult);
  if (!reply.InProgress) {
    result.FinishedOK = reply.FinishedOK;
    result.BackupErrorMessage = reply.BackupErrorMessage;
  }
  return reply.InProgress;
}

void TVyDataModule::GetQuillabyDetails(TUpgradeDetailsRec& details) {
  const contracts::UpgradeDetails reply =
      GetIDownloader().Call(contracts::IDownloader::Get().GetQuillabyDetails, GetEdition());
  details.Version = reply.Version;
  details.Size = reply.Size;
}

bool TVyDataModule::GetQuillabyVersChunk(int32_t chunkNo, const std::string& version,
                                         QIODevice& stream) {
  const uint32_t t0 = Milliseconds();
  const contracts::Chunk reply = GetIDownloader().Call(
      contracts::IDownloader::Get().GetQuillabyVersChunk, chunkNo, version, GetEdition());
  if (!reply.Provided) {
    return false;
  }
  AddTransfer(static_cast<int32_t>(reply.Data.size()), Milliseconds() - t0);
  const QByteArray data = QByteArray::fromBase64(
      QByteArray::fromRawData(reply.Data.data(), static_cast<qsizetype>(reply.Data.size())));
  if (stream.write(data) != data.size()) {
    throw Exception("Could not write the downloaded chunk: " + stream.errorString().toStdString());
  }
  return true;
}

}  // namespace qb
