/*
 * Moves the periods of one type, named by a letter, between the server and a TTermsList. Year and
 * term number identify a period within its letter. The changing functions write to the server
 * first and touch the objects in memory only afterwards, so an exception from the server leaves
 * those as they were.
 */
#include "sessions/term_dates_store.h"

#include <memory>
#include <string>
#include <vector>

#include "core/message_table.h"
#include "core/sql_text.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/terms_list.h"

namespace qb {

namespace {

constexpr int kSelectPeriodsSql = 64966;
constexpr int kUpdatePeriodSql = 64967;
constexpr int kDeletePeriodSql = 64968;

// The letter as it stands between the statements' own quotes.
std::string QuotedLetter(char letter) {
  // QuotedStr doubles an embedded quote, and cutting off the outer pair keeps that doubling: T
  // stays T, while a single quote becomes two.
  const std::string quoted = QuotedStr(std::string(1, letter));
  return quoted.substr(1, quoted.size() - 2);
}

}  // namespace

void LoadTermsList(TVyDataModule& gateway, char letter, TTermsList& list) {
  auto rs = gateway.GetRecordset(Format(LoadStr(kSelectPeriodsSql), QuotedLetter(letter)));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    auto period = std::make_unique<TTermDates>();
    period->YearNo = static_cast<int16_t>(f["TermYear"].AsInteger());
    period->TermNo = static_cast<int16_t>(f["TermNo"].AsInteger());
    period->FirstDay = f["StartDate"].AsInteger();
    period->LastDay = f["EndDate"].AsInteger();
    list.Add(std::move(period));
  }
  rs->Close();
}

int AddPresetPeriodsFrom(TVyDataModule& gateway, int32_t state, const TPeriodRec& first,
                         TTermsList& list) {
  std::vector<TTermDatesItem> presets;
  gateway.GetNewPresetTermDates(state, first, true, presets);
  std::vector<TTermDatesItem> added;
  for (const TTermDatesItem& item : presets) {
    // Skips periods the list already holds, so it should be loaded beforehand; otherwise existing
    // periods would be saved again as new.
    if (!list.Find(item.YearNo, item.TermNo)) {
      added.push_back(item);
    }
  }
  gateway.SaveTermsList(first.PeriodType, added);
  for (const TTermDatesItem& item : added) {
    list.Add(std::make_unique<TTermDates>(TTermDates{static_cast<int16_t>(item.YearNo),
                                                     static_cast<int16_t>(item.TermNo),
                                                     item.FirstDay, item.LastDay}));
  }
  // Counts only the periods added, so 0 means every preset was already there or none was offered.
  return static_cast<int>(added.size());
}

void UpdatePeriodDates(TVyDataModule& gateway, char letter, TTermDates& period, int32_t firstDay,
                       int32_t lastDay) {
  // The key goes in unchanged; only the two dates can be altered this way.
  gateway.ExecuteSQL(Format(LoadStr(kUpdatePeriodSql), firstDay, lastDay, QuotedLetter(letter),
                            period.YearNo, period.TermNo));
  period.FirstDay = firstDay;
  period.LastDay = lastDay;
}

void DeletePeriod(TVyDataModule& gateway, char letter, const TTermDates& period) {
  // Deletes on the server only; the caller still has to take the period out of its list.
  gateway.ExecuteSQL(
      Format(LoadStr(kDeletePeriodSql), QuotedLetter(letter), period.YearNo, period.TermNo));
}

}  // namespace qb
