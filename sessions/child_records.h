#pragma once
// Children as the bookings page, the fee estimator, the extra-charges page
// and the reports know them: a display name and the facts that decide which
// session types and dates fit a child (its sites, the session types it was
// ever booked into and, per site and care type, the latest week with
// attendance records), with the loaders that fill them from the server.

#include <cstdint>
#include <string>

#include "core/integer_list.h"
#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TMaxAttRec {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  // The latest WeekEnd with attendance records of that site and care type.
  int32_t MaxOfWeekEnd = 0;
};

// Owning, unique, ordered by site then care type.
class TMaxAttRecList : public TSortedObjectList<TMaxAttRec> {
 public:
  TMaxAttRecList();
};

class TChildRecord {
 public:
  TChildRecord();

  // Another child has the same name; cleared once the name carries the
  // parent's first name.
  bool DuplicateName = false;
  TMaxAttRecList MaxAttRecs;
  int32_t ChildID = 0;
  // At most 80 characters.
  std::string Name;
  int32_t ParentID = 0;
  bool ParamsLoaded = false;
  bool Active = false;
  // Sorted and duplicate-free once loaded.
  TIntegerList Locations;
  TIntegerList BookedSessTypes;
  bool HasCCR = false;
};

// Owning, ordered by ChildID.
class TChildRecordList : public TSortedObjectList<TChildRecord> {
 public:
  TChildRecordList();
};

// Reads one child into the list and answers the listed record (the one
// already listed when the list is unique and holds it); null, adding
// nothing, when the child does not exist.
TChildRecord* LoadChildRecord(TVyDataModule& gateway, TChildRecordList& list, int32_t childID);
// Every child, active or not.
void LoadAllChildRecords(TVyDataModule& gateway, TChildRecordList& list);
// The active children; locationID 0: of every site, else of that site.
void LoadActiveChildRecords(TVyDataModule& gateway, TChildRecordList& list, int32_t locationID);

TChildRecord* FindChildRecord(const TChildRecordList& list, int32_t childID);
int IndexOfChildRecord(const TChildRecordList& list, int32_t childID);

// Completes the names of the records flagged DuplicateName whose parent is
// listed (sorted, duplicate-free, not empty) with the parent's first name.
// A parent without a first name leaves the flag set.
void ResolveDuplicateNames(TVyDataModule& gateway, TChildRecordList& list,
                           const TIntegerList& parentIDs);

void LoadMaxAttendance(TVyDataModule& gateway, TChildRecord& rec);
// A child linked to no site counts as at every site.
void LoadChildLocations(TVyDataModule& gateway, TChildRecord& rec);
void LoadBookedSessTypes(TVyDataModule& gateway, TChildRecord& rec);
void LoadHasCCR(TVyDataModule& gateway, TChildRecord& rec);
// 0 when the child has no attendance records of that site and care type.
int32_t GetMaxAttWeek(const TChildRecord& rec, int32_t locationID, int32_t careType);

}  // namespace qb
