#pragma once
// A family's account history as the client's 96-byte records: what it was
// charged, estimated, paid and invoiced, each at its own time.

#include <cstdint>
#include <string>

namespace qb {

class SqliteDb;

// The records in no particular order (the client sorts them): each
// WeeklyCharges row (kind 1), the estimates of the latest live invoice per
// child, site, care type and week that no weekly charge has covered since
// (2, at the invoice's issue time), payments (3), deposits (6) and their
// releases (7), live invoices with their rounding (4) and adjustments (5).
std::string AcctHistoryRecords(SqliteDb& db, int32_t parentID);

}  // namespace qb
