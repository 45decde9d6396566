#pragma once
// The extra charges of a date range as the extra charges report groups
// them: by location (the location of the charge's session type), then by
// charge type, then each charge in session date, session type, child name
// and ChildID order. A charge whose session type no longer exists goes
// under location 0.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class TChildRecordList;
class TVyDataModule;

struct TSessionLocation {
  int32_t SessTypeID = 0;
  int32_t LocationID = 0;
};

// The location of each session type, read when made.
class TSessionLocationsList {
 public:
  explicit TSessionLocationsList(TVyDataModule& gateway);
  // The location of the first entry of the session type; 0 when none.
  int32_t LocationOfSessType(int32_t sessTypeID) const;

 private:
  std::vector<TSessionLocation> items_;
};

// One row of the extra charges query.
struct TExtraChargeRow {
  int32_t ChargeID = 0;
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  int32_t ChildID = 0;
  Currency Amount;
};

struct TExtChgsRptObj {
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  int32_t ChildID = 0;
  Currency Amount;
};

// The charges of one charge type at one location, in session date,
// session type, child name (as the child list names the child, case
// counting) and ChildID order; charges that tie keep the order they came.
class TExtChgsRptList {
 public:
  explicit TExtChgsRptList(const TChildRecordList& children) : children_(&children) {}
  void Add(const TExtChgsRptObj& charge);
  const std::vector<TExtChgsRptObj>& Items() const { return items_; }
  Currency Total() const;

 private:
  bool Before(const TExtChgsRptObj& a, const TExtChgsRptObj& b) const;
  const TChildRecordList* children_;
  std::vector<TExtChgsRptObj> items_;
};

// The charge types of one location, by ChargeID.
using TChgTypeExtChgsList = std::map<int32_t, TExtChgsRptList>;
// The locations, by LocationID.
using TLocationExtChgsList = std::map<int32_t, TChgTypeExtChgsList>;

class TRptExtChgs {
 public:
  TRptExtChgs(TVyDataModule& gateway, const TChildRecordList& children);

  void AddExtraCharge(const TExtraChargeRow& row);
  void Clear() { locations_.clear(); }
  const TLocationExtChgsList& Locations() const { return locations_; }

 private:
  const TChildRecordList& children_;
  TSessionLocationsList sessionLocations_;
  TLocationExtChgsList locations_;
};

}  // namespace qb
