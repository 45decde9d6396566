#pragma once
// Date-time values as the program keeps them: a double counting days since
// 30 December 1899 (day 0), the fraction being the time of day. Dates before
// day 0 keep the time of day as a positive fraction after the minus sign.

#include <cstdint>

namespace qb {

using TDateTime = double;

constexpr int64_t kMSecsPerDay = 86400000;
constexpr int32_t kSecsPerDay = 86400;

bool IsLeapYear(int year);
// Days in the month (1..12) of the year; 0 for a month out of range.
int DaysInMonth(int year, int month);

// Year 1..9999, month 1..12, day within the month; false when any is out of range.
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
// Raises EConvertError "Invalid argument to date encode" on a date that does not exist.
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime date, int& year, int& month, int& day);

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// The time of day rounded to the millisecond.
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);

// Date and time together, with a rounded time carried into the date.
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);

// The date part (toward zero) and the time-of-day part of a value.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The local date and time now, and today's date.
TDateTime Now();
TDateTime Today();

}  // namespace qb
