// quillaby-dataserver: serve a data folder, create a demo installation, or
// manage users, services and the client package of a data folder.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dataserver/ccms_sim.h"
#include "dataserver/data_server.h"
#include "dataserver/demo_data.h"
#include "dataserver/reply_memory.h"

namespace {

// Goes to standard output for --help and to standard error after a command line error. The default
// port, address and thread count are plain text here, while Serve takes them from
// DataServerOptions, so a new default has to be changed in both places.
const char kUsage[] =
    "usage:\n"
    "  quillaby-dataserver --data DIR [--port N] [--bind ADDRESS] [--cert FILE --key FILE]\n"
    "                      [--scrambler-key START,MULTIPLIER,ADDEND] [--threads N]\n"
    "                      [--session-idle-minutes N] [--ccms-mode answer|refuse|timeout]\n"
    "  quillaby-dataserver --demo DIR [--seed N]\n"
    "  quillaby-dataserver user add NAME --data DIR [--services ID,ID] [--key-user]\n"
    "  quillaby-dataserver user passwd NAME --data DIR\n"
    "  quillaby-dataserver user services NAME ID,ID --data DIR\n"
    "  quillaby-dataserver user remove NAME --data DIR\n"
    "  quillaby-dataserver user list --data DIR\n"
    "  quillaby-dataserver service add ID NAME --data DIR\n"
    "  quillaby-dataserver service list --data DIR\n"
    "  quillaby-dataserver package publish FILE VERSION --data DIR\n"
    "  quillaby-dataserver --help | --version\n"
    "--port is 1024 unless given (0: any free port), --bind 127.0.0.1, --threads 512 (the\n"
    "connections served at once).\n"
    "Passwords are read from the terminal (not echoed) or, when it is no terminal, as one line\n"
    "from standard input.\n";

// A command line that cannot be carried out as written: exit code 2, and
// nothing started.
class CommandLineError : public std::runtime_error {
 public:
  // showUsage is false where the command line was well formed and the usage text would only bury
  // the message.
  CommandLineError(const std::string& message, bool showUsage = true)
      : std::runtime_error(message), showUsage_(showUsage) {}
  bool ShowUsage() const { return showUsage_; }

 private:
  bool showUsage_;
};

// Every option; a command accepts those its row below names. A new option
// is one line here, its name in its commands' rows and its reading where
// the command runs.
const std::vector<QCommandLineOption>& Options() {
  // Built once, on the first call. An option with a value name, such as DIR, takes a value; one
  // without, such as key-user, is a plain flag.
  static const std::vector<QCommandLineOption> options = {
      {"data", "The data folder.", "DIR"},
      {"demo", "Create a demo installation in the folder.", "DIR"},
      {"seed", "Seed of the demo data.", "N"},
      {"port", "Port to listen on.", "N"},
      {"bind", "Address to listen on.", "ADDRESS"},
      {"cert", "Certificate (PEM) for HTTPS.", "FILE"},
      {"key", "Private key (PEM) for HTTPS.", "FILE"},
      {"scrambler-key", "Key of the password scrambler.", "START,MULTIPLIER,ADDEND"},
      {"threads", "Connections served at once.", "N"},
      {"session-idle-minutes", "Idle time that ends a session.", "N"},
      {"ccms-mode", "How the simulated CCMS of every service answers.", "MODE"},
      {"services", "Services of a new user.", "ID,ID"},
      {"key-user", "The new user is a key user."},
      {QStringList{"h", "help"}, "This text."},
      {"version", "The server's version."},
  };
  return options;
}

struct Invocation;
using Runner = int (*)(const Invocation&);

// A row of the command table. Run checks the number of words and the options against it before
// calling the runner, so a runner may index its arguments up to this count without testing.
struct Command {
  QStringList words;  // empty: the server itself
  int arguments;      // after the words
  // Also quoted in error messages, as in "'user add NAME' needs --data".
  const char* synopsis;
  // Options outside this list are refused by Run; a required one is enforced when the runner asks
  // for it with Text.
  QStringList options;
  Runner run;
};

// What a runner gets to work with. It refers to main's parser and to a row of the static table,
// both of which outlive the call.
struct Invocation {
  const QCommandLineParser& parser;
  const Command& command;
  std::vector<std::string> arguments;

  bool Has(const char* name) const { return parser.isSet(name); }
  std::string Text(const char* name) const {
    // Asking for the text makes the option required; callers test Has first where it may be left
    // out.
    if (!Has(name)) {
      throw CommandLineError(std::string("'") + command.synopsis + "' needs --" + name);
    }
    return parser.value(name).toStdString();
  }
  // The option's whole number, checked against its range.
  long long Number(const char* name, long long min, long long max, long long fallback) const {
    // The fallback is returned as it is, without the range check.
    if (!Has(name)) {
      return fallback;
    }
    bool ok = false;
    // Base 10 only: "0x50" is refused, and "010" is ten.
    const long long value = parser.value(name).toLongLong(&ok, 10);
    if (!ok || value < min || value > max) {
      throw CommandLineError("--" + std::string(name) + " needs a whole number from " +
                             std::to_string(min) + " to " + std::to_string(max) + ", not \"" +
                             parser.value(name).toStdString() + "\"");
    }
    return value;
  }
};

std::string ReadLineQuietly(const char* prompt) {
  bool tty = isatty(STDIN_FILENO);
  termios saved{};
  if (tty) {
    // The prompt goes to standard error, which keeps it out of redirected output.
    std::cerr << prompt << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    // Changes a copy, so that the saved settings can be put back after the read.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string text;
  // At the end of input the text stays empty, which ReadNewPassword refuses.
  std::getline(std::cin, text);
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The Enter key was not echoed either, so the cursor is still on the prompt's line.
    std::cerr << "\n";
  }
  return text;
}

std::string ReadNewPassword() {
  std::string password = ReadLineQuietly("Password: ");
  // The second prompt appears only at a terminal; piped input supplies a single line, and asking
  // again would read past it.
  if (isatty(STDIN_FILENO) && ReadLineQuietly("Password again: ") != password) {
    throw qb::Exception("The passwords differ");
  }
  if (password.empty()) {
    throw qb::Exception("A user needs a password");
  }
  return password;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Empty items are dropped, so "3,,5," gives 3 and 5. Spaces are kept as part of an item.
    if (!item.empty()) {
      items.push_back(item);
    }
  }
  return items;
}

qb::ScramblerKey ParseScramblerKey(const QString& text) {
  const QStringList parts = text.split(',');
  uint16_t numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The count is tested before parts[i] is touched, so a text with too few or too many parts
    // fails on the first pass without an index out of range.
    bool ok = parts.size() == 3;
    // Base 0 follows the C prefixes: "0x1F" is 31 and "010" is 8. A negative number doesn't parse
    // and is refused like any other bad text.
    const uint value = ok ? parts[i].trimmed().toUInt(&ok, 0) : 0;
    if (!ok || value > 0xFFFF) {
      throw CommandLineError(
          "--scrambler-key needs three numbers from 0 to 65535 (START,MULTIPLIER,ADDEND), not \"" +
          text.toStdString() + "\"");
    }
    numbers[i] = static_cast<uint16_t>(value);
  }
  return {numbers[0], numbers[1], numbers[2]};
}

// A folder served must hold users: a missing or mistyped folder would
// otherwise become an empty installation nobody can log on to.
void RequireInstallation(const std::string& dir) {
  const std::filesystem::path users = std::filesystem::path(dir) / "users.db";
  std::error_code error;
  // The test for the file comes first, so that a UserStore is opened only on a folder that has
  // one. The error_code form returns false, where the other would throw, if the path can't be
  // examined.
  if (!std::filesystem::is_regular_file(users, error) || qb::UserStore(dir).Users().empty()) {
    throw CommandLineError("The folder " + dir +
                               " is no data folder: it holds no users. Create a demo installation "
                               "with --demo DIR, or a service with 'service add' and a user with "
                               "'user add'.",
                           false);
  }
}

// The simulated CCMS of every service of the folder answers in that mode
// from now on.
void SetEveryCCMSMode(qb::ServiceStore& services, const std::string& text) {
  qb::TCCMSMode mode = qb::TCCMSMode::Answer;
  try {
    mode = qb::ParseCCMSMode(text);
  } catch (const qb::Exception& e) {
    // Turned into a command line error, so a mistyped mode exits with 2 and the usage text, not
    // with 1.
    throw CommandLineError(e.what());
  }
  for (const auto& [dataId, name] : services.ListServices()) {
    qb::SetCCMSMode(services.Open(dataId)->Db(), mode);
  }
}

int Serve(const Invocation& in) {
  // Starts from the defaults and overwrites what the command line gives. The options other than
  // ccms-mode are checked before the server object exists, so a mistake in them starts nothing.
  qb::DataServerOptions options;
  options.dataDir = in.Text("data");
  options.port = static_cast<int>(in.Number("port", 0, 65535, options.port));
  if (in.Has("bind")) {
    options.bindAddress = in.Text("bind");
  }
  // Either option makes both required: with one given, Text throws for the other.
  if (in.Has("cert") || in.Has("key")) {
    options.certFile = in.Text("cert");
    options.keyFile = in.Text("key");
  }
  if (in.Has("scrambler-key")) {
    options.scramblerKey = ParseScramblerKey(in.parser.value("scrambler-key"));
  }
  // From one minute to a week (7 * 24 * 60 = 10080 minutes). The default is turned into whole
  // minutes to serve as the fallback.
  options.sessionIdleLimit = std::chrono::minutes(in.Number(
      "session-idle-minutes", 1, 7 * 24 * 60,
      std::chrono::duration_cast<std::chrono::minutes>(options.sessionIdleLimit).count()));
  options.connections.threads = static_cast<size_t>(
      in.Number("threads", 1, 4096, static_cast<long long>(options.connections.threads)));
  // Must come before the DataServer is made for this folder.
  RequireInstallation(options.dataDir);

  // Threads inherit the signal mask of the thread that starts them, so the signals are blocked
  // before the server is created. A signal then stays pending until sigwait takes it; unblocked,
  // its default action would end the process without Stop.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  qb::KeepReplyMemoryForReuse();
  qb::DataServer server(options);
  // Set between construction and Start, so that the first request already meets the chosen mode.
  if (in.Has("ccms-mode")) {
    SetEveryCCMSMode(server.Services(), in.Text("ccms-mode"));
  }
  server.Start();
  // Printed after Start with the server's own port, since --port 0 leaves the choice to the
  // system. endl flushes, so a program reading the output through a pipe sees the line at once.
  std::cout << "listening on " << (server.Secure() ? "https://" : "http://") << options.bindAddress
            << ":" << server.Port() << std::endl;
  int received = 0;
  // The main thread waits here while the server works; a signal that came during the start ends
  // the wait immediately.
  sigwait(&stopSignals, &received);
  std::cout << "stopping" << std::endl;
  server.Stop();
  return 0;
}

int Demo(const Invocation& in) {
  const std::string dir = in.Text("demo");
  // The upper limit is that of uint32_t, so the cast loses nothing. Without --seed the same seed
  // is used each time.
  const auto seed = static_cast<uint32_t>(in.Number("seed", 0, UINT32_MAX, 20240101));
  qb::ServiceStore existing(dir);
  // Checked before anything is created, so demo data doesn't get mixed into a folder in use.
  if (!existing.ListServices().empty()) {
    throw qb::Exception("The folder " + dir + " holds services already");
  }
  qb::DemoSummary summary = qb::CreateDemoInstallation(dir, seed);
  std::cout << "Demo installation created in " << dir << ": " << summary.families << " families, "
            << summary.children << " children, " << summary.sessions << " sessions, "
            << summary.bookings << " bookings.\n"
            << "User: " << summary.userName << "\n"
            << "Password: " << summary.password << "\n"
            << "The password is shown this once; set another with 'user passwd'." << std::endl;
  return 0;
}

int UserAdd(const Invocation& in) {
  qb::UserStore users(in.Text("data"));
  const std::string& name = in.arguments[0];
  // SetPassword also serves to change a password, so without this check adding an existing name
  // would replace that user's. It comes before the prompt, so nobody types a password in vain.
  if (users.Exists(name)) {
    throw qb::Exception("The user " + name + " exists already");
  }
  users.SetPassword(name, ReadNewPassword());
  users.SetKeyUser(name, in.Has("key-user"));
  // Without --services, SetServices is not called for the new user.
  if (in.Has("services")) {
    users.SetServices(name, SplitCommas(in.Text("services")));
  }
  return 0;
}

int UserPasswd(const Invocation& in) {
  qb::UserStore users(in.Text("data"));
  const std::string& name = in.arguments[0];
  // UserAdd creates a user through the same SetPassword, so a mistyped name must be stopped here.
  if (!users.Exists(name)) {
    throw qb::Exception("Unknown user " + name);
  }
  users.SetPassword(name, ReadNewPassword());
  return 0;
}

int UserServices(const Invocation& in) {
  // The IDs arrive as one argument: "3,5" becomes two entries.
  qb::UserStore(in.Text("data")).SetServices(in.arguments[0], SplitCommas(in.arguments[1]));
  return 0;
}

int UserRemove(const Invocation& in) {
  qb::UserStore(in.Text("data")).Remove(in.arguments[0]);
  return 0;
}

int UserList(const Invocation& in) {
  qb::UserStore users(in.Text("data"));
  for (const std::string& name : users.Users()) {
    // One line per user, such as "NAME (key user): 3 5"; a user without services ends at the
    // colon.
    std::cout << name << (users.IsKeyUser(name) ? " (key user)" : "") << ":";
    for (const std::string& id : users.Services(name)) {
      std::cout << " " << id;
    }
    std::cout << "\n";
  }
  return 0;
}

int ServiceAdd(const Invocation& in) {
  qb::ServiceStore(in.Text("data")).CreateService(in.arguments[0], in.arguments[1]);
  return 0;
}

int ServiceList(const Invocation& in) {
  for (const auto& [id, name] : qb::ServiceStore(in.Text("data")).ListServices()) {
    std::cout << id << "=" << name << "\n";
  }
  return 0;
}

int PackagePublish(const Invocation& in) {
  qb::PackageStore(in.Text("data")).Publish(in.arguments[0], in.arguments[1]);
  return 0;
}

const std::vector<Command>& Commands() {
  // The first two rows have no words, and Run picks them by index, 0 for the server and 1 for the
  // demo, so they must stay in front and in this order. The other rows are found by their words.
  static const std::vector<Command> commands = {
      {{},
       0,
       "--data DIR",
       {"data", "port", "bind", "cert", "key", "scrambler-key", "threads", "session-idle-minutes",
        "ccms-mode"},
       Serve},
      {{}, 0, "--demo DIR", {"demo", "seed"}, Demo},
      {{"user", "add"}, 1, "user add NAME", {"data", "services", "key-user"}, UserAdd},
      {{"user", "passwd"}, 1, "user passwd NAME", {"data"}, UserPasswd},
      {{"user", "services"}, 2, "user services NAME ID,ID", {"data"}, UserServices},
      {{"user", "remove"}, 1, "user remove NAME", {"data"}, UserRemove},
      {{"user", "list"}, 0, "user list", {"data"}, UserList},
      {{"service", "add"}, 2, "service add ID NAME", {"data"}, ServiceAdd},
      {{"service", "list"}, 0, "service list", {"data"}, ServiceList},
      {{"package", "publish"}, 2, "package publish FILE VERSION", {"data"}, PackagePublish},
  };
  return commands;
}

// The command the words name (with the server and the demo told apart by
// their folder option), its arguments, and options only it takes.
int Run(const QCommandLineParser& parser) {
  const QStringList words = parser.positionalArguments();
  const Command* command = nullptr;
  if (words.isEmpty()) {
    if (!parser.isSet("data") && !parser.isSet("demo")) {
      throw CommandLineError("Give --data DIR to serve a data folder, or --demo DIR to make one");
    }
    // With both options given the demo row is chosen, and the option check below then refuses
    // --data, which that row doesn't list.
    command = &Commands()[parser.isSet("demo") ? 1 : 0];
  } else {
    for (const Command& c : Commands()) {
      // Rows without words are passed over, since an empty list would match the start of any
      // input. The loop doesn't stop at a match, so two rows where one's words begin the other's
      // would resolve to the later row.
      if (!c.words.isEmpty() && words.mid(0, c.words.size()) == c.words) {
        command = &c;
      }
    }
    if (command == nullptr) {
      throw CommandLineError("Unknown command '" + words.join(' ').toStdString() + "'");
    }
    // "user services NAME 3,5" has 4 words, 2 for the command and 2 arguments; "user services
    // NAME" has 3 and is refused.
    if (words.size() != command->words.size() + command->arguments) {
      throw CommandLineError(std::string("Expected: quillaby-dataserver ") + command->synopsis +
                             " --data DIR");
    }
  }
  // Looks at the options actually given, so "user list --port 80" is refused and not silently
  // accepted.
  for (const QString& name : parser.optionNames()) {
    if (!command->options.contains(name)) {
      throw CommandLineError("--" + name.toStdString() + " is not an option of '" +
                             command->synopsis + "'");
    }
  }
  Invocation in{parser, *command, {}};
  // What follows the command's words are its arguments, in the order typed.
  for (qsizetype i = command->words.size(); i < words.size(); ++i) {
    in.arguments.push_back(words[i].toStdString());
  }
  return command->run(in);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  QCommandLineParser parser;
  for (const QCommandLineOption& option : Options()) {
    parser.addOption(option);
  }
  try {
    // parse reports a failure to the caller, where process would print its own message and exit;
    // this way the error gets the same form and exit code as the others.
    if (!parser.parse(arguments)) {
      throw CommandLineError(parser.errorText().toStdString());
    }
    // Handled before Run, which would otherwise ask for --data or --demo, or refuse the option.
    if (parser.isSet("help")) {
      std::cout << kUsage;
      return 0;
    }
    if (parser.isSet("version")) {
      std::cout << "quillaby-dataserver " << qb::kDataServerVersion << std::endl;
      return 0;
    }
    return Run(parser);
  } catch (const CommandLineError& e) {
    std::cerr << "quillaby-dataserver: " << e.what() << "\n";
    if (e.ShowUsage()) {
      std::cerr << "\n" << kUsage;
    }
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "quillaby-dataserver: " << e.what() << std::endl;
    // Exit code 1 means the command was understood but failed, for example because the two
    // passwords differ.
    return 1;
  }
}
