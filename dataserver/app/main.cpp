// quillaby-dataserver: serve a data folder, create a demo installation, or
// manage users, services and the client package of a data folder.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataserver/data_server.h"
#include "dataserver/demo_data.h"

namespace {

const char kUsage[] =
    "usage:\n"
    "  quillaby-dataserver --data DIR [--port N] [--bind ADDRESS] [--cert FILE --key FILE]\n"
    "                      [--scrambler-key START,MULTIPLIER,ADDEND] [--threads N]\n"
    "                      [--session-idle-minutes N]\n"
    "  quillaby-dataserver --demo DIR [--seed N]\n"
    "  quillaby-dataserver user add NAME --data DIR [--services ID,ID] [--key-user]\n"
    "  quillaby-dataserver user passwd NAME --data DIR\n"
    "  quillaby-dataserver user services NAME ID,ID --data DIR\n"
    "  quillaby-dataserver user remove NAME --data DIR\n"
    "  quillaby-dataserver user list --data DIR\n"
    "  quillaby-dataserver service add ID NAME --data DIR\n"
    "  quillaby-dataserver service list --data DIR\n"
    "  quillaby-dataserver package publish FILE VERSION --data DIR\n"
    "Passwords are read from the terminal (not echoed) or, when it is no terminal, as one line\n"
    "from standard input.\n";

struct CommandLine {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  bool keyUser = false;
};

CommandLine Parse(int argc, char** argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--key-user") {
      line.keyUser = true;
    } else if (arg.rfind("--", 0) == 0) {
      if (i + 1 >= argc) {
        throw qb::Exception("Option " + arg + " needs a value");
      }
      line.options[arg.substr(2)] = argv[++i];
    } else {
      line.words.push_back(arg);
    }
  }
  return line;
}

std::string Option(const CommandLine& line, const std::string& name) {
  auto found = line.options.find(name);
  if (found == line.options.end()) {
    throw qb::Exception("Option --" + name + " is needed");
  }
  return found->second;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) {
      items.push_back(item);
    }
  }
  return items;
}

std::string ReadLineQuietly(const char* prompt) {
  bool tty = isatty(STDIN_FILENO);
  termios saved{};
  if (tty) {
    std::cerr << prompt << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string text;
  std::getline(std::cin, text);
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  }
  return text;
}

std::string ReadNewPassword() {
  std::string password = ReadLineQuietly("Password: ");
  if (isatty(STDIN_FILENO) && ReadLineQuietly("Password again: ") != password) {
    throw qb::Exception("The passwords differ");
  }
  if (password.empty()) {
    throw qb::Exception("A user needs a password");
  }
  return password;
}

qb::ScramblerKey ParseScramblerKey(const std::string& text) {
  std::vector<std::string> parts = SplitCommas(text);
  if (parts.size() != 3) {
    throw qb::Exception("--scrambler-key needs three numbers");
  }
  auto number = [](const std::string& s) {
    unsigned long v = std::stoul(s, nullptr, 0);
    if (v > 0xFFFF) {
      throw qb::Exception("Scrambler key values are 16-bit numbers");
    }
    return static_cast<uint16_t>(v);
  };
  return {number(parts[0]), number(parts[1]), number(parts[2])};
}

int Serve(const CommandLine& line) {
  qb::DataServerOptions options;
  options.dataDir = Option(line, "data");
  if (line.options.count("port")) {
    options.port = std::stoi(line.options.at("port"));
  }
  if (line.options.count("bind")) {
    options.bindAddress = line.options.at("bind");
  }
  if (line.options.count("cert") || line.options.count("key")) {
    options.certFile = Option(line, "cert");
    options.keyFile = Option(line, "key");
  }
  if (line.options.count("scrambler-key")) {
    options.scramblerKey = ParseScramblerKey(line.options.at("scrambler-key"));
  }
  if (line.options.count("session-idle-minutes")) {
    options.sessionIdleLimit =
        std::chrono::minutes(std::max(1, std::stoi(line.options.at("session-idle-minutes"))));
  }
  if (line.options.count("threads")) {
    options.threads = std::max(1, std::stoi(line.options.at("threads")));
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  qb::DataServer server(options);
  server.Start();
  std::cout << "listening on " << (server.Secure() ? "https://" : "http://") << options.bindAddress
            << ":" << server.Port() << std::endl;
  int received = 0;
  sigwait(&stopSignals, &received);
  std::cout << "stopping" << std::endl;
  server.Stop();
  return 0;
}

int Demo(const CommandLine& line) {
  std::string dir = Option(line, "demo");
  uint32_t seed = line.options.count("seed") ? std::stoul(line.options.at("seed")) : 20240101u;
  qb::ServiceStore existing(dir);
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

int UserCommand(const CommandLine& line) {
  qb::UserStore users(Option(line, "data"));
  const std::string& verb = line.words.size() > 1 ? line.words[1] : std::string();
  if (verb == "list") {
    for (const std::string& name : users.Users()) {
      std::cout << name << (users.IsKeyUser(name) ? " (key user)" : "") << ":";
      for (const std::string& id : users.Services(name)) {
        std::cout << " " << id;
      }
      std::cout << "\n";
    }
    return 0;
  }
  if (line.words.size() < 3) {
    throw qb::Exception(kUsage);
  }
  const std::string& name = line.words[2];
  if (verb == "add") {
    if (users.Exists(name)) {
      throw qb::Exception("The user " + name + " exists already");
    }
    users.SetPassword(name, ReadNewPassword());
    users.SetKeyUser(name, line.keyUser);
    if (line.options.count("services")) {
      users.SetServices(name, SplitCommas(line.options.at("services")));
    }
  } else if (verb == "passwd") {
    if (!users.Exists(name)) {
      throw qb::Exception("Unknown user " + name);
    }
    users.SetPassword(name, ReadNewPassword());
  } else if (verb == "services" && line.words.size() > 3) {
    users.SetServices(name, SplitCommas(line.words[3]));
  } else if (verb == "remove") {
    users.Remove(name);
  } else {
    throw qb::Exception(kUsage);
  }
  return 0;
}

int ServiceCommand(const CommandLine& line) {
  qb::ServiceStore services(Option(line, "data"));
  const std::string& verb = line.words.size() > 1 ? line.words[1] : std::string();
  if (verb == "list") {
    for (const auto& [id, name] : services.ListServices()) {
      std::cout << id << "=" << name << "\n";
    }
  } else if (verb == "add" && line.words.size() > 3) {
    services.CreateService(line.words[2], line.words[3]);
  } else {
    throw qb::Exception(kUsage);
  }
  return 0;
}

int PackageCommand(const CommandLine& line) {
  if (line.words.size() < 4 || line.words[1] != "publish") {
    throw qb::Exception(kUsage);
  }
  qb::PackageStore(Option(line, "data")).Publish(line.words[2], line.words[3]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    CommandLine line = Parse(argc, argv);
    if (line.options.count("demo")) {
      return Demo(line);
    }
    if (line.words.empty()) {
      if (!line.options.count("data")) {
        std::cerr << kUsage;
        return 2;
      }
      return Serve(line);
    }
    if (line.words[0] == "user") {
      return UserCommand(line);
    }
    if (line.words[0] == "service") {
      return ServiceCommand(line);
    }
    if (line.words[0] == "package") {
      return PackageCommand(line);
    }
    std::cerr << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "quillaby-dataserver: " << e.what() << std::endl;
    return 1;
  }
}
