// Demo data, CCMS stage: the payment lines CCMS reported for the processed
// attendance records, paid IS claims and enrolment advances, as a
// remittances query three weeks ago stored them, so that the Remittances
// window lists the year while asking CCMS still finds the latest lines. The
// payment messages of those queries were retrieved long ago and are not
// left waiting in CCMS's outbox.

#include "core/day_numbers.h"
#include "dataserver/ccms_payment_lines.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

constexpr int32_t kQueriedDaysAgo = 21;
constexpr int64_t kPaymentSource = 4;

}  // namespace

void DemoCCMSPaymentsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  TPaymentLinesQuery query;
  SqliteStatement approvals = db.Prepare(
      "SELECT CCBApprovalId FROM Funding WHERE CareType <> 0 AND IFNULL(CCBApprovalId, '') <> "
      "''");
  while (approvals.Step()) {
    query.ApprovalIds.insert(CCMSUpper(approvals.Text(0)));
  }
  SqliteStatement last = db.Prepare("SELECT IFNULL(Max(OutboxID), 0) FROM CCMSOutbox");
  last.Step();
  const int64_t lastOutboxID = last.Int(0);
  StorePaymentLines(db, query, DayNoToLongTime(demo.today - kQueriedDaysAgo) + 10 * 3600);
  db.Prepare("DELETE FROM CCMSOutbox WHERE OutboxID > ? AND SourceType = ?")
      .Bind(1, lastOutboxID)
      .Bind(2, kPaymentSource)
      .Run();
}

}  // namespace qb
