#pragma once
// The service's CCMS funding approvals as the enrolment, JFA and CPOFR
// dialogs offer them: one choice per Funding row with a care type, known
// by the approval key LocationID * 256 + CareType.

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class TVyDataModule;

extern const char* const kSqlApprovalChoices;

struct TApprovalChoice {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  std::string CCBApprovalId;
};

constexpr int32_t ApprovalKey(int32_t locationID, int32_t careType) {
  return locationID * 256 + careType;
}
constexpr int32_t ApprovalKeyLocationID(int32_t key) {
  return key / 256;
}
constexpr int32_t ApprovalKeyCareType(int32_t key) {
  return key % 256;
}

// The approvals in the server's order.
std::vector<TApprovalChoice> ReadApprovalChoices(TVyDataModule& gateway);

}  // namespace qb
