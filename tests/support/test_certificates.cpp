/*
 * Makes a certificate chain by running openssl three times in one temporary folder: a self-signed
 * CA, a server key with its signing request, then the server certificate signed by that CA. The
 * last step reads files the first two left there, so it must come last.
 */
#include "support/test_certificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace qb::test {

void RunOpenSSL(const QString& dir, const QStringList& args) {
  QProcess process;
  process.setWorkingDirectory(dir);
  process.start(QStringLiteral("openssl"), args);
  // The wait gives false after 60 seconds, or when openssl could not be started at all.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    throw std::runtime_error("openssl failed: " + process.readAllStandardError().toStdString());
  }
}

TestCertificates::TestCertificates(const std::string& serverName) {
  const QString dir = dir_.path();
  const QString name = QString::fromStdString(serverName);
  RunOpenSSL(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                   "/CN=Test CA", "-keyout", "ca.key", "-out", "ca.pem"});
  RunOpenSSL(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + name, "-keyout",
                   "server.key", "-out", "server.csr"});
  // Signing takes the alternative names from this file, not from the request: "localhost" gives
  // DNS:localhost,IP:127.0.0.1.
  QFile ext(dir + "/ext.cnf");
  ext.open(QIODevice::WriteOnly);
  ext.write(("subjectAltName=DNS:" + name + ",IP:127.0.0.1\n").toUtf8());
  ext.close();
  RunOpenSSL(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                   "-CAcreateserial", "-days", "2", "-extfile", "ext.cnf", "-out", "server.pem"});
}

std::string TestCertificates::Path(const char* name) const {
  return (dir_.path() + "/" + QString::fromLatin1(name)).toStdString();
}

}  // namespace qb::test
