// The quillaby-dataserver program as the run script and the gateway's tests
// start it: users from the command line, then serving a data folder.

#include <gtest/gtest.h>
#include <httplib.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/scrambler.h"
#include "platform/soap/envelope_writer.h"
#include "server/contracts/vy_data_server.h"

namespace qb {
namespace {

const QString kProgram = QStringLiteral(QB_BINARY_DIR "/dataserver/quillaby-dataserver");

int RunAdmin(const QStringList& args, const QByteArray& input = {}) {
  QProcess process;
  process.start(kProgram, args);
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(120000)) {
    ADD_FAILURE() << "still running: " << args.join(' ').toStdString();
    return -1;
  }
  return process.exitCode();
}

TEST(CommandLine, AdminCommandsThenServe) {
  QTemporaryDir dir;
  const QString data = dir.path();
  EXPECT_EQ(RunAdmin({"service", "add", "CMDLN", "Command Line Care", "--data", data}), 0);
  EXPECT_EQ(
      RunAdmin({"user", "add", "carol", "--data", data, "--services", "CMDLN"}, "typed secret\n"),
      0);
  EXPECT_NE(RunAdmin({"user", "add", "carol", "--data", data}, "again\n"), 0);
  EXPECT_NE(RunAdmin({"user", "add", "dave", "--data", data}, "\n"), 0) << "no empty password";
  EXPECT_NE(RunAdmin({"no-such-command"}), 0);

  QProcess server;
  server.start(kProgram, {"--data", data, "--port", "0", "--bind", "127.0.0.1"});
  while (!server.canReadLine()) {
    ASSERT_TRUE(server.waitForReadyRead(60000)) << "no banner";
  }
  QString banner = QString::fromUtf8(server.readLine());
  QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:(\\d+)"))
          .match(banner);
  ASSERT_TRUE(match.hasMatch()) << banner.toStdString();
  int port = match.captured(1).toInt();

  const auto& logon = contracts::IVyDataServer::Get().GetSessionID;
  std::string request = logon.WriteRequest({}, "carol", ScrambleText("typed secret"),
                                           std::string("1.0.0.0"), std::string("PC"));
  httplib::Client client("127.0.0.1", port);
  // The logon hashes the password with the full work factor (over a second
  // on a loaded machine); the library's 5-second default is too tight.
  client.set_read_timeout(60, 0);
  auto res = client.Post("/soap/IVyDataServer", request, "text/xml");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200) << res->body;
  EXPECT_GT(logon.ReadReply(res->body, "", "", "", ""), 0);

  server.terminate();
  ASSERT_TRUE(server.waitForFinished(30000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
}

}  // namespace
}  // namespace qb
