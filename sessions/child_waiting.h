#pragma once
// The permanent waiting list: the children listed on the page, one child's
// whole row as the details tab edits it, the order the list sorts in, and
// the INSERT of a new child.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "sessions/load_thread.h"

namespace qb {

class TVyDataModule;

// The weekday bits of DaysOfWeekNeeded.
enum : uint8_t { kWaitMon = 1, kWaitTue = 2, kWaitWed = 4, kWaitThu = 8, kWaitFri = 16 };

// "M T W T F" with the letter of each weekday not in days replaced by a
// blank.
std::string DaysOfWeekText(uint8_t days);
// The bits set among the low eight bits.
int CountNeeds(int32_t needsCategories);

struct TChildWaiting {
  int32_t ChildWaitingID = 0;
  std::string FirstName;
  std::string LastName;
  int32_t DateOfBirth = 0;
  int32_t Priority = 0;
  int32_t SessTypeID = 0;
  int32_t DateApplied = 0;
  int32_t ExpectedStart = 0;
  uint8_t DaysOfWeekNeeded = 0;
  int32_t NeedsCount = 0;
};

// Owning, in load order.
using TChildWaitingList = std::vector<std::unique_ptr<TChildWaiting>>;

// The list's columns: 0 "Child Name" to 7 "Days".
enum TWaitingColumn {
  wcChildName,
  wcSession,
  wcPriority,
  wcNeeds,
  wcAge,
  wcApplied,
  wcRequired,
  wcDays
};

// The list's order: the column's key (reversed when descending), then last
// and first name ignoring case, always ascending. Negative when a comes
// first.
int CompareChildWaiting(const TChildWaiting& a, const TChildWaiting& b, int column,
                        bool descending);

// Reads every ChildWaiting row into list, row by row; a failure passes on
// with the rows read so far kept in the list.
void LoadChildWaitingList(TVyDataModule& gateway, TChildWaitingList& list);

struct TChildWaitingFull {
  int32_t ChildWaitingID = 0;
  std::string FirstName, LastName;
  int32_t DateOfBirth = 0;
  std::string Gender;
  std::string MobilePhone, HomePhone, WorkPhone;
  std::string HAddress1, HAddress2, EmailAddress;
  int32_t Priority = 0;
  int32_t SessTypeID = 0;
  int32_t DateApplied = 0, ExpectedStart = 0;
  uint8_t DaysOfWeekNeeded = 0;
  uint8_t NeedsCategories = 0;
  std::string ParentName;
  std::string Note;
};

// Reads one child for the details tab: its row and its note.
class TChildWaitingThread : public TLoadThread {
 public:
  TChildWaitingThread(TVyDataModule& gateway, int32_t childWaitingID);
  ~TChildWaitingThread() override;

  const int32_t ChildWaitingID;
  // Null after a failure.
  std::unique_ptr<TChildWaitingFull> Result;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

// Column names and SQL values, in the order added, for an INSERT.
class TFieldValueList {
 public:
  TFieldValueList();
  void AddInteger(const std::string& name, int32_t value);
  // The text quoted for SQL, or Null when empty.
  void AddString(const std::string& name, const std::string& value);
  std::string NamesText() const;
  std::string ValuesText() const;
  std::string InsertSQL(const std::string& table) const;

 private:
  TShortStringList names_;
  TShortStringList values_;
};

}  // namespace qb
