#include "shell/preview/report_recordsets.h"

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

std::unique_ptr<Recordset> GetReportRecordset(TVyDataModule& dataModule, const std::string& sql) {
  std::unique_ptr<Recordset> source = dataModule.GetRecordset(sql);
  return CloneReportRecordset(*source);
}

std::unique_ptr<Recordset> CloneReportRecordset(Recordset& source) {
  std::unique_ptr<Recordset> clone = source.Clone();
  source.Close();
  return clone;
}

}  // namespace qb
