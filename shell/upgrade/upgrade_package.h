#pragma once
// The client upgrade package and how it is checked before it is started.
//
// The downloader carries one file, so the package carries its own
// signature:
//
//   installer bytes | signature | length (4 bytes) | "QBSG"
//
// where signature is a detached CMS signature (DER) of the installer bytes
// made with the publisher's key, and length is its size in bytes,
// little-endian. The installer is started only after that signature
// verifies against the publisher certificate named in the settings.

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <string_view>

namespace qb {

inline constexpr char kPackageMagic[] = "QBSG";
inline constexpr size_t kPackageTrailerSize = 8;

struct TPackageParts {
  std::string_view Installer;
  std::string_view Signature;
};

// The parts of a package's bytes; false when it carries no well-formed
// trailer.
bool SplitUpgradePackage(std::string_view package, TPackageParts& parts);

// "quillaby.msi" in the folder of the settings file.
std::string UpgradePackageFileName();
// [Settings] UpgradePublisherCertificate; by default
// "quillaby-publisher.pem" beside the program.
std::string PublisherCertificateFileName();

// A verified installer ready to start: a private copy of the package's
// installer in a folder only this user may enter, so that the file started
// is the file that was checked. The folder is removed with the object
// unless kept.
class TVerifiedInstaller {
 public:
  enum class TResult {
    Verified,
    // The publisher certificate cannot be read: nothing is known of the
    // package either way.
    PublisherUnknown,
    // The package is unreadable, unsigned or its signature does not verify.
    Refused,
  };

  TResult Prepare(const std::string& packageFile, const std::string& certificateFile);
  // The private copy; valid after Verified.
  const std::string& FileName() const { return fileName_; }
  // Why it was not verified.
  const std::string& ErrorText() const { return errorText_; }
  // Leaves the private copy for the installer that was started.
  void Keep();

 private:
  TResult Fail(TResult result, std::string text);

  std::unique_ptr<QTemporaryDir> dir_;
  std::string fileName_;
  std::string errorText_;
};

}  // namespace qb
