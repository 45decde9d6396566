#include "shell/upgrade/upgrade_package.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "core/settings_file.h"
#include "platform/secure/signature_check.h"

namespace qb {

namespace {

constexpr char kPackageName[] = "quillaby.msi";
constexpr char kDefaultCertificate[] = "quillaby-publisher.pem";

bool WriteWhole(const QString& fileName, std::string_view bytes) {
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size()) &&
         file.flush();
}

}  // namespace

bool SplitUpgradePackage(std::string_view package, TPackageParts& parts) {
  if (package.size() < kPackageTrailerSize) {
    return false;
  }
  const std::string_view trailer = package.substr(package.size() - kPackageTrailerSize);
  if (trailer.substr(4) != kPackageMagic) {
    return false;
  }
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i) {
    length = (length << 8) | static_cast<unsigned char>(trailer[static_cast<size_t>(i)]);
  }
  const size_t body = package.size() - kPackageTrailerSize;
  if (length == 0 || length > body) {
    return false;
  }
  parts.Installer = package.substr(0, body - length);
  parts.Signature = package.substr(body - length, length);
  return true;
}

std::string UpgradePackageFileName() {
  return SettingsFolder() + "/" + kPackageName;
}

std::string PublisherCertificateFileName() {
  const std::string beside =
      (QCoreApplication::applicationDirPath() + "/" + kDefaultCertificate).toStdString();
  return ReadSettingString("Settings", "UpgradePublisherCertificate", beside);
}

TVerifiedInstaller::TResult TVerifiedInstaller::Fail(TResult result, std::string text) {
  errorText_ = std::move(text);
  fileName_.clear();
  dir_.reset();
  return result;
}

TVerifiedInstaller::TResult TVerifiedInstaller::Prepare(const std::string& packageFile,
                                                        const std::string& certificateFile) {
  const QFileInfo certificate(QString::fromStdString(certificateFile));
  if (!certificate.isFile() || !certificate.isReadable()) {
    return Fail(TResult::PublisherUnknown,
                "The publisher certificate " + certificateFile + " cannot be read.");
  }
  QFile package(QString::fromStdString(packageFile));
  if (!package.open(QIODevice::ReadOnly)) {
    return Fail(TResult::Refused,
                "The package cannot be read: " + package.errorString().toStdString());
  }
  const QByteArray bytes = package.readAll();
  package.close();
  TPackageParts parts;
  if (!SplitUpgradePackage(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                           parts)) {
    return Fail(TResult::Refused, "The package is not signed.");
  }

  // QTemporaryDir makes its folder for this user only (mode 0700).
  dir_ = std::make_unique<QTemporaryDir>();
  if (!dir_->isValid()) {
    return Fail(TResult::Refused,
                "No private folder for the package: " + dir_->errorString().toStdString());
  }
  const QString installer = dir_->filePath(kPackageName);
  const QString signature = dir_->filePath(QString(kPackageName) + ".sig");
  if (!WriteWhole(installer, parts.Installer) || !WriteWhole(signature, parts.Signature)) {
    return Fail(TResult::Refused, "The package cannot be copied to " + dir_->path().toStdString());
  }
  const TSignatureCheck check =
      VerifyDetachedSignature(installer.toStdString(), signature.toStdString(), certificateFile);
  if (!check.Valid) {
    return Fail(TResult::Refused, check.ErrorText);
  }
  QFile::remove(signature);
  fileName_ = installer.toStdString();
  errorText_.clear();
  return TResult::Verified;
}

void TVerifiedInstaller::Keep() {
  if (dir_) {
    dir_->setAutoRemove(false);
  }
}

}  // namespace qb
