#pragma once
// A throw-away certificate authority and server certificate for TLS tests,
// made with the openssl command in a temporary folder.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

namespace qb::test {

// Runs the openssl command in the folder; raises when it fails.
void RunOpenSSL(const QString& dir, const QStringList& args);

class TestCertificates {
 public:
  // A server certificate for the given DNS name and 127.0.0.1, signed by a
  // fresh CA.
  explicit TestCertificates(const std::string& serverName = "localhost");

  std::string CAFile() const { return Path("ca.pem"); }
  std::string CertFile() const { return Path("server.pem"); }
  std::string KeyFile() const { return Path("server.key"); }

 private:
  std::string Path(const char* name) const;
  QTemporaryDir dir_;
};

}  // namespace qb::test
