#pragma once
// The open receipting runs of a service, kept in its own database: a run
// belongs to the session that opened it and lists the payments it walks,
// fixed when it opens; its token is an opaque random text. A run ends when
// it is closed, or once it has gone unused for as long as a session lives
// without calls (it is dropped when the next run opens). The caller holds
// the transaction of a write.

#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/billing_receipts.h"

namespace qb {

class SqliteDb;

// A new run of the payments; drops the runs unused for idleSeconds.
std::string OpenReceiptingRun(SqliteDb& db, int32_t sessionID,
                              const std::vector<PaymentKey>& payments, int32_t nowLT,
                              int32_t idleSeconds);
// How many payments the run walks. Refused when the token is not an open
// run of the session.
int32_t ReceiptingRunCount(SqliteDb& db, const std::string& token, int32_t sessionID);
// The run's payment number paymentNo (from 0); the run counts as used now.
// Refused as above, and for a number outside the run.
PaymentKey ReceiptingRunPayment(SqliteDb& db, const std::string& token, int32_t sessionID,
                                int32_t paymentNo, int32_t nowLT);
// Ends the run: an unknown token is nothing to end, another session's is
// refused.
void CloseReceiptingRun(SqliteDb& db, const std::string& token, int32_t sessionID);

}  // namespace qb
