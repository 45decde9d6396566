#include "sessions/period_check.h"

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "sessions/terms_list.h"

namespace qb {

namespace {

constexpr int kReversedText = 289;
constexpr int kReversedCaption = 288;
constexpr int kEarlierCaption = 290;
constexpr int kLaterCaption = 291;
// By PeriodTypeIndex: term, term break, period.
constexpr int kEarlierTexts[] = {64983, 64984, 64985};
constexpr int kLaterTexts[] = {64986, 64987, 64988};

bool IsLater(const TTermDates& q, const TTermDates& p) {
  return q.YearNo > p.YearNo || (q.YearNo == p.YearNo && q.TermNo > p.TermNo);
}

}  // namespace

TPeriodCheckResult CheckPeriodDates(const TTermDates& period, const TTermsList& list) {
  if (period.LastDay < period.FirstDay) {
    return {TPeriodCheck::Reversed, nullptr};
  }
  for (const TTermDates* q : list) {
    if (q->YearNo == period.YearNo && q->TermNo == period.TermNo) {
      continue;
    }
    if (q->LastDay >= period.FirstDay && period.LastDay >= q->FirstDay) {
      return {IsLater(*q, period) ? TPeriodCheck::OverlapsLater : TPeriodCheck::OverlapsEarlier, q};
    }
  }
  return {};
}

TPeriodWarning PeriodWarning(char letter, const TPeriodCheckResult& result) {
  const int type = PeriodTypeIndex(letter);
  switch (result.Kind) {
    case TPeriodCheck::Reversed:
      return {kReversedCaption, MessageText(kReversedText)};
    case TPeriodCheck::OverlapsLater:
      return {kLaterCaption, Format(LoadStr(kLaterTexts[type]), result.Other->TermNo,
                                    result.Other->YearNo, DayNoToText(result.Other->FirstDay))};
    case TPeriodCheck::OverlapsEarlier:
      return {kEarlierCaption, Format(LoadStr(kEarlierTexts[type]), result.Other->TermNo,
                                      result.Other->YearNo, DayNoToText(result.Other->LastDay))};
    case TPeriodCheck::Valid:
      break;
  }
  return {};
}

}  // namespace qb
