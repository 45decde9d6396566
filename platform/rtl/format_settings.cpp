#include "platform/rtl/format_settings.h"

namespace qb {

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings{
      "$",
      0,
      0,
      2,
      ',',
      '.',
      '/',
      ':',
      "d/MM/yyyy",
      "dddd, d MMMM yyyy",
      "h:mm AMPM",
      "h:mm AMPM",
      "AM",
      "PM",
      50,
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
      {"January", "February", "March", "April", "May", "June", "July", "August", "September",
       "October", "November", "December"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
  return settings;
}

}  // namespace qb
