/*
 * Blank-pads the day and zero-pads the month: 5 March 2024 becomes " 5/03/2024".
 */
#include "shell/controls/date_mask_text.h"

#include "core/day_numbers.h"
#include "platform/rtl/format.h"

namespace qb {

std::string DateTimeToPaddedDMY(int32_t dayNo) {
  if (dayNo == 0) {
    return {};
  }
  int y = 0, m = 0, d = 0;
  DecodeDayNo(dayNo, y, m, d);
  return Format("%2d/%.2d/%d", d, m, y);
}

}  // namespace qb
