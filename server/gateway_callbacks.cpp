#include "server/gateway_callbacks.h"

#include <atomic>

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

std::atomic<TVyDataModule*> callbackGateway{nullptr};

TVyDataModule& Gateway() {
  return *callbackGateway.load();
}

}  // namespace

void SetCallbackGateway(TVyDataModule* gateway) {
  callbackGateway = gateway;
}

void GetRecordsetCallback(const std::string& sql, std::unique_ptr<Recordset>& recordset) {
  recordset = Gateway().GetRecordset(sql);
}

int32_t ExecuteSQLCallback(const std::string& sql) {
  return Gateway().ExecuteSQL(sql);
}

bool AddPublicHolidayCallback(int32_t pubHolDate, const std::string& reason) {
  return Gateway().AddPublicHoliday(pubHolDate, reason);
}

}  // namespace qb
