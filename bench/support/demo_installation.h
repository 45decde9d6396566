#pragma once
// A data server on a loopback port with one demo service of the given number
// of families (its sessions taking placeScale times the demo's children), and
// a gateway logged on to it; for the benchmarks that time a page against the
// stand-in server.

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "core/scrambler.h"
#include "core/settings_file.h"
#include "dataserver/data_server.h"
#include "dataserver/demo_data.h"
#include "platform/rtl/date_time.h"
#include "server/vy_data_module_indy.h"

namespace qb::bench {

struct DemoInstallation {
  static constexpr const char* kUser = "bench";
  static constexpr const char* kPassword = "bench pass";
  static constexpr const char* kService = "SUNNY";

  explicit DemoInstallation(int families, int placeScale = 1) {
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    DataServerOptions options;
    options.dataDir = dataDir.path().toStdString();
    options.port = 0;
    options.passwordIterations = 1000;
    server = std::make_unique<DataServer>(options);
    DemoSummary summary;
    FillDemoService(server->Services(), kService, "Bench Care", YearOfDate(Today()), 7, families,
                    summary, placeScale);
    bookings = summary.bookings;
    server->Users().SetPassword(kUser, kPassword);
    server->Users().SetServices(kUser, {kService});
    server->Start();
    WriteSettingString("Server", "Port", std::to_string(server->Port()), "1024");
    gateway = std::make_unique<TVyDataModuleIndy>();
    gateway->SetSessionID(gateway->GetSessionID(
        kUser, ScrambleText(kPassword, DefaultScramblerKey()), "1.0.0.0", "BENCH"));
    gateway->SelectService(kService);
  }
  ~DemoInstallation() {
    gateway.reset();
    server.reset();
  }

  QTemporaryDir dataDir;
  QTemporaryDir configDir;
  std::unique_ptr<DataServer> server;
  std::unique_ptr<TVyDataModuleIndy> gateway;
  int bookings = 0;
};

}  // namespace qb::bench
