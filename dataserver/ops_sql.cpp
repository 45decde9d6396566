/*
 * Binds three contract calls to handlers that pass the caller's SQL text unchanged to the call's
 * service. Two run a select and differ only in how the rows are encoded; the third answers
 * Execute's result.
 */
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/payload.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

void RegisterSqlOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();
  table.Add(c.GetRecordset, [](CallContext& ctx, std::string& sql) {
    return RecordsetPayload(ctx.Service().Select(sql));
  });
  table.Add(c.GetJSONRecordset, [](CallContext& ctx, std::string& sql) {
    return CompressedPayload(RecordsetJson(ctx.Service().Select(sql)));
  });
  table.Add(c.ExecuteSQL, [](CallContext& ctx, std::string& sql) -> int32_t {
    return ctx.Service().Execute(sql);
  });
}

}  // namespace qb
