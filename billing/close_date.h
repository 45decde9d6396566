#pragma once
// Invoices close on a Sunday. A date that is no Sunday is offered the
// nearest one: Monday to Thursday back to the Sunday before (a Thursday goes
// back four days, not forward three), Friday and Saturday on to the next.

#include <cstdint>

namespace qb {

int32_t CloseDateNearestSunday(int32_t dayNo);

}  // namespace qb
