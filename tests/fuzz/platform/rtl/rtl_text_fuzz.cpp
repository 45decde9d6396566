// Typed numbers, dates and times, and the picture masks and patterns of the
// formatters: any text must give a result or EConvertError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_float.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double number = 0;
  qb::TryStrToFloat(text, number);
  qb::Currency money;
  if (qb::TryStrToCurr(text, money)) {
    if (qb::StrToCurr(qb::CurrToStr(money)) != money) {
      __builtin_trap();
    }
  }
  qb::TDateTime when = 0;
  qb::TryStrToDate(text, when);
  qb::TryStrToTime(text, when);
  qb::TryStrToDateTime(text, when);
  if (size <= 256) {
    qb::FormatFloat(text, -1234.5678);
    qb::FormatFloat(text, 0);
    qb::FormatCurr(text, qb::Currency::FromRaw(123456789));
    qb::FormatDateTime(text, 42068.5875);
    try {
      qb::Format(text, 42, "text", 2.5, qb::Currency::FromRaw(-5000), int64_t{-7});
    } catch (const qb::EConvertError&) {
    }
  }
  return 0;
}
