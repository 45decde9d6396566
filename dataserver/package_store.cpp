/*
 * Keeps one package and its version text as files in a downloads folder and hands the package out
 * in fixed-size chunks. Nothing is cached: each request reads the files again, so a caller names
 * the version with every chunk and is refused once the version file holds another.
 */
#include "dataserver/package_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dataserver/sqlite_db.h"

namespace qb {

namespace fs = std::filesystem;

namespace {

std::string ReadFirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  // getline drops only the newline, so a CRLF ending would otherwise make Chunk's exact version
  // comparison fail.
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

}  // namespace

PackageStore::PackageStore(const std::string& dataDir)
    : folder_((fs::path(dataDir) / "downloads").string()) {
  fs::create_directories(folder_);
}

PackageDetails PackageStore::Details() const {
  fs::path package = fs::path(folder_) / "quillaby-package";
  std::error_code ec;
  if (!fs::is_regular_file(package, ec)) {
    return {};
  }
  return {ReadFirstLine(fs::path(folder_) / "quillaby-package.version"),
          static_cast<int64_t>(fs::file_size(package, ec))};
}

std::optional<std::string> PackageStore::Chunk(int chunkNo, const std::string& version) const {
  PackageDetails details = Details();
  if (details.version.empty() || details.version != version) {
    throw EDataServerError("Version " + version + " is not offered for download");
  }
  // Widened to 64 bits before multiplying. No value means past the end: a package of exactly two
  // chunks has chunks 0 and 1, and 2 gets none.
  if (chunkNo < 0 || static_cast<int64_t>(chunkNo) * kPackageChunkSize >= details.size) {
    return std::nullopt;
  }
  std::ifstream in(fs::path(folder_) / "quillaby-package", std::ios::binary);
  in.seekg(static_cast<std::streamoff>(chunkNo) * kPackageChunkSize);
  std::string data(kPackageChunkSize, '\0');
  in.read(data.data(), kPackageChunkSize);
  // The last chunk may be short; this cuts the unread zero filling.
  data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

std::string PackageStore::DownloadedServerVersion() const {
  return ReadFirstLine(fs::path(folder_) / "server.version");
}

void PackageStore::SetDownloadedServerVersion(const std::string& version) const {
  const fs::path file = fs::path(folder_) / "server.version";
  // Removing the file makes DownloadedServerVersion answer empty again.
  if (version.empty()) {
    std::error_code ec;
    fs::remove(file, ec);
    return;
  }
  std::ofstream(file) << version << "\n";
}

void PackageStore::Publish(const std::string& packageFile, const std::string& version) const {
  fs::path target = fs::path(folder_) / "quillaby-package";
  fs::copy_file(packageFile, target, fs::copy_options::overwrite_existing);
  std::ofstream(fs::path(folder_) / "quillaby-package.version") << version << "\n";
}

}  // namespace qb
