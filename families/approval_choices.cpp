/*
 * Reads the Funding rows that have a care type into plain structs, one per row, without sorting or
 * merging them.
 */
#include "families/approval_choices.h"

#include <memory>

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlApprovalChoices =
    "SELECT LocationID, CareType, CCBApprovalId\r\nFROM Funding\r\nWHERE ((Funding.CareType)<>0);";

std::vector<TApprovalChoice> ReadApprovalChoices(TVyDataModule& gateway) {
  std::vector<TApprovalChoice> choices;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kSqlApprovalChoices);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    // Fields are read by position, so the SELECT's column order must stay. A Null approval id
    // becomes empty text and its row is kept.
    choices.push_back({f[0].AsInteger(), f[1].AsInteger(), f[2].IsNull() ? "" : f[2].AsString()});
  }
  return choices;
}

}  // namespace qb
