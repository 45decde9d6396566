/*
 * Builds a demo installation by running one ordered table of stage functions over each of two new
 * service databases, then adding a user who may open both. A stage gets a fresh context holding
 * the open database, the sizes wanted, its own random generator and the service's summary. The
 * document files named in the two summaries are merged into one list, and a sample payments file
 * is written from the first service once its data is committed. Only the first service's summary
 * goes back to the caller, with the login added.
 */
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

// The stages in the order they run; see demo_stages.h. Each draws its
// random numbers from a seed of its own number, so that adding or moving a
// stage leaves the other stages' data as it was.
const struct {
  DemoStage run;
  // Must differ from the other stages' numbers, or two stages would draw the same sequence. It is
  // independent of the position: child grades run fourth with 53.
  uint32_t seedNo;
} kDemoStages[] = {
    {DemoSetUpStage, 0},
    {DemoFamiliesStage, 1},
    {DemoChildNoteTextsStage, 2},
    {DemoChildGradesStage, 53},
    {DemoSessionsStage, 3},
    {DemoActivitiesStage, 4},
    {DemoWaitingListStage, 5},
    {DemoSessionExtrasStage, 6},
    {DemoAttendanceListStage, 7},
    {DemoSessionVacanciesStage, 8},
    {DemoChildrenTabStage, 10},
    {DemoCustomerFieldsStage, 11},
    {DemoChildExtraChargesStage, 12},
    {DemoCCBAssessmentsStage, 13},
    {DemoCCBTabStage, 14},
    {DemoEnrolmentTypesStage, 57},
    {DemoStaffStage, 50},
    {DemoContactsStage, 15},
    {DemoPaymentsStage, 17},
    {DemoAdjustmentsStage, 33},
    {DemoMoneyStage, 16},
    {DemoReceiptsStage, 23},
    {DemoAttendanceVersionsStage, 9},
    {DemoInvoiceMessagesStage, 37},
    {DemoAccountToolsStage, 41},
    {DemoCCMSStage, 30},
    {DemoISCasesStage, 45},
    {DemoInnoCasesStage, 48},
    {DemoCCMSTasksStage, 44},
    {DemoServiceDetailsStage, 49},
    {DemoVacanciesStage, 60},
    {DemoStaffUpdatesStage, 52},
    {DemoCCMSPaymentsStage, 47},
    {DemoCCMSMessagesStage, 59},
    {DemoEmailsStage, 70},
    {DemoPreviousAbsencesStage, 56},
};

// The files of both services' documents, each once, in path order.
void WriteDocumentsList(const std::string& dataDir, std::vector<std::string> files,
                        const std::vector<std::string>& more) {
  files.insert(files.end(), more.begin(), more.end());
  std::sort(files.begin(), files.end());
  // Removes only neighbouring repeats, hence the sort first: b, a and a become a, a, b and then a,
  // b.
  files.erase(std::unique(files.begin(), files.end()), files.end());
  const std::string name = dataDir + "/" + kDemoDocumentsList;
  std::ofstream list(name, std::ios::trunc);
  for (const std::string& file : files) {
    list << file << '\n';
  }
  // A failed open or an earlier failed write also leaves the stream in error, so this one check
  // covers them all.
  if (!list.flush()) {
    throw EDataServerError("Cannot write " + name);
  }
}

}  // namespace

void FillDemoService(ServiceStore& store, const std::string& dataId, const std::string& name,
                     int year, uint32_t seed, int familyCount, DemoSummary& summary, int placeScale,
                     bool registeredCare) {
  store.CreateService(dataId, name);
  auto service = store.Open(dataId);
  SqliteDb& db = service->Db();
  SqliteTransaction transaction(db);
  // Read once, so that the stages agree on the day even if midnight passes while they run.
  const int32_t today = ServerDayNo();
  for (const auto& stage : kDemoStages) {
    // The seed arithmetic is unsigned and wraps on overflow. With seed 1, stage number 2 gets 1 +
    // 2 * 16777619 = 33555239.
    DemoStageContext demo{db,
                          year,
                          today,
                          familyCount,
                          placeScale,
                          registeredCare,
                          DemoRandom(seed + stage.seedNo * 0x1000193),
                          summary};
    stage.run(demo);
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
  FillDemoService(store, "RIVER", "Riverbend Early Learning", year, seed + 1, 30, second, 1, true);

  WriteDocumentsList(dataDir, summary.documentFiles, second.documentFiles);
  WriteDemoBPAYFile(store.Open("SUNNY")->Db(), ServerDayNo(), dataDir + "/" + kDemoBPAYFile);

  // Leaves out l, o, I, O, 0 and 1, which are easily misread.
  static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char random[14];
  // The password does not come from the seed, so it changes between runs that produce the same
  // data.
  if (RAND_bytes(random, sizeof random) != 1) {
    throw EDataServerError("No random bytes for the demo password");
  }
  summary.password.clear();
  for (unsigned char r : random) {
    // The subtraction keeps the terminating null out, leaving 56 characters: byte 200 gives index
    // 32, a J.
    summary.password += kAlphabet[r % (sizeof kAlphabet - 1)];
  }
  summary.userName = "demo";
  users.SetPassword(summary.userName, summary.password);
  users.SetKeyUser(summary.userName, true);
  users.SetServices(summary.userName, {"SUNNY", "RIVER"});
  return summary;
}

}  // namespace qb
