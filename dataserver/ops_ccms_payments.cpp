// The Remittances window's questions to CCMS: the payment lines CCMS has
// for the service (ccms_payment_lines.h), stored in CCMSPayments. Each call
// is one transaction, run after CCMS was reached (a timeout writes
// nothing), and refuses a user locked out of the Remittances window. CCMS
// is asked with each approval's own login: a query naming no approval asks
// about the approvals that have one. A CCMS refusal (refuse mode, a named
// approval without a CCMS login or password, or no approval with one) is a
// fault that writes nothing: a count of 0 would read as "no new payments".

#include <string>
#include <vector>

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/ccms_payment_lines.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/lockouts.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"

namespace qb {

namespace {

constexpr int kApprovalMandatoryText = 71760;
constexpr int kUnknownApprovalText = 71761;

using TQuery = contracts::VyRemittanceQuery;

struct TApprovalAsked {
  int32_t LocationID = 0, CareType = 0;
  std::string Id;
};

// The funding approvals CCMS is asked about: the one named (refusing an id
// no approval has), or every approval with an id and a CCMS login; CCMS
// refuses when it cannot be asked about any of them.
std::vector<TApprovalAsked> ApprovalsAsked(SqliteDb& db, TCCMSSim& sim, const std::string& id) {
  SqliteStatement s = db.Prepare(
      "SELECT LocationID, CareType, CCBApprovalId, IFNULL(CCMSLoginName, '') <> '' AND "
      "IFNULL(CCMSPassword, '') <> '' FROM Funding WHERE CareType <> 0 AND "
      "IFNULL(CCBApprovalId, '') <> '' AND (?1 = '' OR Upper(CCBApprovalId) = Upper(?1)) ORDER "
      "BY LocationID, CareType");
  s.Bind(1, id);
  std::vector<TApprovalAsked> all;
  std::vector<TApprovalAsked> asked;
  while (s.Step()) {
    TApprovalAsked approval{static_cast<int32_t>(s.Int(0)), static_cast<int32_t>(s.Int(1)),
                            s.Text(2)};
    all.push_back(approval);
    if (!id.empty() || s.Int(3) != 0) {
      asked.push_back(approval);
    }
  }
  if (all.empty()) {
    if (!id.empty()) {
      throw EDataServerError(Format(LoadStr(kUnknownApprovalText), id.c_str()));
    }
    return {};
  }
  for (const TApprovalAsked& approval : asked.empty() ? all : asked) {
    sim.Refusal(approval.LocationID, approval.CareType);
  }
  return asked;
}

int32_t QueryLines(CallContext& ctx, const TQuery& q, const char* operation, bool unpaid) {
  RequirePageNotLockedOut(ctx, "btnRemittances", "Remittances");
  if (unpaid && q.CCBApprovalId.empty()) {
    throw EDataServerError(LoadStr(kApprovalMandatoryText));
  }
  SqliteDb& db = ctx.Service().Db();
  TCCMSSim sim(db, operation);
  sim.Reach();
  SqliteTransaction transaction(db);
  TPaymentLinesQuery lines;
  for (const TApprovalAsked& approval : ApprovalsAsked(db, sim, q.CCBApprovalId)) {
    lines.ApprovalIds.insert(CCMSUpper(approval.Id));
  }
  lines.ClearingNumber = q.ClearingNumber;
  lines.CCBApprovalId = q.CCBApprovalId;
  lines.DatePaidFrom = q.DatePaidFrom;
  lines.DatePaidTo = q.DatePaidTo;
  lines.UpdatedSince = q.UpdatedSince;
  lines.PaymentLineItemId = q.PaymentLineItemId;
  lines.EnrolmentId = q.EnrolmentId;
  lines.AttendanceId = q.AttendanceId;
  lines.Unpaid = unpaid;
  const int32_t added = StorePaymentLines(db, lines, ServerLongTime());
  transaction.Commit();
  return added;
}

}  // namespace

void RegisterCCMSPaymentOperations(OperationTable& table) {
  const contracts::ICCMSServices& ccms = contracts::ICCMSServices::Get();

  // The paid lines matching every criterion given, stored; answers how many
  // were new. Refused, nothing written: a locked-out user, an approval id no
  // approval has, a CCMS refusal for any approval asked about, a timeout.
  table.Add(ccms.QueryRemittances, [](CallContext& ctx, TQuery& query) {
    return QueryLines(ctx, query, "QueryRemittances", false);
  });

  // The approval's lines matching every criterion, unpaid ones included,
  // stored; answers how many were new. Refused as QueryRemittances, and
  // without an approval id.
  table.Add(ccms.QueryPayments, [](CallContext& ctx, TQuery& query) {
    return QueryLines(ctx, query, "QueryPayments", true);
  });
}

}  // namespace qb
