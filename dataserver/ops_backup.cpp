/*
 * Registers the calls that start a backup and report on it, and those that describe the upgrade
 * package and hand it out in chunks. The handlers hold no state: each asks the server's Backups()
 * or Packages() and turns the answer into its contract's form. Backup calls pass on the caller's
 * DataID, download calls do not.
 */
#include "dataserver/call_context.h"
#include "dataserver/data_server.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "server/contracts/backup.h"
#include "server/contracts/downloader.h"

namespace qb {

void RegisterBackupAndDownloadOperations(OperationTable& table) {
  const auto& backup = contracts::IBackup::Get();
  // The header carries the DataID; the session is checked as for every other
  // call, so that nobody starts or reads backups without logging on.
  table.Add(backup.Backup, [](CallContext& ctx) -> int32_t {
    // Tells only what Start returned; how the backup went is read through GetBackupResult.
    return ctx.Server().Backups().Start(ctx.DataId()) ? 1 : 0;
  });
  table.Add(backup.GetBackupResult, [](CallContext& ctx) {
    BackupStatus status = ctx.Server().Backups().Status(ctx.DataId());
    contracts::BackupResult result;
    result.InProgress = status.inProgress;
    result.FinishedOK = status.finishedOk;
    result.BackupErrorMessage = status.errorMessage;
    return result;
  });

  const auto& downloader = contracts::IDownloader::Get();
  // The unnamed integer argument is accepted but has no effect on the answer.
  table.Add(downloader.GetQuillabyDetails, [](CallContext& ctx, int32_t&) {
    PackageDetails details = ctx.Server().Packages().Details();
    contracts::UpgradeDetails result;
    result.Version = details.version;
    result.Size = static_cast<int32_t>(details.size);
    return result;
  });
  table.Add(downloader.GetQuillabyVersChunk,
            [](CallContext& ctx, int32_t& chunkNo, std::string& version, int32_t&) {
              std::optional<std::string> data = ctx.Server().Packages().Chunk(chunkNo, version);
              contracts::Chunk chunk;
              chunk.Provided = data.has_value();
              // Empty data also encodes to empty text, so only Provided tells a missing chunk from
              // an empty one.
              chunk.Data = data ? Base64Encode(*data) : std::string();
              return chunk;
            });
}

}  // namespace qb
