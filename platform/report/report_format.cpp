#include "platform/report/report_format.h"

#include "platform/rtl/date_text.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_float.h"

namespace qb {

std::string QRFormatMasked(const TQRValue& value, const std::string& mask) {
  if (mask.empty())
    return value.AsText();
  switch (value.kind()) {
    case TQRValue::Kind::Money:
      return FormatCurr(mask, value.AsCurrency());
    case TQRValue::Kind::DateTime:
      return FormatDateTime(mask, value.AsFloat());
    case TQRValue::Kind::Boolean:
    case TQRValue::Kind::Integer:
    case TQRValue::Kind::Float:
      return FormatFloat(mask, value.AsFloat());
    default:
      return value.AsText();
  }
}

std::string QRDateText(double dateTime) {
  return DateToStr(dateTime);
}

std::string QRTimeText(double dateTime) {
  return TimeToStr(dateTime);
}

double QRNow() {
  return Now();
}

}  // namespace qb
