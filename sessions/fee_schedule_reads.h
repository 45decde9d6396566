#pragma once
// Reading a fee schedule or a family category's sub-schedule back into the
// record the fee schedules page shows and edits, with the page's own
// statements.

#include <cstdint>

#include "server/fee_schedule.h"

namespace qb {

class Recordset;
class TVyDataModule;

// Fills rec from the server for its SessTypeID, EffectiveDate and CatID:
// times, bases and standard hours from the schedule, the fees from the
// schedule (CatID 0) or the sub-schedule, and both chains afresh.
void LoadFeeSchedule(TVyDataModule& gateway, TFeeScheduleRec& rec);

// Reads fees from consecutive columns of the current row: the first always,
// the others while not Null, at most four.
TChildFees ReadChildFees(const Recordset& rs, int firstColumn);

// The latest week end of submitted attendance of the session type, 0 when
// there is none.
int32_t LatestSubmittedWeekEnd(TVyDataModule& gateway, int32_t sessTypeID);

}  // namespace qb
