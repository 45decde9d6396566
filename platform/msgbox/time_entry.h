#pragma once
// Typed 12-hour times read with core/day_numbers.h's ParseTimeText, showing
// the one message that explains a refusal in a box owned by `owner` under
// `caption` (message-table texts 309..315, or string-table texts 130..133
// with the error icon, 132 filled with the faulty character's position).

#include <cstdint>
#include <string_view>

#include "platform/rtl/date_time.h"

class QWidget;

namespace qb {

bool ParseTimeText(QWidget* owner, std::string_view text, TDateTime& time,
                   std::string_view caption);
bool ParseTimeTextSecs(QWidget* owner, std::string_view text, int32_t& secs,
                       std::string_view caption);

}  // namespace qb
