#pragma once
// The service's funding approvals (table Funding), one per site and care
// type, ordered by site and then care type.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"
#include "shell/controls/recordset_source.h"

namespace qb {

struct TApproval {
  int32_t LocationID = 0;
  int32_t CareType = 0;       // 0 = the service's own approval
  std::string CCBApprovalId;  // at most 15 characters
  int32_t ApprovalDate = 0;   // day number
  bool EnrolmentAdvance = false;
  int32_t Places = 0;
  std::string CCMSLoginName;  // at most 15 characters
  std::string CCMSPassword;   // unscrambled, at most 15 characters
  int32_t EndDate = 0;        // day number
};

extern const char* const kFundingSql;
extern const char* const kFundedOnlySql;

class TApprovalsList : public TSortedObjectList<TApproval> {
 public:
  TApprovalsList();

  TApproval* GetItem(int index) const { return Items(index); }
  // Adds one item per Funding row (care type 0 rows left out when
  // fundedOnly); failures raise, keeping the items added before them.
  void Load(bool fundedOnly, const TRecordsetSource& source);
};

}  // namespace qb
