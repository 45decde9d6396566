/*
 * Keeps the sorted lists a four-weekly statement is printed from and fills two of them from the
 * database. LoadStmtAttRecs comes first, because LoadStmtChildren asks for just the children found
 * in those records. The sums, the count, ChildWeek and RecordNos rest on the order by ChildID and
 * WeekEnd: FirstOfChild finds where a child's run begins and the callers go on from there.
 * CCBStatementPeriodEnds and NumberInWords need no list.
 */
#include "reports/ccb_statement_lists.h"

#include <limits>
#include <string>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kStmtAttRecsSql = 71612;
constexpr int kStmtChildrenSql = 71613;
constexpr int32_t kFirstPeriodStart = 39831;  // Sunday 18 January 2009
constexpr int32_t kPeriodDays = 28;
constexpr int kNameChars = 50;

int Order(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

int ByChildAndWeek(const TStmtAttRec* a, const TStmtAttRec* b) {
  const int c = Order(a->ChildID, b->ChildID);
  return c != 0 ? c : Order(a->WeekEnd, b->WeekEnd);
}

int ByName(const TStmtChildDetails* a, const TStmtChildDetails* b) {
  int c = CompareTextAscii(a->LastName, b->LastName);
  if (c == 0) {
    c = CompareTextAscii(a->FirstName, b->FirstName);
  }
  // ChildID settles equal names, so two children called the same keep a fixed order.
  return c != 0 ? (c < 0 ? -1 : 1) : Order(a->ChildID, b->ChildID);
}

int BySessionDate(const TWklyChg* a, const TWklyChg* b) {
  return Order(a->SessionDate, b->SessionDate);
}

int ByChild(const TMaxAbsDayUpdate* a, const TMaxAbsDayUpdate* b) {
  return Order(a->ChildID, b->ChildID);
}

Currency MoneyOf(const Field& f) {
  return f.IsNull() ? Currency() : f.AsCurrency();
}

std::string TextOf(const Field& f) {
  return f.IsNull() ? std::string() : f.AsString();
}

// The index of the child's first record, or of the record it would come
// before: the list is in ChildID order, so a child's records are together.
int FirstOfChild(const TStmtAttRecList& list, int32_t childID) {
  TStmtAttRec probe;
  probe.ChildID = childID;
  // The smallest possible week end places the probe ahead of the child's real records, so the
  // position FindValue reports is that of the earliest one. Whether the probe itself was found
  // does not matter.
  probe.WeekEnd = std::numeric_limits<int32_t>::min();
  int index = 0;
  list.FindValue(&probe, index);
  return index;
}

// Calls the action with each of the child's records in list order.
template <class Action>
void ForChild(const TStmtAttRecList& list, int32_t childID, Action&& action) {
  // The bounds test must come before Items(i), as the run may reach the end of the list. A child
  // without records stops the loop at once, which leaves the sums and the count at zero.
  for (int i = FirstOfChild(list, childID); i < list.Count() && list.Items(i)->ChildID == childID;
       ++i) {
    action(*list.Items(i));
  }
}

}  // namespace

TStmtAttRecList::TStmtAttRecList() {
  SetCompare(ByChildAndWeek);
}

Currency TStmtAttRecList::SumTotalFee(int32_t childID) const {
  Currency sum;
  ForChild(*this, childID, [&sum](const TStmtAttRec& r) { sum += r.TotalFee; });
  return sum;
}

Currency TStmtAttRecList::SumCCBJFA(int32_t childID) const {
  Currency sum;
  ForChild(*this, childID, [&sum](const TStmtAttRec& r) { sum += r.CCBJFA; });
  return sum;
}

int TStmtAttRecList::SumAbsPaid(int32_t childID) const {
  int sum = 0;
  ForChild(*this, childID, [&sum](const TStmtAttRec& r) { sum += r.AbsPaid; });
  return sum;
}

int TStmtAttRecList::ChildWeekCount(int32_t childID) const {
  int count = 0;
  ForChild(*this, childID, [&count](const TStmtAttRec&) { ++count; });
  return count;
}

const TStmtAttRec& TStmtAttRecList::ChildWeek(int32_t childID, int n) const {
  const int index = FirstOfChild(*this, childID) + n;
  // A negative n is refused before Items is called, since the index could fall below 0. With the
  // child's records at positions 4 to 6, n = 2 gives position 6, while n = 3 gives 7, which is
  // past the end or another child's.
  if (n < 0 || index >= Count() || Items(index)->ChildID != childID) {
    throw Exception("Week not found");
  }
  return *Items(index);
}

std::unique_ptr<TSimpleIntegerList> TStmtAttRecList::RecordNos(int32_t childID) const {
  auto recordNos = std::make_unique<TSimpleIntegerList>();
  recordNos->SetSorted(true);
  ForChild(*this, childID, [&recordNos](const TStmtAttRec& r) { recordNos->Add(r.RecordNo); });
  return recordNos;
}

TChildDetailsList::TChildDetailsList() {
  SetCompare(ByName);
}

TWklyChgsList::TWklyChgsList() {
  SetUnique(true);
  // The order looks at the date alone, so two charges on one date count as duplicates even if
  // their AttRecNo or fee differ.
  SetCompare(BySessionDate);
}

const TWklyChg* TWklyChgsList::FindByDate(int32_t sessionDate) const {
  // The order reads nothing but SessionDate, so the probe's other fields can keep their defaults.
  TWklyChg probe;
  probe.SessionDate = sessionDate;
  const int index = IndexOfValue(&probe);
  return index < 0 ? nullptr : Items(index);
}

TMaxAbsDayUpdatesList::TMaxAbsDayUpdatesList() {
  SetCompare(ByChild);
}

const TMaxAbsDayUpdate* TMaxAbsDayUpdatesList::FindChild(int32_t childID) const {
  TMaxAbsDayUpdate probe;
  probe.ChildID = childID;
  const int index = IndexOfValue(&probe);
  return index < 0 ? nullptr : Items(index);
}

std::string NumberInWords(int number) {
  static const char* const kUnits[] = {"None",    "One",     "Two",       "Three",    "Four",
                                       "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                       "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                       "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
  static const char* const kTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                      "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
  if (number < 0 || number >= 100) {
    return std::to_string(number);
  }
  if (number < 20) {
    return kUnits[number];
  }
  // From 20 up the tens and units are joined: 47 takes kTens[4] and kUnits[7] and gives
  // "Forty-Seven". A remainder of 0 adds nothing, or 40 would become "Forty-None".
  std::string words = kTens[number / 10];
  if (number % 10 != 0) {
    words += std::string("-") + kUnits[number % 10];
  }
  return words;
}

std::vector<int32_t> CCBStatementPeriodEnds(int32_t serverDate) {
  std::vector<int32_t> ends;
  // Each end goes in at the front, which puts the latest first. For a serverDate of 39895 the
  // limit is 39888, so the result is 39887, 39859; a day earlier 39887 equals the limit and is
  // left out. A serverDate too early for the first end gives an empty result.
  for (int32_t end = kFirstPeriodStart + kPeriodDays; end < serverDate - 7; end += kPeriodDays) {
    ends.insert(ends.begin(), end);
  }
  return ends;
}

void LoadStmtAttRecs(TVyDataModule& gateway, int32_t locationID, int32_t careType,
                     int32_t periodEnd, TStmtAttRecList& records) {
  // Week ends lie seven days apart, so a span of 21 days covers four of them: for a periodEnd of
  // 39859 these are 39838, 39845, 39852 and 39859.
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(
      Format(LoadStr(kStmtAttRecsSql), locationID, careType, periodEnd - 21, periodEnd));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    auto r = std::make_unique<TStmtAttRec>();
    r->RecordNo = f["RecordNo"].AsInteger();
    r->ChildID = f["ChildID"].AsInteger();
    r->WeekEnd = f["WeekEnd"].AsInteger();
    r->TotalFee = MoneyOf(f["TotalFee"]);
    // A null sum is stored as 0, as MoneyOf does for the amounts, so the totals need no null test.
    r->ChgStdHrs =
        f["SumOfChgStdHrs"].IsNull() ? 0.0F : static_cast<float>(f["SumOfChgStdHrs"].AsDouble());
    r->CCBJFA = MoneyOf(f["CCBJFA"]);
    r->AbsPaid =
        f["SumOfAbsPaid"].IsNull() ? 0 : static_cast<int16_t>(f["SumOfAbsPaid"].AsInteger());
    records.Add(std::move(r));
  }
  rs->Close();
}

void LoadStmtChildren(TVyDataModule& gateway, const TStmtAttRecList& records,
                      TChildDetailsList& children) {
  TSimpleIntegerList childIDs;
  childIDs.SetSorted(true);
  for (const TStmtAttRec* r : records) {
    childIDs.Add(r->ChildID);
  }
  // Without records there are no ids to put into the query, so children is left as it was.
  if (childIDs.Count() == 0) {
    return;
  }
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(LoadStr(kStmtChildrenSql), childIDs.GetCommaText()));
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    auto child = std::make_unique<TStmtChildDetails>();
    child->ChildID = f["ChildID"].AsInteger();
    child->ParentID = f["ParentID"].IsNull() ? 0 : f["ParentID"].AsInteger();
    child->FirstName = CutToChars(TextOf(f["FirstName"]), kNameChars);
    child->LastName = CutToChars(TextOf(f["LastName"]), kNameChars);
    children.Add(std::move(child));
  }
  rs->Close();
}

}  // namespace qb
