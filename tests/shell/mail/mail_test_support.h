#pragma once
// Shared pieces of the mail tests: a private settings folder, a loopback
// SMTP server that keeps what it receives, and recording mail providers.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/mapi/extended_mapi.h"
#include "platform/mapi/registry_view.h"
#include "platform/mapi/simple_mapi.h"
#include "support/scoped_env.h"

namespace qb::test {

// XDG_CONFIG_HOME pointed at a fresh folder for the test's lifetime.
class ConfigHome {
 public:
  ConfigHome() { QDir().mkpath(dir_.path() + "/Tessaly"); }
  std::string Folder() const { return dir_.path().toStdString() + "/Tessaly"; }
  void WriteRegistry(const std::string& text) const { std::ofstream(RegistryFileName()) << text; }
  void WriteSettings(const std::string& text) const {
    std::ofstream(Folder() + "/vyclient.ini") << text;
  }

 private:
  QTemporaryDir dir_;
  ScopedEnv configHome_{"XDG_CONFIG_HOME", dir_.path().toUtf8()};
};

// One received message: envelope, the raw bytes and the MIME tree as
// Python's mail parser sees it.
struct ReceivedMail {
  std::string MailFrom;
  std::vector<std::string> Recipients;
  std::string Login;
  bool Tls = false;
  int PeerPort = 0;
  std::string Data;
  QJsonArray Parts;  // [type, payload (Base64) or children, file name]
};

// aiosmtpd on a free loopback port, AUTH LOGIN with one user.
class SmtpSink {
 public:
  enum class Mode { Plain, StartTls, Implicit };

  SmtpSink(Mode mode, const std::string& certFile = {}, const std::string& keyFile = {}) {
    static const char* kModes[] = {"plain", "starttls", "implicit"};
    QStringList args{QStringLiteral(QB_TEST_DATA_DIR "/smtp_sink.py"),
                     QStringLiteral("--mode"),
                     QString::fromLatin1(kModes[static_cast<int>(mode)]),
                     QStringLiteral("--user"),
                     QStringLiteral("mailer"),
                     QStringLiteral("--password"),
                     QStringLiteral("s3cret pass"),
                     QStringLiteral("--outdir"),
                     out_.path()};
    if (!certFile.empty()) {
      args << QStringLiteral("--cert") << QString::fromStdString(certFile)
           << QStringLiteral("--key") << QString::fromStdString(keyFile);
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted(10000)) {
      throw std::runtime_error("python3 did not start");
    }
    while (port_ == 0 && (process_.canReadLine() || process_.waitForReadyRead(20000))) {
      while (process_.canReadLine()) {
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT ")) {
          port_ = line.mid(5).toInt();
        }
      }
    }
    if (port_ == 0) {
      throw std::runtime_error("the SMTP sink did not start");
    }
  }
  ~SmtpSink() {
    process_.kill();
    process_.waitForFinished(5000);
  }

  int Port() const { return port_; }

  std::vector<ReceivedMail> Messages() const {
    std::vector<ReceivedMail> result;
    for (int n = 1;; ++n) {
      QFile json(out_.path() + QStringLiteral("/%1.json").arg(n));
      QFile eml(out_.path() + QStringLiteral("/%1.eml").arg(n));
      if (!json.open(QIODevice::ReadOnly) || !eml.open(QIODevice::ReadOnly)) {
        return result;
      }
      const QJsonObject o = QJsonDocument::fromJson(json.readAll()).object();
      ReceivedMail m;
      m.MailFrom = o["mail_from"].toString().toStdString();
      for (const auto& r : o["rcpt_tos"].toArray()) {
        m.Recipients.push_back(r.toString().toStdString());
      }
      m.Login = o["login"].toString().toStdString();
      m.Tls = o["tls"].toBool();
      m.PeerPort = o["peer_port"].toInt();
      m.Parts = o["parts"].toArray();
      m.Data = eml.readAll().toStdString();
      result.push_back(std::move(m));
    }
  }

  // One line per login attempt: mechanism and whether TLS was on.
  std::string AuthLog() const {
    QFile f(out_.path() + QStringLiteral("/auth.log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }

 private:
  QTemporaryDir out_;
  QProcess process_;
  int port_ = 0;
};

inline std::string Decoded(const QJsonValue& base64) {
  return QByteArray::fromBase64(base64.toString().toLatin1()).toStdString();
}

// The recording providers: every call is logged; a result can be forced
// per operation name.
struct MapiLog {
  std::vector<std::string> Calls;
  std::map<std::string, uint32_t> Results;

  uint32_t Call(const std::string& entry, const std::string& op) {
    Calls.push_back(entry);
    const auto it = Results.find(op);
    return it == Results.end() ? 0 : it->second;
  }
};

}  // namespace qb::test
