#pragma once
// The Remittances window's query: asks CCMS, through the server, for new
// remittance or payment lines when told to, then reads the rows of
// CCMSPayments matching the criteria, oldest first, and the payment type
// names. Touches no window; the owner takes the lists once finished() was
// delivered without Error.

#include <cstdint>
#include <memory>

#include "ccms/remittance_criteria.h"
#include "sessions/load_thread.h"

namespace qb {

class TCCMSPaymentsList;
class TIDNameList;
class TVyDataModule;

enum class TPaymentsQueryMode { ListOnly = 0, QueryRemittances = 1, QueryPayments = 2 };

// The rows of CCMSPayments matching the criteria, in order of Updated.
std::unique_ptr<TCCMSPaymentsList> LoadCCMSPayments(TVyDataModule& gateway,
                                                    const TRemittanceCriteria& criteria);

class TGetCCMSPaymentsThread : public TLoadThread {
 public:
  TGetCCMSPaymentsThread(TVyDataModule& gateway, const TRemittanceCriteria& criteria,
                         TPaymentsQueryMode mode);
  ~TGetCCMSPaymentsThread() override;

  // The server's count of new lines; -1 when CCMS was not asked.
  int32_t NewCount = -1;
  std::unique_ptr<TCCMSPaymentsList> Payments;
  const TRemittanceCriteria Criteria;
  std::unique_ptr<TIDNameList> PaymentTypeNames;
  const TPaymentsQueryMode Mode;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
