// The account and enrolment histories: packed records decoded after the
// lock is released.

#include "server/acct_history.h"
#include "server/enrolment_lists.h"
#include "server/vy_data_calls.h"

namespace qb {

void TVyDataModule::GetAcctHistory(int32_t parentID, AcctHist::TAcctHistoryList& list) {
  const std::string reply = CallVyData(*this, VyDataOps().GetAcctHistory, parentID);
  AcctHist::AddAcctHistRecords(reply, list);
}

void TVyDataModule::GetEnrolmentHistory(int32_t locationID, int32_t careType, int32_t childID,
                                        int32_t startDate, TEnrolmentHistoryList& list) {
  const std::string reply =
      CallVyData(*this, VyDataOps().GetEnrolmentHistory, locationID, careType, childID, startDate);
  AddEnrolmentHistoryRecords(reply, list);
}

}  // namespace qb
