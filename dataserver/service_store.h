#pragma once
// The services of a data folder: one SQLite file per five-letter data
// identifier under <data>/services, created with the full schema and the
// code tables, in WAL mode. Connections to each service are kept open
// between calls.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "dataserver/column_catalog.h"
#include "dataserver/service_database.h"
#include "dataserver/sqlite_pool.h"

namespace qb {

class ServiceStore {
 public:
  explicit ServiceStore(std::string dataDir);

  // Five ASCII letters; returned in upper case. Throws otherwise.
  static std::string CheckDataId(const std::string& dataId);

  const std::string& DataDir() const { return dataDir_; }
  std::string PathOf(const std::string& dataId) const;
  bool Exists(const std::string& dataId) const;
  // Creates the database of a new service; refuses an existing one.
  void CreateService(const std::string& dataId, const std::string& serviceName);
  // Data identifier and service name of every service, in identifier order.
  std::vector<std::pair<std::string, std::string>> ListServices();
  // A connection to an existing service, for as long as the result lives.
  std::unique_ptr<ServiceDatabase> Open(const std::string& dataId);

 private:
  std::shared_ptr<SqlitePool> PoolOf(const std::string& dataId);
  std::shared_ptr<const ColumnCatalog> CatalogOf(const std::string& dataId, SqliteDb& db);

  std::string dataDir_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<SqlitePool>> pools_;
  std::mutex catalogMutex_;
  std::map<std::string, std::shared_ptr<const ColumnCatalog>> catalogs_;
};

}  // namespace qb
