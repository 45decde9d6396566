// The gateway's operations on ISessionServices.

#include <algorithm>

#include "server/contracts/session_services.h"
#include "server/fee_schedule.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "server/wire_texts.h"

namespace qb {

namespace {

const contracts::ISessionServices& Sessions() {
  return contracts::ISessionServices::Get();
}

contracts::VyFees ToVyFees(const TChildFees& fees) {
  // A count beyond the four slots would read past them.
  const int count = std::clamp(fees.Count, 0, TChildFees::kMax);
  contracts::VyFees vy;
  for (int i = 0; i < count; ++i) {
    vy.Fees.push_back(soap::Decimal::FromCurrency(fees.Fees[static_cast<size_t>(i)]));
  }
  return vy;
}

soap::Decimal SingleDecimal(float value) {
  return soap::Decimal{SingleToDecimalText(value)};
}

contracts::VyFeeScaleDetails ToVyFeeScale(const TFeeScheduleRec& rec) {
  contracts::VyFeeScaleDetails vy;
  vy.SessTypeID = rec.SessTypeID;
  vy.EffectiveDate = rec.EffectiveDate;
  vy.StartTime = rec.StartTime;
  vy.EndTime = rec.EndTime;
  vy.CatID = rec.CatID;
  vy.CareType = rec.CareType;
  vy.SessChargeBasis = rec.SessChargeBasis;
  vy.StdHours = SingleDecimal(rec.StdHours);
  vy.AbsenceChargeBasis = rec.AbsenceChargeBasis;
  vy.LateCancBasis = rec.LateCancBasis;
  vy.ApprAbsenceBasis = rec.ApprAbsenceBasis;
  vy.ChildCountBasis = rec.ChildCountBasis;
  vy.NoWklyDiscForCasBkgs = rec.NoWklyDiscForCasBkgs;
  vy.PermChild = ToVyFees(rec.PermChildFees);
  vy.CasChild = ToVyFees(rec.CasChildFees);
  for (const TShortStayEntry* s = rec.ShortStays.get(); s; s = s->Next.get()) {
    vy.ShortStays.push_back({SingleDecimal(s->Duration), s->BkgType, ToVyFees(s->ChildFees)});
  }
  for (const TWeeklyFeeEntry* w = rec.WeeklyFees.get(); w; w = w->Next.get()) {
    vy.WeeklyFees.push_back(
        {w->ChildCountBasis, w->TargetCount, w->ShortWeekOnly, ToVyFees(w->ChildFees)});
  }
  return vy;
}

std::unique_ptr<TSession> ToSession(const contracts::VyNavSession& nav) {
  auto session = std::make_unique<TSession>();
  session->SessDate = nav.SessDate;
  session->SessTypeID = nav.SessTypeID;
  session->LocationID = nav.LocationID;
  session->RollMarked = nav.RollMarked;
  session->SessLastModified = nav.SessLastModified;
  return session;
}

std::unique_ptr<TSession> ToSession(const contracts::VyNavResult& result) {
  return result.HasResult ? ToSession(result.NavSession) : nullptr;
}

}  // namespace

void TVyDataModule::SaveTermsList(char periodType, const std::vector<TTermDatesItem>& items) {
  contracts::TermDatesArray terms;
  for (const TTermDatesItem& item : items) {
    terms.push_back({item.YearNo, item.TermNo, item.FirstDay, item.LastDay});
  }
  std::lock_guard<std::mutex> lock(SessionLock);
  GetISessionServices().Call(Sessions().SaveTermsList, std::string(1, periodType), terms);
}

int32_t TVyDataModule::AddSessionType(const TNewSessionTypeRec& rec) {
  contracts::VyNewSessionType vy;
  vy.SessionType = rec.SessionType;
  vy.AbbrevName = rec.AbbrevName;
  vy.StartTime = rec.StartTime;
  vy.EndTime = rec.EndTime;
  vy.PrintStartTime = rec.PrintStartTime;
  vy.PrintEndTime = rec.PrintEndTime;
  vy.CareType = rec.CareType;
  vy.LocationID = rec.LocationID;
  vy.MaxAttend = rec.MaxAttend;
  vy.Child02Incl = rec.Child02Incl;
  vy.SchoolAgeIncl = rec.SchoolAgeIncl;
  vy.Child2Only = rec.Child2Only;
  vy.Child3Up = rec.Child3Up;
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().AddSessionType, vy);
}

int32_t TVyDataModule::AddNewLocation(const std::string& location, const std::string& siteAbbrev,
                                      const std::string& postCode, const std::string& regCarerCRN,
                                      int32_t siteType) {
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().AddNewLocation, location, siteAbbrev, postCode,
                                    regCarerCRN, siteType);
}

void TVyDataModule::AddPresetPeriods(int32_t state, TMaxPeriodDates& dates) {
  contracts::VyMaxPeriodDates vy{dates.MaxTermDate, dates.MaxBreakDate, dates.MaxPeriodDate};
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    GetISessionServices().Call(Sessions().AddPresetPeriods, state, vy);
  }
  dates = {vy.MaxTermDate, vy.MaxBreakDate, vy.MaxPeriodDate};
}

bool TVyDataModule::AddPresetPubHols(int32_t state, int32_t minStart) {
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().AddPresetPubHols, state, minStart);
}

bool TVyDataModule::AddPublicHoliday(int32_t pubHolDate, const std::string& reason) {
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().AddPublicHoliday, pubHolDate, reason);
}

void TVyDataModule::GetNewPresetTermDates(int32_t state, const TPeriodRec& period, bool inclusive,
                                          std::vector<TTermDatesItem>& list) {
  const contracts::VyPeriod vy{period.Year, period.Term, std::string(1, period.PeriodType)};
  contracts::VyTermDatesArray reply;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    reply = GetISessionServices().Call(Sessions().GetNewPresetTermDates, state, vy, inclusive);
  }
  for (const contracts::VyTermDates& t : reply.TermDates) {
    list.push_back({t.YearNo, t.TermNo, t.FirstDay, t.LastDay});
  }
}

std::unique_ptr<TIntegerList> TVyDataModule::GetSessionDates(int32_t sessTypeID, int32_t startDate,
                                                             int32_t endDate) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetSessionDates, sessTypeID, startDate, endDate);
  }
  return IntegerListFromRanges(text, TListOrder::SortedUnique);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetRollsMarked(int32_t sessTypeID, int32_t startDate,
                                                            int32_t endDate) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetRollsMarked, sessTypeID, startDate, endDate);
  }
  return IntegerListFromRanges(text, TListOrder::SortedUnique);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetPubHolDates(int32_t startDate, int32_t endDate) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetPubHolDates, startDate, endDate);
  }
  return IntegerListFromComma(text, TListOrder::Kept);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetClashingSessions(int32_t sessionDate,
                                                                 int32_t sessTypeID,
                                                                 int32_t startTime,
                                                                 int32_t endTime) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetClashingSessions, sessionDate, sessTypeID,
                                      startTime, endTime);
  }
  return IntegerListFromComma(text, TListOrder::Kept);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetReplacedSessions(int32_t sessionDate,
                                                                 int32_t sessTypeID,
                                                                 int32_t locationID,
                                                                 int32_t startTime,
                                                                 int32_t endTime) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetReplacedSessions, sessionDate, sessTypeID,
                                      locationID, startTime, endTime);
  }
  return IntegerListFromComma(text, TListOrder::Kept);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetShortStayDurations(int32_t sessTypeID,
                                                                   int32_t startDate,
                                                                   int32_t endDate) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetShortStayDurations, sessTypeID, startDate,
                                      endDate);
  }
  return IntegerListFromComma(text, TListOrder::Kept);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetSessTypesForDate(int32_t sessionDate) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(SessionLock);
    text = GetISessionServices().Call(Sessions().GetSessTypesForDate, sessionDate);
  }
  return IntegerListFromComma(text, TListOrder::SortedUnique);
}

void TVyDataModule::AddNewSessions(int32_t sessTypeID, const TIntegerList& dates) {
  const std::string text = dates.RangeText();
  std::lock_guard<std::mutex> lock(SessionLock);
  GetISessionServices().Call(Sessions().AddNewSessions, sessTypeID, text);
}

int32_t TVyDataModule::DeleteSessions(int32_t sessTypeID, const TIntegerList& dates) {
  const std::string text = dates.RangeText();
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().DeleteSessions, sessTypeID, text);
}

int32_t TVyDataModule::MoveBookings(int32_t sessionDate, int32_t sessTypeID,
                                    const TIntegerList& replaced) {
  const std::string text = replaced.GetCommaText();
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().MoveBookings, sessionDate, sessTypeID, text);
}

bool TVyDataModule::IsMultisite() {
  std::lock_guard<std::mutex> lock(SessionLock);
  return GetISessionServices().Call(Sessions().IsMultisite);
}

void TVyDataModule::SaveFeeSchedule(const TFeeScheduleRec& rec) {
  const contracts::VyFeeScaleDetails details = ToVyFeeScale(rec);
  std::lock_guard<std::mutex> lock(SessionLock);
  GetISessionServices().Call(Sessions().SaveFeeSchedule, details);
}

void TVyDataModule::DeleteFeeSchedule(int32_t sessTypeID, int32_t effectiveDate, int32_t catID) {
  std::lock_guard<std::mutex> lock(SessionLock);
  GetISessionServices().Call(Sessions().DeleteFeeSchedule, sessTypeID, effectiveDate, catID);
}

std::unique_ptr<TSession> TVyDataModule::FindSession(int32_t sessionDate, int32_t sessTypeID) {
  std::lock_guard<std::mutex> lock(SessionLock);
  return ToSession(GetISessionServices().Call(Sessions().FindSession, sessionDate, sessTypeID));
}

std::unique_ptr<TSession> TVyDataModule::FindNextSession(int32_t sessionDate, int32_t sessTypeID) {
  std::lock_guard<std::mutex> lock(SessionLock);
  return ToSession(GetISessionServices().Call(Sessions().FindNextSession, sessionDate, sessTypeID));
}

std::unique_ptr<TSession> TVyDataModule::FindPrevSession(int32_t sessionDate, int32_t sessTypeID) {
  std::lock_guard<std::mutex> lock(SessionLock);
  return ToSession(GetISessionServices().Call(Sessions().FindPrevSession, sessionDate, sessTypeID));
}

std::unique_ptr<TSession> TVyDataModule::FirstOfDate() {
  std::lock_guard<std::mutex> lock(SessionLock);
  return ToSession(GetISessionServices().Call(Sessions().FirstOfDate));
}

}  // namespace qb
