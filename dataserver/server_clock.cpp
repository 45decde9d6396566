#include "dataserver/server_clock.h"

#include <ctime>

#include "core/day_numbers.h"

namespace qb {

namespace {

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

int32_t ServerDayNo() {
  std::tm t = LocalNow();
  return EncodeDayNo(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

int32_t ServerLongTime() {
  std::tm t = LocalNow();
  int32_t days = EncodeDayNo(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) - EncodeDayNo(2000, 1, 1);
  return days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace qb
