/*
 * Brings the table ISCaseCareWeeks into line with the weeks that bookings and care periods call
 * for. ReviewISCaseWeeks first builds the possible weeks of each case in memory, marks those that
 * are needed, and then compares them with the stored rows. Rows not needed are deleted and missing
 * ones inserted; rows that match are left alone, so their WeekComplete value survives.
 */
#include "ccms/iscases/is_case_weeks.h"

#include <algorithm>
#include <memory>

#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kCaseIdChars = 15;

constexpr char kCasesSql[] =
    "SELECT ISCases.ISCaseDBID, ISCases.StartDate, ISCases.EndDate, ISCases.ISCaseId\r\n"
    "FROM ISCases\r\n"
    "WHERE (((ISCases.StartDate)<%d));";
// Computes the Sunday of the session's week, with DayOfWeek running from 1 for Monday to 7 for
// Sunday. Session date 45000 with DayOfWeek 3 gives 45004; a Sunday gives its own date.
constexpr char kBookedWeeksSql[] =
    "SELECT ISCases.ISCaseDBID, 7+[Sessions].[SessionDate]-[Sessions].[DayOfWeek] AS WeekEnd\r\n"
    "FROM Sessions INNER JOIN (Bookings INNER JOIN ISCases ON Bookings.ISCaseDBID = "
    "ISCases.ISCaseDBID) ON (Sessions.SessTypeID = Bookings.SessTypeID) AND "
    "(Sessions.SessionDate = Bookings.SessionDate)\r\n"
    "WHERE (((Sessions.SessionDate)>=[ISCases].[StartDate] And (Sessions.SessionDate)<%d))\r\n"
    "GROUP BY ISCases.ISCaseDBID, 7+[Sessions].[SessionDate]-[Sessions].[DayOfWeek];";
constexpr char kCarePeriodWeeksSql[] =
    "SELECT ISCarePeriods.ISCaseDBID, ISCarePeriods.WeekEnd\r\n"
    "FROM ISCarePeriods\r\n"
    "GROUP BY ISCarePeriods.ISCaseDBID, ISCarePeriods.WeekEnd;";
constexpr char kExistingWeeksSql[] =
    "SELECT ISCaseCareWeeks.ISCaseDBID, ISCaseCareWeeks.WeekEnd\r\n"
    "FROM ISCaseCareWeeks;";
constexpr char kDeleteWeekSql[] =
    "DELETE FROM ISCaseCareWeeks\r\n"
    "WHERE (((ISCaseCareWeeks.ISCaseDBID)=%d) AND ((ISCaseCareWeeks.WeekEnd)=%d));";
constexpr char kInsertWeekSql[] =
    "INSERT INTO ISCaseCareWeeks (ISCaseDBID, WeekEnd, WeekComplete) VALUES (%d, %d, False);";

std::unique_ptr<TISCaseWeek> Week(int32_t isCaseDBID, int32_t weekEnd, std::string isCaseId,
                                  bool needed) {
  return std::make_unique<TISCaseWeek>(
      TISCaseWeek{isCaseDBID, weekEnd, std::move(isCaseId), needed});
}

// Each case's weeks from the week of its start to the earlier of the week of
// its end and this week, not yet needed; then ordered.
void AddRangeWeeks(TVyDataModule& gateway, int32_t thisWeekEnd, TISCaseWeeksList& weeks) {
  ForEachRow(gateway, Format(kCasesSql, thisWeekEnd), [&](Fields& f) {
    const int32_t caseDBID = f[0].AsInteger();
    // A case ending in a later week stops at this week. If the end falls in a week before the
    // start, the loop below adds nothing.
    const int32_t last = std::min(WeekEndingSunday(f[2].AsInteger()), thisWeekEnd);
    const std::string caseId = CutToChars(f[3].AsString(), kCaseIdChars);
    for (int32_t w = WeekEndingSunday(f[1].AsInteger()); w <= last; w += 7) {
      weeks.Add(Week(caseDBID, w, caseId, false));
    }
  });
  // Ordered before the marking steps, which look weeks up through Find.
  weeks.SortByCaseAndWeek();
}

void MarkBookedWeeks(TVyDataModule& gateway, int32_t thisWeekEnd, TISCaseWeeksList& weeks) {
  ForEachRow(gateway, Format(kBookedWeeksSql, thisWeekEnd), [&](Fields& f) {
    // A booking outside the case's range of weeks finds no entry and is ignored; it does not
    // create a week.
    if (TISCaseWeek* week = weeks.Find(f[0].AsInteger(), f[1].AsInteger())) {
      week->Needed = true;
    }
  });
}

void MarkCarePeriodWeeks(TVyDataModule& gateway, TISCaseWeeksList& weeks) {
  ForEachRow(gateway, kCarePeriodWeeksSql, [&](Fields& f) {
    const int32_t caseDBID = f[0].AsInteger();
    const int32_t weekEnd = f[1].AsInteger();
    if (TISCaseWeek* week = weeks.Find(caseDBID, weekEnd)) {
      week->Needed = true;
    } else {
      // A care period counts even outside the case's range, so its week is added as needed, with
      // an empty case ID.
      weeks.Add(Week(caseDBID, weekEnd, {}, true));
    }
  });
}

}  // namespace

// Compares only the case and the Sunday. The case ID text and Needed play no part, which lets Find
// search with a probe that leaves them blank.
int TISCaseWeeksList::CompareWeeks(const TISCaseWeek* a, const TISCaseWeek* b) {
  if (a->ISCaseDBID != b->ISCaseDBID) {
    return a->ISCaseDBID < b->ISCaseDBID ? -1 : 1;
  }
  if (a->WeekEnd != b->WeekEnd) {
    return a->WeekEnd < b->WeekEnd ? -1 : 1;
  }
  return 0;
}

TISCaseWeek* TISCaseWeeksList::Find(int32_t isCaseDBID, int32_t weekEnd) const {
  const TISCaseWeek probe{isCaseDBID, weekEnd, {}, false};
  const int index = IndexOfValue(&probe);
  return index < 0 ? nullptr : Items(index);
}

void ReviewISCaseWeeks(TVyDataModule& gateway) {
  const int32_t thisWeekEnd = WeekEndingSunday(gateway.ServerDate());
  TISCaseWeeksList weeks;
  AddRangeWeeks(gateway, thisWeekEnd, weeks);
  MarkBookedWeeks(gateway, thisWeekEnd, weeks);
  MarkCarePeriodWeeks(gateway, weeks);

  TISCaseWeeksList existing;
  ForEachRow(gateway, kExistingWeeksSql,
             [&](Fields& f) { existing.Add(Week(f[0].AsInteger(), f[1].AsInteger(), {}, false)); });
  existing.SortByCaseAndWeek();
  // Runs backwards because Delete moves the later items down; going forwards would skip the item
  // after each deletion.
  for (int i = existing.Count() - 1; i >= 0; --i) {
    const TISCaseWeek* row = existing[i];
    const TISCaseWeek* week = weeks.Find(row->ISCaseDBID, row->WeekEnd);
    if (week == nullptr || !week->Needed) {
      // Uses row before the list entry is deleted, since the pointer must not be used after that.
      gateway.ExecuteSQL(Format(kDeleteWeekSql, row->ISCaseDBID, row->WeekEnd));
      existing.Delete(i);
    }
  }
  for (const TISCaseWeek* week : weeks) {
    // Looks in the list of stored rows, already reduced by the deletions above, so that only weeks
    // without a row are inserted.
    if (week->Needed && existing.Find(week->ISCaseDBID, week->WeekEnd) == nullptr) {
      gateway.ExecuteSQL(Format(kInsertWeekSql, week->ISCaseDBID, week->WeekEnd));
    }
  }
}

}  // namespace qb
