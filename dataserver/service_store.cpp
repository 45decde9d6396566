/*
 * Maps five-letter identifiers to SQLite files and hands out connections to them. Open checks the
 * id, leases a connection from the service's pool, then has CatalogOf migrate the file and read
 * its column catalog on the first opening in this process. Pools and catalogs stay in maps keyed
 * by the upper-case id, each map under its own mutex, and the two locks are not held together.
 */
#include "dataserver/service_store.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "dataserver/jet_functions.h"
#include "dataserver/service_migration.h"
#include "dataserver/service_schema.h"

namespace qb {

namespace fs = std::filesystem;

ServiceStore::ServiceStore(std::string dataDir) : dataDir_(std::move(dataDir)) {
  fs::create_directories(fs::path(dataDir_) / "services");
}

std::string ServiceStore::CheckDataId(const std::string& dataId) {
  std::string upper;
  for (char c : dataId) {
    // isalpha depends on the locale, so bytes from 0x80 up are refused explicitly. Clearing the
    // text makes the length test below fail: "AB1DE" ends as "" and throws. As only letters pass,
    // an id can't bring a path separator into PathOf.
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
      upper.clear();
      break;
    }
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (upper.size() != 5) {
    throw EDataServerError("Invalid data identifier \"" + dataId + "\"");
  }
  return upper;
}

std::string ServiceStore::PathOf(const std::string& dataId) const {
  return (fs::path(dataDir_) / "services" / (CheckDataId(dataId) + ".db")).string();
}

bool ServiceStore::Exists(const std::string& dataId) const {
  std::error_code ec;
  return fs::is_regular_file(PathOf(dataId), ec);
}

void ServiceStore::CreateService(const std::string& dataId, const std::string& serviceName) {
  std::string path = PathOf(dataId);
  if (Exists(dataId)) {
    throw EDataServerError("The service " + CheckDataId(dataId) + " exists already");
  }
  SqliteDb db(path, true);
  // SQLite can't switch to WAL inside a transaction, so this comes before it.
  db.ExecScript("PRAGMA journal_mode=WAL");
  SqliteTransaction transaction(db);
  db.ExecScript(ServiceSchemaSql());
  db.ExecScript(CodeTableSeedSql());
  SqliteStatement details = db.Prepare(
      "INSERT INTO [User Details] (ServiceName, DueWeek, DueDay, PaymentOptions, State, "
      "ReceiptSortField, PaymentSlipOption) VALUES (?, 1, 2, 15, 1, 1, 1)");
  details.Bind(1, serviceName).Run();
  transaction.Commit();
  MigrateService(db);
}

std::vector<std::pair<std::string, std::string>> ServiceStore::ListServices() {
  std::vector<std::pair<std::string, std::string>> services;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(dataDir_) / "services", ec)) {
    // SQLite's companion files end in ".db-wal" and ".db-shm", so this test skips them too.
    if (entry.path().extension() != ".db") {
      continue;
    }
    std::string id = entry.path().stem().string();
    try {
      id = CheckDataId(id);
      SqliteLease db = PoolOf(id)->Lease();
      SqliteStatement name = db->Prepare("SELECT ServiceName FROM [User Details] LIMIT 1");
      services.emplace_back(id, name.Step() ? name.Text(0) : std::string());
    } catch (const EDataServerError&) {
      // A stray file in the folder is no service.
    }
  }
  std::sort(services.begin(), services.end());
  return services;
}

std::shared_ptr<SqlitePool> ServiceStore::PoolOf(const std::string& dataId) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A reference to the map's own entry, so the assignment below stores the pool. If Create throws,
  // the entry stays empty and the next call tries again.
  std::shared_ptr<SqlitePool>& pool = pools_[dataId];
  if (!pool) {
    pool =
        SqlitePool::Create(PathOf(dataId), [](SqliteDb& db) { RegisterJetFunctions(db.Handle()); });
  }
  return pool;
}

std::shared_ptr<const ColumnCatalog> ServiceStore::CatalogOf(const std::string& dataId,
                                                             SqliteDb& db) {
  // Held through the migration, so that concurrent first openings wait while one of them migrates.
  // The catalog is stored last: after a failure the next call starts over.
  std::lock_guard<std::mutex> lock(catalogMutex_);
  auto found = catalogs_.find(dataId);
  if (found != catalogs_.end()) {
    return found->second;
  }
  MigrateService(db);
  auto catalog = std::make_shared<const ColumnCatalog>(ColumnCatalog::Read(db));
  catalogs_.emplace(dataId, catalog);
  return catalog;
}

std::unique_ptr<ServiceDatabase> ServiceStore::Open(const std::string& dataId) {
  std::string id = CheckDataId(dataId);
  if (!Exists(id)) {
    throw EDataServerError("Unknown service " + id);
  }
  auto db = std::make_unique<ServiceDatabase>(PoolOf(id)->Lease());
  db->SetCatalog(CatalogOf(id, db->Db()));
  return db;
}

}  // namespace qb
