/*
 * Describes two operations and the structs they return: one gives Version and Size for an Edition,
 * the other takes a chunk number with a version and edition and returns one Chunk.
 */
#pragma once
// IDownloader: client upgrade packages. No header at all.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/decimal.h"
#include "platform/soap/operation.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

struct UpgradeDetails {
  std::string Version;
  int32_t Size = 0;
  QB_SOAP_STRUCT(UpgradeDetails, kDownloaderTypes, Version, Size);
};

struct Chunk {
  // Starts false, so a Chunk that is never filled in does not claim to carry data.
  bool Provided = false;
  std::string Data;
  QB_SOAP_STRUCT(Chunk, kDownloaderTypes, Provided, Data);
};

struct IDownloader {
  soap::InterfaceInfo info{"IDownloader", std::string(kDownloaderOps),
                           std::string(kDownloaderTypes), soap::HeaderKind::None};

  QB_SOAP_OP(GetQuillabyDetails, UpgradeDetails(int32_t), "Edition");
  QB_SOAP_OP(GetQuillabyVersChunk, Chunk(int32_t, std::string, int32_t), "ChunkNo", "Version",
             "Edition");

  static const IDownloader& Get();
};

}  // namespace qb::contracts
