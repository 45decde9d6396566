#pragma once
// A child's CCMS enrolments, the change history of one enrolment, the extra
// charges booked in one session and the service's extra-charge types.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/sorted_object_list.h"
#include "platform/rtl/currency.h"
#include "server/payloads.h"

namespace qb {

class TVyDataModule;

struct TEnrolment {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
  int32_t EndDate = 0;            // 0 when open-ended
  std::string FaCSIAEnrolmentID;  // at most 15 characters
  int16_t CCBType = 0;
  int16_t EnrolType = 0;
  int32_t Status = 0;
  int32_t CCBParentChildStartDate = 0;
  std::string ServiceEnrolmentRef;  // at most 50 characters
  Currency AdvanceAmount;
  bool AdvanceRequested = false;
  int32_t FormalisedDate = 0;
  int32_t CCRMethodID = 0;
};

// Owning; by StartDate, LocationID, CareType, ChildID.
class TEnrolmentsList : public TSortedObjectList<TEnrolment> {
 public:
  TEnrolmentsList();
  static int CompareEnrolments(const TEnrolment* a, const TEnrolment* b);
  // Adds one item per row of the caller's SELECT, which must return the
  // fifteen columns of TEnrolment by name. Rows added before a failure stay.
  void LoadFromSQL(TVyDataModule& gateway, const std::string& sql);
};

struct TEnrolmentHistory {
  int32_t Updated = 0;  // long time
  std::string Action;   // first letter: N, Q, U, F or C
  int32_t Status = 0, CCBStatus = 0;
  float MaxHrs = 0, CCBPct = 0;
  int32_t Abs = 0, DeemedExit = 0, CCBUpdated = 0;
  bool HasDeemedExit = false;
};

struct TEnrolmentKey {
  int32_t LocationID = 0, CareType = 0, ChildID = 0, StartDate = 0;
};

// Owning; by Updated.
class TEnrolmentHistoryList : public TSortedObjectList<TEnrolmentHistory> {
 public:
  TEnrolmentHistoryList();
  // Adds the server's history of the enrolment.
  void Load(TVyDataModule& gateway, const TEnrolmentKey& key);
};

TEnrolmentHistory ReadEnrolmentHistoryRecord(const TPackedReader& r);
// Adds one item per 37-byte record of a GetEnrolmentHistory reply.
void AddEnrolmentHistoryRecords(std::string_view reply, TEnrolmentHistoryList& list);

struct TSessionExtraCharge {
  int32_t ChildID = 0;
  int32_t ChargeID = 0;
  Currency Amount;
};

int CompareSessExtChgs(const TSessionExtraCharge* a, const TSessionExtraCharge* b);

class TSessExtChgsList : public TSortedObjectList<TSessionExtraCharge> {
 public:
  explicit TSessExtChgsList(bool ownsObjects = true)
      : TSortedObjectList<TSessionExtraCharge>(ownsObjects) {}
  // Replaces the items with the session's charges, by ChildID then ChargeID.
  void Load(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID);
};

struct TExtraCharge {
  int32_t ChargeTypeID = 0;
  std::string ChgDesc;  // at most 23 characters
  int32_t LastUse = 0;  // day number, 0 never used
  bool HideInList = false;
};

int CompareExtraChargesByID(const TExtraCharge* a, const TExtraCharge* b);
// The most recently used first, then by ChargeTypeID.
int CompareExtraChargesByLastUse(const TExtraCharge* a, const TExtraCharge* b);

class TExtChgsList : public TSortedObjectList<TExtraCharge> {
 public:
  explicit TExtChgsList(bool ownsObjects = true) : TSortedObjectList<TExtraCharge>(ownsObjects) {}
  // Replaces the items with every charge type, by ChargeTypeID.
  void Load(TVyDataModule& gateway);
  // The type with that id, whatever the list's order; nullptr when absent.
  TExtraCharge* FindCharge(int32_t chargeTypeID) const;
};

}  // namespace qb
