#pragma once
// DDL of a new service database and the seed rows of its code tables.

namespace qb {

const char* ServiceSchemaSql();
const char* CodeTableSeedSql();

}  // namespace qb
