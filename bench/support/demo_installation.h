#pragma once
// A data server on a loopback port with one demo service of the given number
// of families (its sessions taking placeScale times the demo's children), and
// a gateway logged on to it; for the benchmarks that time a page against the
// stand-in server.

#include <QTemporaryDir>
#include <functional>
#include <map>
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

// The demo installations a benchmark runs over, by number of families, each
// made at its first use and kept for the later runs. `Service` holds the
// installation (`installation`) and the figures the benchmark reports.
// Cleared before the application object goes.
template <typename Service>
class ServicesBySize {
 public:
  // The service of that many families, its sessions taking placeScale times
  // the demo's children; `prepare` runs once, when it is made.
  Service& Of(int families, int placeScale, const std::function<void(Service&)>& prepare = {}) {
    Service& s = services_[families];
    if (!s.installation) {
      s.installation = std::make_unique<DemoInstallation>(families, placeScale);
      if (prepare) {
        prepare(s);
      }
    }
    return s;
  }
  Service& operator[](int families) { return services_[families]; }
  void Clear() { services_.clear(); }

 private:
  std::map<int, Service> services_;
};

}  // namespace qb::bench
