#pragma once
// The Summary tab's data: the family's own fields, its children with age and
// status, its parent notes; and the worker thread that reads them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TChildSummary {
  int32_t ChildID = 0;
  std::string FirstName;  // "<blank>" when Null
  bool Active = false;
  int32_t BirthDate = 0;
  std::string Grade;
};

// In the server's order.
class TChildSummaryList : public TSortedObjectList<TChildSummary> {
 public:
  int32_t Today = 0;  // the day the ages are counted on
};

struct TParentNote {
  int32_t NoteID = 0;
  int32_t NoteDate = 0;
  std::string Notes;
};

// Newest note (highest NoteID) first.
class TParentNotesList : public TSortedObjectList<TParentNote> {
 public:
  TParentNotesList();
};

struct TFamSummary {
  std::string FamilyName, HomePhone, HAddress1, HAddress2, MAddress1, MAddress2;
  std::string EmailAddresses;
  bool EmailInvoice = false;
  std::string AccountName, BPAYCustRef, MMobile;
  int32_t DistribChild = 0;
  TChildSummaryList Children;
  TParentNotesList Notes;
};

extern const char* const kSqlSummaryFamily;
extern const char* const kSqlSummaryChildren;
extern const char* const kSqlSummaryNotes;

// Whole years from birth to today: a year counts once its month and day are
// reached. Empty text for no birth date.
std::string AgeInYearsText(int32_t birthDate, int32_t today);

// The first line of a note as the notes list shows it: line feeds made CR LF,
// the first 50 characters, trimmed, cut before the first CR.
std::string NoteFirstLine(const std::string& notes);

// A family-level load: reads the family, then (unless asked to stop) the
// children, then (unless asked to stop) the notes. Execute runs in a worker
// thread; the outcome is read in the main thread once it has returned.
class TSummaryPageThread {
 public:
  TSummaryPageThread(TVyDataModule& gateway, int32_t parentID)
      : ParentID(parentID), gateway_(gateway) {}

  const int32_t ParentID;

  void Execute();
  // Asks a running load to stop before its next step; any thread.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }
  bool StoppedEarly() const { return stoppedEarly_; }
  std::unique_ptr<TFamSummary> TakeSummary() { return std::move(summary_); }

 private:
  TVyDataModule& gateway_;
  std::atomic<bool> terminated_{false};
  std::unique_ptr<TFamSummary> summary_;
  bool failed_ = false;
  bool stoppedEarly_ = false;
  std::string errorText_;
};

}  // namespace qb
