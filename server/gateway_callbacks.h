#pragma once
// Plain functions over the program's one data gateway, for the dialogs that
// reach the server through function pointers instead of the gateway object
// (the public holidays dialog). Each calls the gateway operation of the same
// name on the instance set here.

#include <cstdint>
#include <memory>
#include <string>

namespace qb {

class Recordset;
class TVyDataModule;

// The instance the callbacks call; the program sets it once at start-up.
void SetCallbackGateway(TVyDataModule* gateway);

void GetRecordsetCallback(const std::string& sql, std::unique_ptr<Recordset>& recordset);
int32_t ExecuteSQLCallback(const std::string& sql);
bool AddPublicHolidayCallback(int32_t pubHolDate, const std::string& reason);

}  // namespace qb
