#pragma once
// What the server holds of one approval's vacancies week: the week as last
// saved, and whether it was reported to CCMS. Each load carries the
// approval and week it was made for, so that its owner can tell a result
// for an earlier choice from one for the current choice.

#include <cstdint>
#include <memory>
#include <string>

#include "server/service_records.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

// Fills the update keyed by its LocationID, CareType and WeekEnd with the
// saved week and its days; false when no week is saved.
bool ReadSavedVacancies(TVyDataModule& gateway, TCareVacanciesUpdate& update);

struct TVacancyStatus {
  enum TResultKind { rkNotReported = 0, rkReported = 1, rkError = 2 };
  int32_t LocationID = 0, CareType = 0, WeekEnd = 0;
  int ResultKind = rkNotReported;
  std::string StatusText;
};

// The week's latest error at CCMS, else its latest report, else "Vacancy Not
// Reported".
TVacancyStatus ReadVacancyStatus(TVyDataModule& gateway, int32_t locationID, int32_t careType,
                                 int32_t weekEnd);

class TGetVacanciesReportThread : public TLoadThread {
 public:
  // update: keyed by LocationID, CareType and WeekEnd.
  TGetVacanciesReportThread(TVyDataModule& gateway, std::unique_ptr<TCareVacanciesUpdate> update)
      : Update(std::move(update)), gateway_(gateway) {}
  ~TGetVacanciesReportThread() override { TerminateAndWait(); }

  std::unique_ptr<TCareVacanciesUpdate> Update;
  bool NotFound = false;

 protected:
  void Execute() override { NotFound = !ReadSavedVacancies(gateway_, *Update); }

 private:
  TVyDataModule& gateway_;
};

class TGetVacanciesResultThread : public TLoadThread {
 public:
  TGetVacanciesResultThread(TVyDataModule& gateway, int32_t locationID, int32_t careType,
                            int32_t weekEnd)
      : gateway_(gateway) {
    Result.LocationID = locationID;
    Result.CareType = careType;
    Result.WeekEnd = weekEnd;
  }
  ~TGetVacanciesResultThread() override { TerminateAndWait(); }

  TVacancyStatus Result;

 protected:
  void Execute() override {
    Result = ReadVacancyStatus(gateway_, Result.LocationID, Result.CareType, Result.WeekEnd);
  }

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
