#include "dataserver/demo_data.h"

#include <openssl/rand.h>

#include <algorithm>
#include <fstream>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_store.h"
#include "dataserver/user_store.h"

namespace qb {

namespace {

using DemoStage = void (*)(DemoStageContext&);

// The stages in the order they run; see demo_stages.h.
const DemoStage kDemoStages[] = {DemoSetUpStage,
                                 DemoFamiliesStage,
                                 DemoChildNoteTextsStage,
                                 DemoSessionsStage,
                                 DemoActivitiesStage,
                                 DemoWaitingListStage,
                                 DemoSessionExtrasStage,
                                 DemoAttendanceListStage,
                                 DemoSessionVacanciesStage,
                                 DemoChildrenTabStage,
                                 DemoCustomerFieldsStage,
                                 DemoChildExtraChargesStage,
                                 DemoCCBAssessmentsStage,
                                 DemoCCBTabStage,
                                 DemoContactsStage,
                                 DemoMoneyStage,
                                 DemoAttendanceVersionsStage};

// The files of both services' documents, each once, in path order.
void WriteDocumentsList(const std::string& dataDir, std::vector<std::string> files,
                        const std::vector<std::string>& more) {
  files.insert(files.end(), more.begin(), more.end());
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  const std::string name = dataDir + "/" + kDemoDocumentsList;
  std::ofstream list(name, std::ios::trunc);
  for (const std::string& file : files) {
    list << file << '\n';
  }
  if (!list.flush()) {
    throw EDataServerError("Cannot write " + name);
  }
}

}  // namespace

void FillDemoService(ServiceStore& store, const std::string& dataId, const std::string& name,
                     int year, uint32_t seed, int familyCount, DemoSummary& summary) {
  store.CreateService(dataId, name);
  auto service = store.Open(dataId);
  SqliteDb& db = service->Db();
  SqliteTransaction transaction(db);
  const int32_t today = ServerDayNo();
  uint32_t stageSeed = seed;
  for (DemoStage stage : kDemoStages) {
    DemoStageContext demo{db, year, today, familyCount, DemoRandom(stageSeed), summary};
    stageSeed += 0x1000193;
    stage(demo);
  }
  transaction.Commit();
}

DemoSummary CreateDemoInstallation(const std::string& dataDir, uint32_t seed) {
  ServiceStore store(dataDir);
  UserStore users(dataDir);
  int year = 0, month = 0, day = 0;
  DecodeDayNo(ServerDayNo(), year, month, day);

  DemoSummary summary;
  FillDemoService(store, "SUNNY", "Sunnyside Children's Services", year, seed, 120, summary);
  DemoSummary second;
  FillDemoService(store, "RIVER", "Riverbend Early Learning", year, seed + 1, 30, second);

  WriteDocumentsList(dataDir, summary.documentFiles, second.documentFiles);

  static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char random[14];
  if (RAND_bytes(random, sizeof random) != 1) {
    throw EDataServerError("No random bytes for the demo password");
  }
  summary.password.clear();
  for (unsigned char r : random) {
    summary.password += kAlphabet[r % (sizeof kAlphabet - 1)];
  }
  summary.userName = "demo";
  users.SetPassword(summary.userName, summary.password);
  users.SetKeyUser(summary.userName, true);
  users.SetServices(summary.userName, {"SUNNY", "RIVER"});
  return summary;
}

}  // namespace qb
