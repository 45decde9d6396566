#pragma once
// Recordsets for report data sets: a clone of a query result that stays
// open after the gateway's own recordset is closed.

#include <memory>
#include <string>

namespace qb {

class Recordset;
class TVyDataModule;

// Runs the query through the gateway; failures pass on unchanged.
std::unique_ptr<Recordset> GetReportRecordset(TVyDataModule& dataModule, const std::string& sql);
// Clones Source and closes it.
std::unique_ptr<Recordset> CloneReportRecordset(Recordset& source);

}  // namespace qb
