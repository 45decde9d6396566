// The quillaby-dataserver program as the run script and the gateway's tests
// start it: users from the command line, then serving a data folder.

#include <gtest/gtest.h>
#include <httplib.h>

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/scrambler.h"
#include "dataserver/data_server.h"
#include "dataserver/service_store.h"
#include "platform/soap/envelope_writer.h"
#include "server/contracts/vy_data_server.h"

namespace qb {
namespace {

// Runs the built data server as a child process and judges it from outside, by its exit code, its
// printed text and what it leaves in the data folder. RunProgram starts it, feeds its input and
// collects an Outcome; RunAdmin keeps just the exit code. The first test prepares a folder with
// admin commands, serves it, logs on over HTTP and stops the server before reading the folder
// itself. The second runs a table of malformed commands. QB_BINARY_DIR is fixed at compile time,
// so the program must have been built there.
const QString kProgram = QStringLiteral(QB_BINARY_DIR "/dataserver/quillaby-dataserver");

struct Outcome {
  // Stays -1 for a program that had to be killed, so that it is not mistaken for a real 0, 1 or 2.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program to its end; one that is still running (serving) after
// the wait is a failure and is killed.
Outcome RunProgram(const QStringList& args, const QByteArray& input = {}) {
  QProcess process;
  process.start(kProgram, args);
  process.write(input);
  // Gives the program the end of its input once the bytes are written, so that reading a password
  // cannot wait for more.
  process.closeWriteChannel();
  // This is also false when the program could not be started, so a missing binary ends up here
  // too.
  if (!process.waitForFinished(120000)) {
    ADD_FAILURE() << "still running: " << args.join(' ').toStdString();
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

int RunAdmin(const QStringList& args, const QByteArray& input = {}) {
  return RunProgram(args, input).exitCode;
}

TEST(CommandLine, AdminCommandsThenServe) {
  QTemporaryDir dir;
  const QString data = dir.path();
  EXPECT_EQ(RunAdmin({"service", "add", "CMDLN", "Command Line Care", "--data", data}), 0);
  EXPECT_EQ(
      RunAdmin({"user", "add", "carol", "--data", data, "--services", "CMDLN"}, "typed secret\n"),
      0);
  // A second add does not replace the password: the logon below still succeeds with the first one.
  EXPECT_NE(RunAdmin({"user", "add", "carol", "--data", data}, "again\n"), 0);
  EXPECT_NE(RunAdmin({"user", "add", "dave", "--data", data}, "\n"), 0) << "no empty password";
  EXPECT_NE(RunAdmin({"no-such-command"}), 0);

  QProcess server;
  // Port 0 lets the system pick a free port, so tests running side by side do not clash; the real
  // number comes from the banner.
  server.start(kProgram,
               {"--data", data, "--port", "0", "--bind", "127.0.0.1", "--ccms-mode", "refuse"});
  // Output can arrive in pieces, so this waits until a whole line is there, at most 60 seconds for
  // each piece.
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
  // The header is empty because there is no session before the logon. The password is sent without
  // the line end that was typed after it.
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

  // A second server on the same port is refused instead of sharing it.
  const Outcome second = RunProgram({"--data", data, "--port", QString::number(port)});
  // A port in use ends with code 1, unlike the 2 that the malformed commands below return.
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("port " + std::to_string(port) + " is already in use"),
            std::string::npos)
      << second.err;

  // On Unix this sends SIGTERM. The checks below hold only if the program handles the signal and
  // leaves by itself; dying from it would count as a crash exit.
  server.terminate();
  ASSERT_TRUE(server.waitForFinished(30000));
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
  // The simulated CCMS of the folder's service refuses from then on.
  ServiceStore store(data.toStdString());
  SqliteStatement mode = store.Open("CMDLN")->Db().Prepare(
      "SELECT SettingValue FROM ServerSettings WHERE SettingName = 'CCMSMode'");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "refuse");
}

// Each bad form: its message, exit code 2, and no server started (Run fails
// on a program still running).
TEST(CommandLine, BadFormsAreRefusedWithTheirMessage) {
  QTemporaryDir dir;
  const QString data = dir.path();
  // The user makes this a real data folder, so the cases using it fail for their form alone;
  // emptyDir exists but holds no users.
  ASSERT_EQ(RunAdmin({"user", "add", "erin", "--data", data}, "pw\n"), 0);
  QTemporaryDir emptyDir;
  const QString missing = data + "/no-such-folder";
  struct Case {
    QStringList args;
    std::string message;
    // True when the usage text must follow the message. It is false for a wrong folder, where the
    // command itself was well formed.
    bool usage;
  };
  const Case cases[] = {
      {{}, "Give --data DIR to serve a data folder, or --demo DIR to make one", true},
      {{"--data", data, "--port"}, "Missing value after '--port'", true},
      {{"--data", data, "--port", "abc"},
       "--port needs a whole number from 0 to 65535, not \"abc\"",
       true},
      {{"--data", data, "--port", "70000"},
       "--port needs a whole number from 0 to 65535, not \"70000\"",
       true},
      {{"--data", data, "--threads", "0"}, "--threads needs a whole number from 1 to 4096", true},
      {{"--data", data, "--session-idle-minutes", "x"},
       "--session-idle-minutes needs a whole number",
       true},
      {{"--data", data, "--scrambler-key", "1,2"}, "--scrambler-key needs three numbers", true},
      {{"--data", data, "--frobnicate", "1"}, "Unknown option 'frobnicate'", true},
      {{"--data", data, "--ccms-mode", "sometimes"},
       "CCMS mode is answer, refuse or timeout, not \"sometimes\".",
       true},
      {{"--data", data, "--seed", "5"}, "--seed is not an option of '--data DIR'", true},
      {{"--demo", data, "--port", "5"}, "--port is not an option of '--demo DIR'", true},
      {{"--data", missing}, "The folder " + missing.toStdString() + " is no data folder", false},
      {{"--data", emptyDir.path()}, "is no data folder: it holds no users", false},
      {{"user", "add", "--data", data}, "Expected: quillaby-dataserver user add NAME", true},
      {{"user", "list"}, "'user list' needs --data", true},
      {{"user", "list", "--data", data, "--key-user"},
       "--key-user is not an option of 'user list'",
       true},
      {{"frob", "--data", data}, "Unknown command 'frob'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Outcome outcome = RunProgram(c.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    // Checked both ways: usage text printed for a wrong folder fails the case as well.
    EXPECT_EQ(outcome.err.find("usage:") != std::string::npos, c.usage) << outcome.err;
  }
  EXPECT_FALSE(QFileInfo::exists(missing)) << "a mistyped folder is not created";

  const Outcome help = RunProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("quillaby-dataserver --data DIR"), std::string::npos);
  const Outcome version = RunProgram({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Compares the whole output, line end included, so any extra text on standard output fails.
  EXPECT_EQ(version.out, std::string("quillaby-dataserver ") + kDataServerVersion + "\n");
}

}  // namespace
}  // namespace qb
