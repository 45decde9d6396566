/*
 * Runs the fee estimator's queries on worker threads and turns their rows into the page's objects.
 * The period, session type and fee loads append to lists held by reference; the sessions load then
 * ties each session to a type and a fee, so those two lists have to be filled before it runs. The
 * counts and child bookings loads take a sorted copy of the session keys when constructed, collect
 * results in arrays that run parallel to it, and touch the session records only in Apply. The
 * child parameter load likewise keeps what it reads until Apply.
 */
#include "sessions/fee_estimator_loads.h"

#include <algorithm>
#include <cmath>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kTermDatesSql = 70470;
constexpr int kSessionTypesSql = 64969;
constexpr int kFeesSql = 70471;
constexpr int kSessionsSql = 70472;
constexpr int kBookingCountsSql = 70473;
constexpr int kWaitingCountsSql = 70474;
constexpr int kChildBookingsSql = 70475;
constexpr int kChildWaitingSql = 70476;
constexpr int kLatestAssessmentSql = 70477;
constexpr int kAssessmentSql = 70478;

constexpr int kSessionTypeChars = 30;
constexpr int kAbbrevNameChars = 10;
constexpr const char* kPercentColumns[] = {"Child1", "Child2", "Child3", "Child4"};

int32_t IntOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// Runs the SQL and hands each row to read.
template <class Read>
void ForEachRow(TVyDataModule& gateway, const std::string& sql, Read read) {
  // The fields passed to read follow the recordset's current row and end with it, so a reader has
  // to copy out what it needs before it returns.
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  Fields& fields = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    read(fields);
  }
  rs->Close();
}

std::pair<int32_t, int32_t> RowKey(Fields& fields) {
  return {fields["SessionDate"].AsInteger(), fields["SessTypeID"].AsInteger()};
}

}  // namespace

// The wait belongs in this destructor and not only in a base class: once this body ends, Result is
// destroyed and the Execute override is gone, and a thread still running would use both. The same
// holds for the other loads here.
TCCBRatesThread::~TCCBRatesThread() {
  TerminateAndWait();
}

void TCCBRatesThread::Execute() {
  Result = gateway_.GetCCBRates();
}

TSiteAbbrevsThread::~TSiteAbbrevsThread() {
  TerminateAndWait();
}

void TSiteAbbrevsThread::Execute() {
  Result = LoadLocationAbbrevs(gateway_);
}

TChildListThread::~TChildListThread() {
  TerminateAndWait();
}

void TChildListThread::Execute() {
  LoadActiveChildRecords(gateway_, list_, 0);
}

TPeriodsThread::~TPeriodsThread() {
  TerminateAndWait();
}

void TPeriodsThread::Execute() {
  ServerDate = gateway_.ServerDate();
  ForEachRow(gateway_, LoadStr(kTermDatesSql), [this](Fields& f) {
    auto period = std::make_unique<TPeriod>();
    const std::string type = TextOrEmpty(f["PeriodType"]);
    // A blank type becomes a space, which matches none of the known kinds, so PeriodCaption gives
    // such a period the word of the item before it.
    period->PeriodType = type.empty() ? ' ' : type[0];
    period->TermYear = static_cast<int16_t>(IntOrZero(f["TermYear"]));
    period->TermNo = static_cast<int16_t>(IntOrZero(f["TermNo"]));
    period->StartDate = IntOrZero(f["StartDate"]);
    period->EndDate = IntOrZero(f["EndDate"]);
    list_.Add(std::move(period));
  });
}

TSessTypesThread::~TSessTypesThread() {
  TerminateAndWait();
}

void TSessTypesThread::Execute() {
  // Emptying the list first makes a repeated load replace the types. Session records hold plain
  // pointers to these items, so records made earlier must not be used once this has run.
  list_.Clear();
  ForEachRow(gateway_, LoadStr(kSessionTypesSql), [this](Fields& f) {
    auto type = std::make_unique<TSessTypeInfo>();
    type->SessTypeID = f["SessTypeID"].AsInteger();
    type->MaxAttend = static_cast<int16_t>(IntOrZero(f["MaxAttend"]));
    type->SessionColor = IntOrZero(f["SessionColor"]);
    type->StartTime = IntOrZero(f["StartTime"]);
    type->EndTime = IntOrZero(f["EndTime"]);
    type->SessionType = CutToChars(TextOrEmpty(f["SessionType"]), kSessionTypeChars);
    type->AbbrevName = CutToChars(TextOrEmpty(f["AbbrevName"]), kAbbrevNameChars);
    type->LocationID = IntOrZero(f["LocationID"]);
    type->CareType = IntOrZero(f["CareType"]);
    list_.Add(std::move(type));
  });
}

TFeesListThread::~TFeesListThread() {
  TerminateAndWait();
}

void TFeesListThread::Execute() {
  ForEachRow(gateway_, LoadStr(kFeesSql), [this](Fields& f) {
    auto fee = std::make_unique<TFee>();
    fee->SessTypeID = f["SessTypeID"].AsInteger();
    fee->EffectiveDate = IntOrZero(f["EffectiveDate"]);
    // A null amount still makes a schedule. FeeAt can then return it, and the session gets HasFee
    // with a default Currency instead of the fee of an earlier schedule.
    fee->PermChild1 = f["PermChild1"].IsNull() ? Currency() : f["PermChild1"].AsCurrency();
    list_.Add(std::move(fee));
  });
}

TSessionsThread::~TSessionsThread() {
  TerminateAndWait();
}

void TSessionsThread::Execute() {
  // Without a comparison the rows are simply appended as they arrive. CompareSessions is set once
  // they are all in, which gives the order that Find needs.
  list_.SetCompare(nullptr);
  ForEachRow(gateway_, Format(LoadStr(kSessionsSql), Choice.FirstDay, Choice.LastDay),
             [this](Fields& f) {
               const auto [date, typeID] = RowKey(f);
               // A session of a type the page does not know cannot be shown.
               const TSessTypeInfo* type = list_.SessTypes.FindByID(typeID);
               if (!type) {
                 return;
               }
               auto session = std::make_unique<TSessionRecord>();
               session->SessType = type;
               session->SessionDate = date;
               session->SessTypeID = typeID;
               list_.Add(std::move(session));
             });
  list_.SetCompare(CompareSessions);
  for (TSessionRecord* session : list_) {
    // With schedules of a type starting on days 100 and 200, a session on day 150 takes the first
    // fee and one on day 200 the second. A session on day 99 finds none and keeps HasFee false.
    if (const TFee* fee = list_.Fees.FeeAt(session->SessTypeID, session->SessionDate)) {
      session->HasFee = true;
      session->FullFee = fee->PermChild1;
    }
  }
}

TSessionsKeyedLoad::TSessionsKeyedLoad(TVyDataModule& gateway, const TSessionsList& list,
                                       const TEstChoice& choice)
    : Choice(choice), gateway_(gateway) {
  keys_.reserve(static_cast<size_t>(list.Count()));
  for (const TSessionRecord* session : list) {
    keys_.emplace_back(session->SessionDate, session->SessTypeID);
  }
  // The list may be in display order, while the binary search needs ascending pairs of date and
  // type. Positions in this order also index the result arrays of the derived loads, so the keys
  // must stay unchanged after construction.
  std::sort(keys_.begin(), keys_.end());
}

int TSessionsKeyedLoad::IndexOfSession(int32_t sessionDate, int32_t sessTypeID) const {
  const std::pair<int32_t, int32_t> key{sessionDate, sessTypeID};
  // The search gives the first key not below the wanted one, so equality still has to be tested.
  // With keys (10,1), (10,3), (11,1), looking up (10,2) stops at (10,3) and returns -1, while
  // (11,1) returns 2.
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  return it != keys_.end() && *it == key ? static_cast<int>(it - keys_.begin()) : -1;
}

template <class Found>
void TSessionsKeyedLoad::ForEachSessionRow(const std::string& sql, Found found) {
  ForEachRow(gateway_, sql, [&](Fields& f) {
    const int index = IndexOfSession(f["SessionDate"].AsInteger(), f["SessTypeID"].AsInteger());
    // The SQL selects by days, not by the list's sessions, so a row may belong to a session that
    // was left out of the list. Dropping it here keeps every index passed to found within arrays
    // sized by SessionCount.
    if (index >= 0) {
      found(static_cast<size_t>(index), f);
    }
  });
}

TBookingCountsThread::TBookingCountsThread(TVyDataModule& gateway, const TSessionsList& list,
                                           const TEstChoice& choice)
    : TSessionsKeyedLoad(gateway, list, choice),
      bookings_(static_cast<size_t>(SessionCount())),
      waiting_(static_cast<size_t>(SessionCount())) {}

TBookingCountsThread::~TBookingCountsThread() {
  TerminateAndWait();
}

void TBookingCountsThread::Execute() {
  if (SessionCount() == 0) {
    return;
  }
  for (auto [sql, counts] :
       {std::pair{kBookingCountsSql, &bookings_}, std::pair{kWaitingCountsSql, &waiting_}}) {
    ForEachSessionRow(
        Format(LoadStr(sql), Choice.FirstDay, Choice.LastDay),
        [counts](size_t index, Fields& f) { (*counts)[index] = IntOrZero(f["CountOfChildID"]); });
  }
}

// The arrays have no lock, so this may be called only after Execute has ended.
void TBookingCountsThread::Apply(TSessionsList& list) const {
  for (TSessionRecord* session : list) {
    const int index = IndexOfSession(session->SessionDate, session->SessTypeID);
    session->Bookings = index >= 0 ? bookings_[static_cast<size_t>(index)] : 0;
    session->Waiting = index >= 0 ? waiting_[static_cast<size_t>(index)] : 0;
  }
}

TExistingBookingsThread::TExistingBookingsThread(TVyDataModule& gateway, const TSessionsList& list,
                                                 const TEstChoice& choice, int32_t childID)
    : TSessionsKeyedLoad(gateway, list, choice),
      ChildID(childID),
      booked_(static_cast<size_t>(SessionCount())),
      waiting_(static_cast<size_t>(SessionCount())) {}

TExistingBookingsThread::~TExistingBookingsThread() {
  TerminateAndWait();
}

void TExistingBookingsThread::Execute() {
  // With no child the marks all stay zero, and Apply then clears the three flags on every session.
  if (SessionCount() == 0 || ChildID == 0) {
    return;
  }
  for (auto [sql, marks] :
       {std::pair{kChildBookingsSql, &booked_}, std::pair{kChildWaitingSql, &waiting_}}) {
    ForEachSessionRow(Format(LoadStr(sql), Choice.FirstDay, Choice.LastDay, ChildID),
                      [marks](size_t index, Fields&) { (*marks)[index] = 1; });
  }
}

void TExistingBookingsThread::Apply(TSessionsList& list) const {
  for (TSessionRecord* session : list) {
    const int index = IndexOfSession(session->SessionDate, session->SessTypeID);
    // Booked starts again from the server's state together with WasBooked, so a tick set before
    // this call is overwritten.
    session->WasBooked = session->Booked = index >= 0 && booked_[static_cast<size_t>(index)] != 0;
    session->OnWaitingList = index >= 0 && waiting_[static_cast<size_t>(index)] != 0;
  }
}

TChildEstParamsThread::TChildEstParamsThread(TVyDataModule& gateway, int32_t childID)
    : ChildID(childID), gateway_(gateway) {
  // The attendance and CCR reads in Execute are given only the gateway and this record, so the
  // record has to carry the child's ID beforehand.
  read_.ChildID = childID;
}

TChildEstParamsThread::~TChildEstParamsThread() {
  TerminateAndWait();
}

void TChildEstParamsThread::Execute() {
  auto params = std::make_unique<TChildEstParams>();
  int32_t latest = 0;
  ForEachRow(gateway_, Format(LoadStr(kLatestAssessmentSql), ChildID),
             [&](Fields& f) { latest = IntOrZero(f["MaxOfStartDate"]); });
  // Zero stands for no assessment, whether the query gave no row or a null maximum. The result
  // then has no percentages and zero hours, but is still delivered.
  if (latest != 0) {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kAssessmentSql), ChildID, latest));
    if (!rs->Eof()) {
      Fields& f = rs->Fields();
      const auto hours =
          f["MaxCCBHours"].IsNull() ? 0.0f : static_cast<float>(f["MaxCCBHours"].AsDouble());
      // In the default rounding mode a half goes to the even neighbour: 42.5 hours become 42 and
      // 43.5 become 44.
      params->MaxCCBHours = static_cast<int32_t>(std::nearbyint(hours));
      for (const char* column : kPercentColumns) {
        // Null columns are skipped without a placeholder, so a position in Percents need not match
        // the column's number: with Child2 null, the second entry comes from Child3.
        if (f[column].IsNull()) {
          continue;
        }
        const auto percent = static_cast<float>(f[column].AsDouble());
        // Rounding matters because the float may lie just under the stored figure: 33.3 is held as
        // about 33.2999992, which times 100 rounds to 3330, where truncating would give 3329.
        params->Percents.push_back(
            {Format("%.2f%%", percent),
             static_cast<int32_t>(std::llrint(static_cast<long double>(percent) * 100.0L))});
      }
    }
    rs->Close();
  }
  LoadMaxAttendance(gateway_, read_);
  LoadHasCCR(gateway_, read_);
  // Result is set last, so an exception in any of the reads above leaves it null.
  Result = std::move(params);
}

void TChildEstParamsThread::Apply(TChildRecord& rec) const {
  // The weeks are copied, so this load keeps its own and can be applied again; clearing first
  // keeps a second call from doubling them.
  rec.MaxAttRecs.Clear();
  for (const TMaxAttRec* item : read_.MaxAttRecs) {
    rec.MaxAttRecs.Add(std::make_unique<TMaxAttRec>(*item));
  }
  rec.HasCCR = read_.HasCCR;
  rec.ParamsLoaded = true;
}

}  // namespace qb
