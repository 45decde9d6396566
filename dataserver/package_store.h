#pragma once
// The client package the downloader offers: <data>/downloads/quillaby-package
// with its dotted version in quillaby-package.version, served in chunks of
// 1,024 bytes. A downloaded upgrade of the server itself is named by
// <data>/downloads/server.version.
//
// The package is served as published. The client starts it only when it
// carries its publisher's signature in this form:
//
//   installer bytes | signature | length (4 bytes) | "QBSG"
//
// signature: a detached CMS signature (DER) of the installer bytes by the
// publisher's key (openssl cms -sign -binary -outform DER); length: its
// size in bytes, little-endian.

#include <cstdint>
#include <optional>
#include <string>

namespace qb {

inline constexpr int kPackageChunkSize = 1024;

struct PackageDetails {
  std::string version;  // empty when no package is offered
  int64_t size = 0;
};

class PackageStore {
 public:
  explicit PackageStore(const std::string& dataDir);

  PackageDetails Details() const;
  // Chunk chunkNo (from 0) of the package of that version; nullopt past the
  // end. Throws when that version is not (or no longer) offered.
  std::optional<std::string> Chunk(int chunkNo, const std::string& version) const;
  // The version of a server upgrade waiting to be installed, else empty.
  std::string DownloadedServerVersion() const;
  // Puts a package in place (admin command, tests).
  void Publish(const std::string& packageFile, const std::string& version) const;
  // Records (or, with an empty version, clears) a server upgrade waiting to
  // be installed.
  void SetDownloadedServerVersion(const std::string& version) const;

 private:
  std::string folder_;
};

}  // namespace qb
