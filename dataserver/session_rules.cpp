/*
 * Turns day and id lists from text into sorted vectors and back, runs small queries for whole
 * numbers, and refuses changes to days in weeks already marked. ReadDayList and ReadIdList share
 * ReadList, which throws at the first bad piece, so no partial list comes out. The two backdate
 * checks read the latest marked week and the pass date once, then test each day against both.
 */
#include "dataserver/session_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

constexpr int kBackdatedText = 64361;
constexpr int kPastBookingText = 64594;
constexpr int kUnknownSessionTypeText = 70004;
constexpr int kBadDayListText = 70005;

const int32_t kFirstDay = EncodeDayNo(1900, 3, 1);
const int32_t kLastDay = EncodeDayNo(2100, 2, 28);

[[noreturn]] void BadDayList() {
  throw EDataServerError(LoadStr(kBadDayListText));
}

// from_chars skips no leading blanks, so the text is trimmed first. Empty text, overflow, a value
// outside low to high and leftover characters as in "7x" all end in BadDayList.
int32_t ReadNumber(std::string_view text, int32_t low, int32_t high) {
  text = Trim(text);
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    BadDayList();
  }
  return value;
}

// Comma or range text of values from low to high, sorted without repeats.
std::vector<int32_t> ReadList(const std::string& text, int32_t low, int32_t high, bool ranges) {
  std::vector<int32_t> values;
  std::string_view rest = text;
  // Blank text gives an empty list and a trailing comma as in "3," is accepted, but "3,,5" fails
  // on its empty piece.
  while (!Trim(rest).empty()) {
    size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Without ranges, "3..5" goes to ReadNumber whole and is refused for the characters after the
    // 3.
    size_t dots = ranges ? piece.find("..") : std::string_view::npos;
    if (dots == std::string_view::npos) {
      values.push_back(ReadNumber(piece, low, high));
      continue;
    }
    int32_t from = ReadNumber(piece.substr(0, dots), low, high);
    int32_t to = ReadNumber(piece.substr(dots + 2), low, high);
    // The order matters: a negative to - from would turn huge as size_t. The size test bounds the
    // vector before it is filled and counts repeats: with limits 1 to 10, "1..10" passes (0 + 9
    // against 10), but a second "1..10" is refused (10 + 9).
    if (to < from || values.size() + (to - from) > static_cast<size_t>(high - low) + 1) {
      BadDayList();
    }
    for (int32_t v = from; v <= to; ++v) {
      values.push_back(v);
    }
  }
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

}  // namespace

int64_t BackdatePass(SqliteDb& db) {
  SqliteStatement s = db.Prepare(
      "SELECT CAST(SettingValue AS INTEGER) FROM ServerSettings WHERE SettingName = "
      "'BackdatePass'");
  return s.Step() ? s.Int(0) : 0;
}

std::vector<int32_t> ReadDayList(const std::string& text) {
  return ReadList(text, kFirstDay, kLastDay, true);
}

std::vector<int32_t> ReadIdList(const std::string& text) {
  return ReadList(text, 1, INT32_MAX, false);
}

// Expects ascending days without repeats; j runs to the end of each unbroken stretch. For 5, 7, 8,
// 9 the first pass writes "5" and the second runs from 7 to 9, giving "5, 7..9".
std::string RangeTextOf(const std::vector<int32_t>& days) {
  std::string text;
  for (size_t i = 0; i < days.size();) {
    size_t j = i;
    while (j + 1 < days.size() && days[j + 1] == days[j] + 1) {
      ++j;
    }
    if (!text.empty()) {
      text += ", ";
    }
    text += std::to_string(days[i]);
    if (j > i) {
      text += ".." + std::to_string(days[j]);
    }
    i = j + 1;
  }
  return text;
}

std::string CommaTextOf(const std::vector<int64_t>& values) {
  std::string text;
  for (int64_t v : values) {
    text += (text.empty() ? "" : ", ") + std::to_string(v);
  }
  return text;
}

std::vector<int64_t> IntColumn(SqliteDb& db, const std::string& sql,
                               std::initializer_list<int64_t> values) {
  SqliteStatement s = db.Prepare(sql);
  int index = 0;
  for (int64_t value : values) {
    s.Bind(++index, value);
  }
  std::vector<int64_t> column;
  while (s.Step()) {
    column.push_back(s.Int(0));
  }
  return column;
}

int64_t ScalarInt(SqliteDb& db, const std::string& sql, std::initializer_list<int64_t> values) {
  SqliteStatement s = db.Prepare(sql);
  int index = 0;
  for (int64_t value : values) {
    s.Bind(++index, value);
  }
  // A stored 0 and a missing row look the same to the caller.
  return s.Step() ? s.Int(0) : 0;
}

std::vector<int32_t> DayColumn(SqliteDb& db, const std::string& sql,
                               std::initializer_list<int64_t> values) {
  const std::vector<int64_t> column = IntColumn(db, sql, values);
  return {column.begin(), column.end()};
}

bool FindSessionType(SqliteDb& db, int64_t sessTypeId, SessionTypeRow& row) {
  SqliteStatement s = db.Prepare(
      "SELECT SessTypeID, IFNULL(LocationID, 0), IFNULL(CareType, 0), IFNULL(MaxAttend, 0), "
      "IFNULL(StartTime, 0), IFNULL(EndTime, 0), AllowPubHolSessions FROM SessionTypes WHERE "
      "SessTypeID = ?");
  s.Bind(1, sessTypeId);
  if (!s.Step()) {
    return false;
  }
  // The values must keep the order of both the SELECT columns and the members of SessionTypeRow.
  row = {s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6) != 0};
  return true;
}

SessionTypeRow RequireSessionType(SqliteDb& db, int64_t sessTypeId) {
  SessionTypeRow row;
  if (!FindSessionType(db, sessTypeId, row)) {
    throw EDataServerError(Format(LoadStr(kUnknownSessionTypeText), sessTypeId));
  }
  return row;
}

int32_t MaxMarkedWeek(SqliteDb& db, int64_t locationId, int64_t careType) {
  // Max without GROUP BY answers one row even when nothing matches; IFNULL then turns its NULL
  // into 0.
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(Max(WeekEnd), 0) FROM AttendanceRecords WHERE LocationID = ? AND CareType = "
      "? AND AttendanceStatus > 2 AND Cancelled = 0");
  s.Bind(1, locationId).Bind(2, careType);
  return s.Step() ? static_cast<int32_t>(s.Int(0)) : 0;
}

void RequireNotBackdated(SqliteDb& db, const SessionTypeRow& type,
                         const std::vector<int32_t>& days) {
  if (type.careType == 0 || days.empty()) {
    return;
  }
  const int32_t marked = MaxMarkedWeek(db, type.locationId, type.careType);
  const int64_t pass = BackdatePass(db);
  for (int32_t day : days) {
    // With marked 45000 and pass 44990, day 44995 is allowed and 44985 refused; 45000 itself is
    // not before the week and passes. With pass 0, 44995 is refused too.
    if (day < marked && (pass == 0 || day < pass)) {
      throw EDataServerError(LoadStr(kBackdatedText));
    }
  }
}

void RequireBookingsNotBackdated(SqliteDb& db, const SessionTypeRow& type,
                                 const std::vector<int32_t>& days) {
  if (days.empty()) {
    return;
  }
  const int32_t marked = MaxMarkedWeek(db, type.locationId, type.careType);
  const int64_t pass = BackdatePass(db);
  for (int32_t day : days) {
    // Unlike in RequireNotBackdated, the marked day itself counts: with marked 45000 and no pass,
    // 45000 is refused and 45001 passes.
    if (day <= marked && (pass == 0 || day < pass)) {
      throw EDataServerError(
          Format(LoadStr(kPastBookingText), DateToShortText(static_cast<TDateTime>(marked))));
    }
  }
}

}  // namespace qb
