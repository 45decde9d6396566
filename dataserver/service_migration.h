#pragma once
// Brings a service file up to the server's current seeds and schema
// additions: code-table reseeds and triggers, each step once, in order. The
// step reached is kept in ServerSettings ("SeedVersion"). Runs for a new
// service and for an existing one the first time this process opens it.

namespace qb {

class SqliteDb;

void MigrateService(SqliteDb& db);

}  // namespace qb
