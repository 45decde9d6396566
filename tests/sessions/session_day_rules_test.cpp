/*
 * Checks the rules that decide whether a session may be added on a day, and those that colour the
 * day's box. Builders make a session type, a bare day and a 2025 calendar; each table row then
 * changes only what its case is about and states the expected result. The calendar holds just the
 * outer dates of terms, breaks and periods, while flags on the box say whether the day itself lies
 * in a term or a break, so the two are set separately.
 */
#include "sessions/session_day_rules.h"

#include <gtest/gtest.h>

#include "core/day_numbers.h"

namespace qb {
namespace {

int32_t D(int month, int day) {
  return EncodeDayNo(2025, month, day);
}

// Terms Feb-Mar and Apr-Jun with a break between, periods Jan-Nov.
TTermRanges Calendar() {
  // These are outer limits only: 3 March lies between 3 February and 27 June, yet it counts as a
  // term day only when the box's InTerm is set.
  TTermRanges r;
  r.HasTerms = true;
  r.MinTermStart = D(2, 3);
  r.MaxTermEnd = D(6, 27);
  r.HasBreaks = true;
  r.MinBreakStart = D(4, 7);
  r.MaxBreakEnd = D(4, 18);
  r.HasPeriods = true;
  r.MinPeriodStart = D(1, 6);
  r.MaxPeriodEnd = D(11, 28);
  return r;
}

TSessType Type(int careType) {
  TSessType t;
  t.SessTypeID = 5;
  t.CareType = static_cast<int16_t>(careType);
  // Care type 0 is unfunded. The others are approved from 1 January 2025, so the approval checks
  // pass unless a row changes the dates.
  t.Funded = careType != 0;
  t.ApprovalDate = D(1, 1);
  return t;
}

TSessionBox Day(int32_t date, bool inTerm = false, bool inBreak = false) {
  TSessionBox box;
  box.Date = date;
  box.InTerm = inTerm;
  box.InBreak = inBreak;
  return box;
}

TEST(SessionDayRulesTest, CanSelectDateTable) {
  struct Case {
    const char* row;
    std::function<void(TSessType&, TSessionBox&, TTermRanges&, int32_t&)> setUp;
    int careType;
    std::string caption;  // empty: allowed
  };
  const auto none = [](TSessType&, TSessionBox&, TTermRanges&, int32_t&) {};
  // The number in a row's name groups the rows by rule. Care types 1 and 2 are held to terms, 3 to
  // breaks, 4 and 5 to periods, and 0 to none of them, so one date can pass for one type and fail
  // for another. Unless a row changes it, the day is 3 March 2025 with no flag set.
  const std::vector<Case> cases = {
      {"2 marked week", [](auto& t, auto&, auto&, auto&) { t.MaxMarkedWeek = D(3, 9); }, 4,
       "Attendance Records Already Submitted"},
      {"2 last marked week itself",
       [](auto& t, auto& b, auto&, auto&) {
         // A day before MaxMarkedWeek is refused even when it is close to it: 7 March against 9
         // March.
         t.MaxMarkedWeek = D(3, 9);
         b.Date = D(3, 7);
       },
       4, "Attendance Records Already Submitted"},
      {"2 backdate on the day",
       [](auto& t, auto&, auto&, auto& pass) {
         // A backdate reaches back to its own date: with 3 March the marked day opens again, while
         // in the next row 4 March is one day too late.
         t.MaxMarkedWeek = D(3, 9);
         pass = D(3, 3);
       },
       4, ""},
      {"2 backdate after the day",
       [](auto& t, auto&, auto&, auto& pass) {
         t.MaxMarkedWeek = D(3, 9);
         pass = D(3, 4);
       },
       4, "Attendance Records Already Submitted"},
      {"2 after the marked week", [](auto& t, auto&, auto&, auto&) { t.MaxMarkedWeek = D(3, 2); },
       4, ""},
      {"3 session day",
       [](auto& t, auto& b, auto&, auto&) {
         // An existing session lets the day through ahead of the later checks: the holiday flag or
         // the missing approval date would each refuse a day without one.
         b.HasSession = true;
         b.IsPubHol = true;
         t.ApprovalDate = 0;
       },
       1, ""},
      {"4 no approval date", [](auto& t, auto&, auto&, auto&) { t.ApprovalDate = 0; }, 4,
       "No Transition Date Entered"},
      {"5 before the approval", [](auto& t, auto&, auto&, auto&) { t.ApprovalDate = D(3, 4); }, 4,
       "Date Earlier than Approval Date"},
      {"6 after the approval's end",
       [](auto& t, auto&, auto&, auto&) { t.ApprovalEndDate = D(3, 2); }, 4,
       "Date Later than Approval End Date"},
      {"4-6 unfunded",
       [](auto& t, auto&, auto&, auto&) {
         // Without funding the approval date is not looked at; the same 0 is refused for the
         // funded type in row 4.
         t.Funded = false;
         t.ApprovalDate = 0;
       },
       0, ""},
      {"7 public holiday", [](auto&, auto& b, auto&, auto&) { b.IsPubHol = true; }, 4,
       "Public Holiday Selected"},
      {"7 holidays allowed",
       [](auto& t, auto& b, auto&, auto&) {
         b.IsPubHol = true;
         t.AllowPubHolSessions = true;
       },
       4, ""},
      {"8a no terms", [](auto&, auto&, auto& r, auto&) { r.HasTerms = false; }, 1,
       "No Term Dates for 2025"},
      {"8b after the last term", [](auto&, auto& b, auto&, auto&) { b.Date = D(6, 30); }, 2,
       "Term Dates for Next Period Not Known"},
      {"8c before the first term", [](auto&, auto& b, auto&, auto&) { b.Date = D(1, 31); }, 1,
       "No Term Dates for Session"},
      {"8d in a term", [](auto&, auto& b, auto&, auto&) { b.InTerm = true; }, 1, ""},
      {"8e in a break", [](auto&, auto& b, auto&, auto&) { b.InBreak = true; }, 1,
       "Term Break Date Selected"},
      {"8e between terms", none, 2, "Session outside of Term Periods"},
      {"9a no breaks", [](auto&, auto&, auto& r, auto&) { r.HasBreaks = false; }, 3,
       "No Term Breaks for 2025"},
      {"9b after the last break", [](auto&, auto& b, auto&, auto&) { b.Date = D(4, 21); }, 3,
       "Next Term Break Period Not Known"},
      {"9c before the first break", none, 3, "No Term Break for Session"},
      {"9d in a break",
       [](auto&, auto& b, auto&, auto&) {
         b.Date = D(4, 8);
         // 8 April is inside the outer break dates, but this flag is what lets it pass: the next
         // row keeps the date, sets InTerm instead and is refused.
         b.InBreak = true;
       },
       3, ""},
      {"9e term day",
       [](auto&, auto& b, auto&, auto&) {
         b.Date = D(4, 8);
         b.InTerm = true;
       },
       3, "Vacation Care outside of Term Break"},
      {"10a no periods", [](auto&, auto&, auto& r, auto&) { r.HasPeriods = false; }, 4,
       "No Period Dates 2025"},
      {"10b after the last period", [](auto&, auto& b, auto&, auto&) { b.Date = D(12, 1); }, 5,
       "Next Period Not Known"},
      {"10c before the first period", [](auto&, auto& b, auto&, auto&) { b.Date = D(1, 3); }, 4,
       "No Period Dates for Session"},
      {"10d any day within the periods", none, 4, ""},
      {"11 registered care", [](auto&, auto&, auto& r, auto&) { r = TTermRanges(); }, 0, ""},
  };
  for (const Case& c : cases) {
    // Fresh inputs for each row, so what one setUp changes cannot leak into the next.
    TSessType type = Type(c.careType);
    TSessionBox box = Day(D(3, 3));
    TTermRanges ranges = Calendar();
    int32_t backdate = 0;
    c.setUp(type, box, ranges, backdate);
    const TDayVerdict verdict = CanSelectSessionDate(&type, box, ranges, backdate);
    EXPECT_EQ(verdict.Allowed, c.caption.empty()) << c.row;
    EXPECT_EQ(verdict.Caption, c.caption) << c.row;
  }
  // Null stands for no type chosen, which must be answered before any field of the type is read.
  const TDayVerdict noType = CanSelectSessionDate(nullptr, Day(D(3, 3)), Calendar(), 0);
  EXPECT_FALSE(noType.Allowed);
  EXPECT_EQ(noType.Text, "Select the session type required before adding sessions.");
  EXPECT_EQ(noType.Caption, "No Session Type Selected");
}

TEST(SessionDayRulesTest, MessagesNameTheDay) {
  TSessType type = Type(1);
  TSessionBox holiday = Day(D(3, 3));
  holiday.IsPubHol = true;
  EXPECT_EQ(CanSelectSessionDate(&type, holiday, Calendar(), 0).Text,
            "Cannot add session to public holidays.\r\n\r\nTo add a session on 3-Mar-25 remove "
            "the public holiday first.");
  // 31 January comes before the first term starts on 3 February, the case of row 8c, and the text
  // spells the date out in full.
  const std::string between = CanSelectSessionDate(&type, Day(D(1, 31)), Calendar(), 0).Text;
  EXPECT_NE(between.find("None of the Term Dates specified include Friday, 31 January 2025"),
            std::string::npos)
      << between;
  // The same type object is changed, so from here on 3 March falls under the submitted weeks.
  type.MaxMarkedWeek = D(3, 9);
  // rfind starting at 0 returns 0 only if the text begins with this phrase; what follows it is
  // left open.
  EXPECT_EQ(
      CanSelectSessionDate(&type, Day(D(3, 3)), Calendar(), 0)
          .Text.rfind("You should not be adding or deleting sessions into past dates for\r\nwhich "
                      "attendance records have already been submitted to CCMS.\r\n\r\n",
                      0),
      0u);
  // The day has no leading zero but the year keeps two digits, so 2009 becomes 09.
  EXPECT_EQ(SessionDateText(EncodeDayNo(2009, 12, 5)), "5-Dec-09");
}

TEST(SessionDayRulesTest, BoxColours) {
  const TTermRanges ranges = Calendar();
  struct Case {
    const char* what;
    std::function<void(TSessionBox&)> setUp;
    TColor back;
    TColor frame;
  };
  // A session decides the back colour even on a holiday, which then shows only in the frame.
  // Without a session a holiday beats a break, and a break beats a term. A day with no flag is
  // painted as a break inside the outer term dates (3 March) but white before them (6 January).
  const std::vector<Case> cases = {
      {"session",
       [](TSessionBox& b) {
         b.HasSession = true;
         b.MaxAttend = 20;
         b.BookedCount = 19;
       },
       clSession, 0},
      {"full",
       [](TSessionBox& b) {
         b.HasSession = true;
         b.MaxAttend = 20;
         // A session is full once BookedCount reaches MaxAttend, here 20 of 20; the row above,
         // with 19, still has room.
         b.BookedCount = 20;
       },
       clFullSession, 0},
      {"no maximum",
       [](TSessionBox& b) {
         b.HasSession = true;
         // MaxAttend is left unset, so even 99 bookings do not make the session full.
         b.BookedCount = 99;
       },
       clSession, 0},
      {"places taken",
       [](TSessionBox& b) {
         b.HasSession = true;
         // Taken places alone paint the session full, with no maximum set.
         b.FundingReached = true;
       },
       clFullSession, 0},
      {"session on a holiday",
       [](TSessionBox& b) {
         b.HasSession = true;
         b.IsPubHol = true;
       },
       clSession, clPublicHoliday},
      {"holiday",
       [](TSessionBox& b) {
         b.IsPubHol = true;
         b.InBreak = true;
       },
       clPublicHoliday, 0},
      {"break",
       [](TSessionBox& b) {
         b.InBreak = true;
         b.InTerm = true;
       },
       clTermBreak, 0},
      {"term", [](TSessionBox& b) { b.InTerm = true; }, clWhite, 0},
      {"between terms", [](TSessionBox&) {}, clTermBreak, 0},
      {"before the terms", [](TSessionBox& b) { b.Date = D(1, 6); }, clWhite, 0},
  };
  for (const Case& c : cases) {
    TSessionBox box = Day(D(3, 3));
    // Starts from non-zero colours, so SetSessionBoxColors has to write the zeros that are
    // expected and cannot pass by leaving a field alone.
    box.TextColor = 0x123456;
    box.FrameColor = 0x123456;
    c.setUp(box);
    SetSessionBoxColors(box, ranges);
    EXPECT_EQ(box.BackColor, c.back) << c.what;
    EXPECT_EQ(box.FrameColor, c.frame) << c.what;
    EXPECT_EQ(box.TextColor, 0u) << c.what;
  }
}

}  // namespace
}  // namespace qb
