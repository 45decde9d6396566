/*
 * Runs the gateway's session calls against scripted replies instead of a server. A test registers
 * one handler per operation, then calls the gateway; the handler decodes the request through the
 * shared contract, checks the arguments and encodes a reply, and the test checks what the gateway
 * made of it. Handlers must be in place before the call that needs them. The fixture also logs the
 * calls, which is how the tests show which operation went out and that refused input sent nothing.
 */
#include <gtest/gtest.h>

#include "server/contracts/session_services.h"
#include "server/fee_schedule.h"
#include "server/service_records.h"
#include "service_ops_fixture.h"

namespace qb {
namespace {

using test::ListOf;
using test::Money;
using test::ServiceOpsFixture;
namespace c = contracts;

// The handlers use this one contract for both directions, reading arguments and writing replies,
// so no test has to spell out envelope text by hand.
const c::ISessionServices& S() {
  return c::ISessionServices::Get();
}

TEST(SessionOpsTest, IntegerListResultsInCommaOrRangeForm) {
  ServiceOpsFixture f;
  // The lock is named before the first call, and the fault count read at the end of the test must
  // still be zero.
  f.ExpectLock(&f.Gateway().SessionLock);
  f.On("GetSessionDates", [](const soap::Request& r) {
    EXPECT_EQ(S().GetSessionDates.ReadArguments(r), std::make_tuple(5, 45000, 45100));
    // Unordered and overlapping on purpose: 45011 stands both inside the range and alone. The
    // expected list 45005, 45010, 45011, 45012 therefore shows expansion, sorting and removal of
    // the duplicate in one reply.
    return S().GetSessionDates.WriteReply("45010..45012, 45005, 45011");
  });
  f.On("GetRollsMarked", [](const soap::Request& r) {
    EXPECT_EQ(S().GetRollsMarked.ReadArguments(r), std::make_tuple(6, 1, 2));
    return S().GetRollsMarked.WriteReply("9, 3..4");
  });
  f.On("GetPubHolDates", [](const soap::Request& r) {
    EXPECT_EQ(S().GetPubHolDates.ReadArguments(r), std::make_tuple(45000, 45365));
    // Here 45020 comes twice and out of order, and the caller must get exactly that: this result
    // is a plain list, not a sorted set.
    return S().GetPubHolDates.WriteReply("45020, 45003, 45020");
  });
  f.On("GetClashingSessions", [](const soap::Request& r) {
    EXPECT_EQ(S().GetClashingSessions.ReadArguments(r), std::make_tuple(45001, 5, 28800, 43200));
    return S().GetClashingSessions.WriteReply("7, 3");
  });
  f.On("GetReplacedSessions", [](const soap::Request& r) {
    EXPECT_EQ(S().GetReplacedSessions.ReadArguments(r), std::make_tuple(45001, 5, 2, 28800, 43200));
    // An empty text is a valid answer. It must give an empty list and not null, since the loop
    // below uses the result without a check.
    return S().GetReplacedSessions.WriteReply("");
  });
  f.On("GetShortStayDurations", [](const soap::Request& r) {
    EXPECT_EQ(S().GetShortStayDurations.ReadArguments(r), std::make_tuple(5, 10, 20));
    return S().GetShortStayDurations.WriteReply("7200, 3600");
  });
  f.On("GetSessTypesForDate", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(S().GetSessTypesForDate.ReadArguments(r)), 45001);
    // Plain comma form, yet the result must be sorted and unique: "5, 2, 5" becomes "2, 5". The
    // form of the text does not decide how the list is kept.
    return S().GetSessTypesForDate.WriteReply("5, 2, 5");
  });
  TVyDataModule& gw = f.Gateway();
  // One row per operation. The lambdas hold the gateway by reference and run only in the loop,
  // after every handler is registered. The op text serves both as trace label and as the operation
  // name expected in the call log.
  struct Case {
    const char* op;
    std::function<std::unique_ptr<TIntegerList>()> call;
    const char* expected;
    bool sorted;
  };
  const Case cases[] = {
      {"GetSessionDates", [&] { return gw.GetSessionDates(5, 45000, 45100); },
       "45005, 45010, 45011, 45012", true},
      {"GetRollsMarked", [&] { return gw.GetRollsMarked(6, 1, 2); }, "3, 4, 9", true},
      {"GetPubHolDates", [&] { return gw.GetPubHolDates(45000, 45365); }, "45020, 45003, 45020",
       false},
      {"GetClashingSessions", [&] { return gw.GetClashingSessions(45001, 5, 28800, 43200); },
       "7, 3", false},
      {"GetReplacedSessions", [&] { return gw.GetReplacedSessions(45001, 5, 2, 28800, 43200); }, "",
       false},
      {"GetShortStayDurations", [&] { return gw.GetShortStayDurations(5, 10, 20); }, "7200, 3600",
       false},
      {"GetSessTypesForDate", [&] { return gw.GetSessTypesForDate(45001); }, "2, 5", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.op);
    const std::unique_ptr<TIntegerList> list = k.call();
    EXPECT_EQ(list->GetCommaText(), k.expected);
    // A row marked true needs both flags. A row marked false passes as soon as one of them is off,
    // so it does not tell which.
    EXPECT_EQ(list->Sorted() && list->Unique(), k.sorted);
    // The last logged call belongs to the method just run, which ties each gateway method to its
    // own operation and to the session service path.
    EXPECT_EQ(f.Calls().back().operation, k.op);
    EXPECT_EQ(f.Calls().back().path, "/soap/ISessionServices");
  }
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(SessionOpsTest, SessionsAndBookingsSentAsRangeOrCommaText) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().SessionLock);
  f.On("AddNewSessions", [](const soap::Request& r) {
    // The caller lists 45002, 45000, 45001, 45005. ListOf sorts unless told otherwise, so the
    // three neighbouring days fold into one range and 45005 stays alone.
    EXPECT_EQ(S().AddNewSessions.ReadArguments(r),
              std::make_tuple(5, std::string("45000..45002, 45005")));
    return S().AddNewSessions.WriteReply({});
  });
  f.On("DeleteSessions", [](const soap::Request& r) {
    EXPECT_EQ(S().DeleteSessions.ReadArguments(r), std::make_tuple(5, std::string("45007")));
    return S().DeleteSessions.WriteReply(1);
  });
  f.On("MoveBookings", [](const soap::Request& r) {
    // Bookings go as comma text in the caller's order, 9 before 4, so an unsorted list is accepted
    // here, unlike in the two range operations.
    EXPECT_EQ(S().MoveBookings.ReadArguments(r), std::make_tuple(45001, 5, std::string("9, 4")));
    return S().MoveBookings.WriteReply(3);
  });
  TVyDataModule& gw = f.Gateway();
  gw.AddNewSessions(5, *ListOf({45002, 45000, 45001, 45005}));
  EXPECT_EQ(gw.DeleteSessions(5, *ListOf({45007})), 1);
  EXPECT_EQ(gw.MoveBookings(45001, 5, *ListOf({9, 4}, false)), 3);
  EXPECT_EQ(f.Calls().size(), 3u);

  // Range text needs a sorted, unique list: refused before any traffic.
  f.ClearCalls();
  EXPECT_THROW(gw.AddNewSessions(5, *ListOf({3, 1}, false)), Exception);
  EXPECT_THROW(gw.DeleteSessions(5, *ListOf({3, 1}, false)), Exception);
  // The log was cleared after the three good calls, so an entry here could only come from one of
  // the two refused ones.
  EXPECT_TRUE(f.Calls().empty());
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(SessionOpsTest, TermsSitesSessionTypesAndHolidays) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().SessionLock);
  f.On("SaveTermsList", [](const soap::Request& r) {
    // The type is a char on the gateway side and a one-letter string in the contract.
    const auto [type, terms] = S().SaveTermsList.ReadArguments(r);
    EXPECT_EQ(type, "B");
    EXPECT_EQ(terms, (c::TermDatesArray{{2026, 1, 45000, 45070}, {2026, 2, 45090, 45160}}));
    return S().SaveTermsList.WriteReply({});
  });
  f.On("AddSessionType", [](const soap::Request& r) {
    const c::VyNewSessionType t = std::get<0>(S().AddSessionType.ReadArguments(r));
    // Compared field by field in declaration order. The false flags are members the test leaves
    // unset on its record, so this also pins their defaults.
    EXPECT_EQ(t, (c::VyNewSessionType{"Before School", "BSC", 25200, 32400, true, false, 2, 3, 30,
                                      false, true, false, true}));
    return S().AddSessionType.WriteReply(41);
  });
  f.On("AddNewLocation", [](const soap::Request& r) {
    EXPECT_EQ(S().AddNewLocation.ReadArguments(r),
              std::make_tuple(std::string("Hill St"), std::string("HS"), std::string("4000"),
                              std::string("555"), 2));
    return S().AddNewLocation.WriteReply(8);
  });
  f.On("AddPresetPeriods", [](const soap::Request& r) {
    auto args = S().AddPresetPeriods.ReadArguments(r);
    EXPECT_EQ(std::get<0>(args), 3);
    EXPECT_EQ(std::get<1>(args), (c::VyMaxPeriodDates{1, 2, 3}));
    // The dates are an in-out argument. The handler checks the incoming 1, 2, 3, overwrites them
    // in the tuple and hands the tuple to WriteReply, which carries the new values back; hence
    // args is not const.
    std::get<1>(args) = {45100, 45200, 45300};
    return S().AddPresetPeriods.WriteReply({}, args);
  });
  f.On("AddPresetPubHols", [](const soap::Request& r) {
    EXPECT_EQ(S().AddPresetPubHols.ReadArguments(r), std::make_tuple(3, 45000));
    return S().AddPresetPubHols.WriteReply(true);
  });
  f.On("AddPublicHoliday", [](const soap::Request& r) {
    // The two escaped bytes are one accented letter in UTF-8 and must arrive unchanged. The false
    // reply below is an ordinary result for the caller, not an error.
    EXPECT_EQ(S().AddPublicHoliday.ReadArguments(r),
              std::make_tuple(45050, std::string("Show Day \xc3\xa9")));
    return S().AddPublicHoliday.WriteReply(false);
  });
  f.On("GetNewPresetTermDates", [](const soap::Request& r) {
    EXPECT_EQ(S().GetNewPresetTermDates.ReadArguments(r),
              std::make_tuple(3, c::VyPeriod{2027, 2, "P"}, true));
    return S().GetNewPresetTermDates.WriteReply(
        c::VyTermDatesArray{{{2027, 2, 45400, 45470}, {2027, 3, 45490, 45560}}});
  });
  f.On("IsMultisite", [](const soap::Request&) { return S().IsMultisite.WriteReply(true); });
  f.On("DeleteFeeSchedule", [](const soap::Request& r) {
    EXPECT_EQ(S().DeleteFeeSchedule.ReadArguments(r), std::make_tuple(5, 45000, 2));
    return S().DeleteFeeSchedule.WriteReply({});
  });

  TVyDataModule& gw = f.Gateway();
  gw.SaveTermsList('B', {{2026, 1, 45000, 45070}, {2026, 2, 45090, 45160}});
  TNewSessionTypeRec type;
  type.SessionType = "Before School";
  type.AbbrevName = "BSC";
  type.StartTime = 25200;
  type.EndTime = 32400;
  type.PrintStartTime = true;
  type.CareType = 2;
  type.LocationID = 3;
  type.MaxAttend = 30;
  type.SchoolAgeIncl = true;
  type.Child3Up = true;
  EXPECT_EQ(gw.AddSessionType(type), 41);
  EXPECT_EQ(gw.AddNewLocation("Hill St", "HS", "4000", "555", 2), 8);
  TMaxPeriodDates dates{1, 2, 3};
  gw.AddPresetPeriods(3, dates);
  EXPECT_EQ(dates.MaxTermDate, 45100);
  EXPECT_EQ(dates.MaxBreakDate, 45200);
  EXPECT_EQ(dates.MaxPeriodDate, 45300);
  EXPECT_TRUE(gw.AddPresetPubHols(3, 45000));
  EXPECT_FALSE(gw.AddPublicHoliday(45050, "Show Day \xc3\xa9"));
  // The vector starts with one row to show that the gateway appends: one old row plus two from the
  // reply makes three, and index 2 is the reply's second row.
  std::vector<TTermDatesItem> terms{{1, 1, 1, 1}};
  gw.GetNewPresetTermDates(3, TPeriodRec{2027, 2, 'P'}, true, terms);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[2].TermNo, 3);
  EXPECT_EQ(terms[2].LastDay, 45560);
  EXPECT_TRUE(gw.IsMultisite());
  gw.DeleteFeeSchedule(5, 45000, 2);
  EXPECT_EQ(f.Calls().size(), 9u);
  EXPECT_EQ(f.LockFaults(), 0);
}

// No lock is named in this test, so it checks the conversion of the record alone.
TEST(SessionOpsTest, FeeScheduleGoesWithMoneyAndDecimalTexts) {
  ServiceOpsFixture f;
  // Filled by the handler while SaveFeeSchedule runs, and compared only after the call has
  // returned.
  c::VyFeeScaleDetails sent;
  f.On("SaveFeeSchedule", [&](const soap::Request& r) {
    sent = std::get<0>(S().SaveFeeSchedule.ReadArguments(r));
    return S().SaveFeeSchedule.WriteReply({});
  });
  TFeeScheduleRec rec;
  rec.SessTypeID = 5;
  rec.EffectiveDate = 45000;
  rec.StartTime = 25200;
  rec.EndTime = 64800;
  rec.CareType = 4;
  rec.CatID = 2;
  rec.SessChargeBasis = 1;
  // The float nearest to 7.6 is slightly below it. Widened to double and printed in full it would
  // show as 7.5999999..., so the expected text "7.6" guards the conversion; 0.1f below does the
  // same.
  rec.StdHours = 7.6f;
  rec.AbsenceChargeBasis = 2;
  rec.LateCancBasis = 3;
  rec.ApprAbsenceBasis = 4;
  rec.ChildCountBasis = 5;
  rec.NoWklyDiscForCasBkgs = true;
  // The first number is the count of fees in use. With 2, only 95.5 and 90 are sent and the two
  // Money(1) entries must not appear.
  rec.PermChildFees = {2, {Money(95.5), Money(90), Money(1), Money(1)}};
  rec.CasChildFees = {9, {Money(100), Money(99.25), Money(98), Money(97.0001)}};
  rec.ShortStays = std::make_unique<TShortStayEntry>();
  rec.ShortStays->Duration = 2.5f;
  rec.ShortStays->BkgType = 2;
  rec.ShortStays->ChildFees = {1, {Money(40)}};
  // The second entry sets nothing but its duration. Its fee count stays at the default, so an
  // empty fee array is expected. Each entry owns the next one, and the chain is sent as an array
  // in the same order.
  rec.ShortStays->Next = std::make_unique<TShortStayEntry>();
  rec.ShortStays->Next->Duration = 0.1f;
  rec.WeeklyFees = std::make_unique<TWeeklyFeeEntry>();
  rec.WeeklyFees->ChildCountBasis = 1;
  rec.WeeklyFees->TargetCount = 5;
  rec.WeeklyFees->ShortWeekOnly = true;
  rec.WeeklyFees->ChildFees = {1, {Money(-10)}};
  f.Gateway().SaveFeeSchedule(rec);

  using D = soap::Decimal;
  EXPECT_EQ(sent.SessTypeID, 5);
  EXPECT_EQ(sent.EffectiveDate, 45000);
  EXPECT_EQ(sent.StartTime, 25200);
  EXPECT_EQ(sent.EndTime, 64800);
  EXPECT_EQ(sent.CareType, 4);
  EXPECT_EQ(sent.CatID, 2);
  EXPECT_EQ(sent.SessChargeBasis, 1);
  EXPECT_EQ(sent.StdHours, D{"7.6"});
  EXPECT_EQ(sent.AbsenceChargeBasis, 2);
  EXPECT_EQ(sent.LateCancBasis, 3);
  EXPECT_EQ(sent.ApprAbsenceBasis, 4);
  EXPECT_EQ(sent.ChildCountBasis, 5);
  EXPECT_TRUE(sent.NoWklyDiscForCasBkgs);
  // Amounts are written without padding: 90 stays "90", while 97.0001 keeps all four decimals.
  EXPECT_EQ(sent.PermChild.Fees, (c::VyFeesArray{D{"95.5"}, D{"90"}}));
  // A count beyond the four fee slots sends the four.
  EXPECT_EQ(sent.CasChild.Fees, (c::VyFeesArray{D{"100"}, D{"99.25"}, D{"98"}, D{"97.0001"}}));
  ASSERT_EQ(sent.ShortStays.size(), 2u);
  EXPECT_EQ(sent.ShortStays[0], (c::VyShortStayRec{D{"2.5"}, 2, c::VyFees{{D{"40"}}}}));
  EXPECT_EQ(sent.ShortStays[1].Duration, D{"0.1"});
  EXPECT_TRUE(sent.ShortStays[1].ChildFees.Fees.empty());
  ASSERT_EQ(sent.WeeklyFees.size(), 1u);
  EXPECT_EQ(sent.WeeklyFees[0], (c::VyWeeklyFee{1, 5, true, c::VyFees{{D{"-10"}}}}));
}

TEST(SessionOpsTest, NavigationYieldsASessionOrNothing) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().SessionLock);
  const c::VyNavSession nav{45001, 5, 2, true, 777};
  f.On("FindSession", [](const soap::Request& r) {
    EXPECT_EQ(S().FindSession.ReadArguments(r), std::make_tuple(45009, 4));
    // This reply has no found flag, so an all-default record stands for a session that does not
    // exist.
    return S().FindSession.WriteReply(c::VyNavSession{});
  });
  f.On("FindNextSession", [&](const soap::Request& r) {
    EXPECT_EQ(S().FindNextSession.ReadArguments(r), std::make_tuple(45000, 5));
    return S().FindNextSession.WriteReply(c::VyNavResult{true, nav});
  });
  f.On("FindPrevSession", [&](const soap::Request&) {
    // The record is filled in although the flag is false. The gateway must go by the flag and
    // return null, not judge by the contents.
    return S().FindPrevSession.WriteReply(c::VyNavResult{false, nav});
  });
  f.On("FirstOfDate", [&](const soap::Request&) {
    return S().FirstOfDate.WriteReply(c::VyNavResult{true, nav});
  });
  TVyDataModule& gw = f.Gateway();
  // A missing session still yields an object.
  const std::unique_ptr<TSession> none = gw.FindSession(45009, 4);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->SessDate, 0);
  const std::unique_ptr<TSession> next = gw.FindNextSession(45000, 5);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->SessDate, 45001);
  EXPECT_EQ(next->SessTypeID, 5);
  EXPECT_EQ(next->LocationID, 2);
  EXPECT_TRUE(next->RollMarked);
  // The reply carries five values, all checked here; RollPrinted and PollCount are not among them
  // and must keep their defaults.
  EXPECT_FALSE(next->RollPrinted);
  EXPECT_EQ(next->PollCount, 0);
  EXPECT_EQ(next->SessLastModified, 777);
  EXPECT_EQ(gw.FindPrevSession(45000, 5), nullptr);
  EXPECT_NE(gw.FirstOfDate(), nullptr);
  EXPECT_EQ(f.LockFaults(), 0);
}

}  // namespace
}  // namespace qb
