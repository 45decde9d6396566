/*
 * Converts the system's local time into seconds since 1 January 2000, unless a stopped time has
 * been set. The day number and the stored text of the present both start from ServerLongTime, so
 * stopping the clock holds them together.
 */
#include "dataserver/server_clock.h"

#include <atomic>
#include <ctime>

#include "core/day_numbers.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
// Lies outside the range of int32_t, so no stopping time, zero and negatives included, can be
// mistaken for it.
constexpr int64_t kRunning = INT64_MIN;

std::atomic<int64_t> stoppedAt{kRunning};

int32_t LocalLongTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // Calendar days times 86400 plus the time of day: 01:00 on 2 January 2000 gives 86400 + 3600 =
  // 90000.
  const int32_t days =
      EncodeDayNo(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) - EncodeDayNo(2000, 1, 1);
  return days * kSecondsPerDay + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
}

}  // namespace

int32_t ServerLongTime() {
  const int64_t stopped = stoppedAt.load();
  return stopped == kRunning ? LocalLongTime() : static_cast<int32_t>(stopped);
}

int32_t ServerDayNo() {
  int32_t day = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(ServerLongTime(), day, secs);
  return day;
}

std::string StoredDateTime(int32_t longTime) {
  int32_t day = 0;
  int32_t secs = 0;
  LongTimeToDayAndSecs(longTime, day, secs);
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;
  DecodeDayNo(day, year, month, dayOfMonth);
  return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", year, month, dayOfMonth, secs / 3600,
                secs / 60 % 60, secs % 60);
}

std::string ServerStoredDateTime() {
  return StoredDateTime(ServerLongTime());
}

void SetServerClock(std::optional<int32_t> longTime) {
  stoppedAt = longTime ? *longTime : kRunning;
}

}  // namespace qb
