#pragma once
// What the four-weekly CCB statements print: the submitted attendance
// records of one funding approval in a four-week period, the children they
// belong to, a child's booking charges by date and the children's latest
// previous-absence counts; with the period ends a statement may be asked
// for and the words the absence days print as.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/integer_list.h"
#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"

namespace qb {

class TVyDataModule;

// One submitted attendance record of a child with the sums of its weekly
// charges.
struct TStmtAttRec {
  int32_t ChildID = 0;
  int32_t WeekEnd = 0;
  int32_t RecordNo = 0;
  Currency TotalFee;
  float ChgStdHrs = 0;
  Currency CCBJFA;
  int16_t AbsPaid = 0;
};

// By ChildID, then WeekEnd; a child's records may share a week end.
class TStmtAttRecList : public TSortedObjectList<TStmtAttRec> {
 public:
  TStmtAttRecList();

  Currency SumTotalFee(int32_t childID) const;
  Currency SumCCBJFA(int32_t childID) const;
  int SumAbsPaid(int32_t childID) const;
  int ChildWeekCount(int32_t childID) const;
  // The child's n-th record from 0; raises "Week not found" without one.
  const TStmtAttRec& ChildWeek(int32_t childID, int n) const;
  // The child's record numbers, sorted and each once.
  std::unique_ptr<TSimpleIntegerList> RecordNos(int32_t childID) const;
};

struct TStmtChildDetails {
  int32_t ChildID = 0;
  int32_t ParentID = 0;
  std::string FirstName;  // at most 50 characters
  std::string LastName;   // at most 50 characters
};

// By LastName, then FirstName (both ignoring case), then ChildID.
class TChildDetailsList : public TSortedObjectList<TStmtChildDetails> {
 public:
  TChildDetailsList();
};

// One booking charge of a child.
struct TWklyChg {
  int32_t SessionDate = 0;
  int32_t AttRecNo = 0;
  float AttHours = 0;
  Currency GrossFee;
  int32_t Status = 0;
};

// By SessionDate; a second charge on a date is dropped.
class TWklyChgsList : public TSortedObjectList<TWklyChg> {
 public:
  TWklyChgsList();
  // Null when the date has no charge.
  const TWklyChg* FindByDate(int32_t sessionDate) const;
};

// The latest DateUpTo of a child's previous-absences records.
struct TMaxAbsDayUpdate {
  int32_t ChildID = 0;
  int32_t DateUpTo = 0;
};

class TMaxAbsDayUpdatesList : public TSortedObjectList<TMaxAbsDayUpdate> {
 public:
  TMaxAbsDayUpdatesList();
  // Null when the child has none.
  const TMaxAbsDayUpdate* FindChild(int32_t childID) const;
};

// "None", "One" .. "Nineteen", "Twenty", "Twenty-Three" .. "Ninety-Nine";
// 100 and above (and below 0) in digits.
std::string NumberInWords(int number);

// The four-week periods a statement may be asked for: Sundays 28, 56, ...
// days after Sunday 18 January 2009 that are earlier than a week before
// the server's day, latest first.
std::vector<int32_t> CCBStatementPeriodEnds(int32_t serverDate);

// The approval's submitted, uncancelled attendance records with week ends
// in the four weeks to the period end, and their children.
void LoadStmtAttRecs(TVyDataModule& gateway, int32_t locationID, int32_t careType,
                     int32_t periodEnd, TStmtAttRecList& records);
void LoadStmtChildren(TVyDataModule& gateway, const TStmtAttRecList& records,
                      TChildDetailsList& children);

}  // namespace qb
