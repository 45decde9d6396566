#pragma once
// The service's session types, each joined with the funding approval of its
// site and care type and, for the calendar pages, with the latest week whose
// attendance has been marked.

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TSessType {
  int32_t SessTypeID = 0;
  int32_t LocationID = 0;
  // At most 31 characters of the code page; empty when the column is null.
  std::string SessionType;
  int16_t CareType = 0;   // 0: not funded
  int16_t MaxAttend = 0;  // 0: no maximum
  bool PromptShortStay = false;
  int32_t StartTime = 0;  // seconds after midnight
  int32_t EndTime = 0;
  bool AllowPubHolSessions = false;
  // An approval of this site and care type exists and the care type is not 0.
  bool Funded = false;
  int32_t ApprovalDate = 0;
  // Latest WeekEnd with marked attendance of this site and care type.
  int32_t MaxMarkedWeek = 0;
  int32_t Places = 0;
  int32_t ApprovalEndDate = 0;  // 0: open
};

// The name as the list keeps it: cut to 31 characters of the code page.
std::string SessTypeName(std::string_view utf8);

class TSessTypeList : public TSortedObjectList<TSessType> {
 public:
  // Empty, ordered by id.
  TSessTypeList();

  // Replaces the contents from the server; a failure leaves what was read.
  void Load(TVyDataModule& gateway, bool withMaxMarkedWeek);
  // Works in either order and leaves the order in force.
  TSessType* FindByID(int32_t sessTypeID);

  static int CompareByID(const TSessType* a, const TSessType* b);
  // Site first, then id.
  static int CompareBySite(const TSessType* a, const TSessType* b);

 private:
  TSessType key_;
};

}  // namespace qb
