#pragma once
// IBackup: server backups. Its ServiceHeader carries the DataID and the
// logged-on SessionID, so that the server can refuse callers without a session.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

struct BackupResult {
  bool InProgress = false;
  bool FinishedOK = false;
  std::string BackupErrorMessage;
  QB_SOAP_STRUCT(BackupResult, kBackupTypes, InProgress, FinishedOK, BackupErrorMessage);
};

struct IBackup {
  soap::InterfaceInfo info{"IBackup", std::string(kBackupOps), std::string(kBackupTypes),
                           soap::HeaderKind::Service};

  QB_SOAP_OP(Backup, int32_t());
  QB_SOAP_OP(GetBackupResult, BackupResult());

  static const IBackup& Get();
};

}  // namespace qb::contracts
