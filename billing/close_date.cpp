/*
 * Leaves the choice of Sunday to the day-number helper NearestSunday.
 */
#include "billing/close_date.h"

#include "core/day_numbers.h"

namespace qb {

int32_t CloseDateNearestSunday(int32_t dayNo) {
  return NearestSunday(dayNo);
}

}  // namespace qb
