// The sessions page's operations on the real data server: session dates,
// public holidays, funding places, adding, deleting and replacing sessions,
// the preset calendars, and their refusals, each of which writes nothing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/service_records.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

const int32_t kMon = EncodeDayNo(2024, 3, 4);  // a Monday
const int32_t kMarkedWeek = kMon + 6;          // its Sunday: CCMS processed that week
const int32_t kHoliday = kMon + 14;

std::unique_ptr<TIntegerList> Days(std::initializer_list<int32_t> days) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t d : days) {
    list->Add(d);
  }
  list->SetSorted(true);
  list->SetUnique(true);
  return list;
}

class SessionDataServerTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    // Site 1 holds after-school (1, 6), vacation (2) and unfunded care (4);
    // site 2 long day care (3).
    Script(
        "INSERT INTO Locations (LocationID, Location, SiteType) VALUES (1, 'North', 1), (2, "
        "'South', 2);"
        "INSERT INTO Funding (LocationID, CareType, ApprovalDate, Places) VALUES (1, 1, 40000, 2), "
        "(1, 3, 40000, 0), (2, 4, 40000, 2);"
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime, AllowPubHolSessions) VALUES (1, 'ASC', 1, 1, 10, 54000, 64800, 0), "
        "(2, 'VAC', 1, 3, 10, 28800, 64800, 0), (3, 'LDC', 2, 4, 10, 25200, 64800, 1), "
        "(4, 'REG', 1, 0, 10, 57600, 61200, 0), (6, 'Late ASC', 1, 1, 10, 61200, 64800, 0);"
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, AttendanceStatus, "
        "Cancelled) VALUES (1, 1, 1, " +
        std::to_string(kMarkedWeek) + ", 3, 0), (1, 1, 1, " + std::to_string(kMarkedWeek + 7) +
        ", 3, 1), (1, 1, 1, " + std::to_string(kMarkedWeek + 14) +
        ", 2, 0);"
        "INSERT INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (" +
        std::to_string(kHoliday) + ", 'Holiday');");
  }

  void Script(const std::string& sql) {
    Server().Services().Open(test::kLiveService)->Db().ExecScript(sql);
  }
  int64_t Count(const std::string& sql) {
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s = service->Db().Prepare(sql);
    return s.Step() ? s.Int(0) : -1;
  }
  // Every row the session operations may write, as one text.
  std::string Snapshot() {
    auto service = Server().Services().Open(test::kLiveService);
    std::string all;
    for (const char* sql :
         {"SELECT SessionDate || '/' || SessTypeID || '/' || DayOfWeek FROM Sessions ORDER BY 1",
          "SELECT SessionDate || '/' || SessTypeID || '/' || ChildID || '/' || FromTime FROM "
          "Bookings ORDER BY 1",
          "SELECT SessionDate || '/' || SessTypeID || '/' || ChildID FROM WaitingList ORDER BY 1",
          "SELECT PubHolDate || '/' || PubHolReason FROM PublicHolidays ORDER BY 1",
          "SELECT PeriodType || TermYear || '/' || TermNo || '/' || StartDate || '/' || EndDate "
          "FROM TermDates ORDER BY 1",
          "SELECT SettingName || '=' || SettingValue FROM ServerSettings ORDER BY 1"}) {
      SqliteStatement s = service->Db().Prepare(sql);
      while (s.Step()) {
        all += s.Text(0) + ";";
      }
      all += "|";
    }
    return all;
  }
  void ExpectRefused(const std::function<void()>& call, const std::string& text) {
    const std::string before = Snapshot();
    EXPECT_NE(FaultOf(call).find(text), std::string::npos) << text;
    EXPECT_EQ(Snapshot(), before) << "a refusal writes nothing";
  }
  std::string SessionDates(int32_t type, int32_t from, int32_t to) {
    return Gateway().GetSessionDates(type, from, to)->RangeText();
  }
};

TEST_F(SessionDataServerTest, AddNewSessionsAndItsRefusals) {
  TVyDataModuleIndy& gw = Gateway();
  gw.AddNewSessions(1, *Days({kMon + 7, kMon + 8, kMon + 9}));
  gw.AddNewSessions(1, *Days({kMon + 8, kMon + 10}));
  EXPECT_EQ(SessionDates(1, kMon, kMon + 30), Format("%d..%d", kMon + 7, kMon + 10));
  EXPECT_EQ(Count("SELECT Count(*) FROM Sessions WHERE DayOfWeek = 1 + SessionDate - " +
                  std::to_string(kMon + 7) + " AND RollMarked = 0"),
            4)
      << "Monday is 1";
  EXPECT_EQ(SessionDates(1, kMon + 8, kMon + 9), Format("%d..%d", kMon + 8, kMon + 9));

  gw.AddNewSessions(3, *Days({kHoliday}));
  gw.AddNewSessions(4, *Days({kMon - 30}));
  EXPECT_EQ(SessionDates(3, kMon, kMon + 30), std::to_string(kHoliday))
      << "a type that allows sessions on public holidays";
  EXPECT_EQ(SessionDates(4, kMon - 30, kMon), std::to_string(kMon - 30))
      << "unfunded care has no backdate rule";

  const std::string backdated = LoadStr(64361).substr(0, 60);
  struct Refusal {
    int32_t type;
    std::initializer_list<int32_t> days;
    std::string text;
  };
  const Refusal refusals[] = {
      {1, {kMon + 20, kMon + 5}, backdated},
      {1, {kMon + 20, kHoliday}, Format(LoadStr(45), "18-Mar-24")},
      {99, {kMon + 20}, "There is no session type 99."},
  };
  for (const Refusal& r : refusals) {
    ExpectRefused([&] { gw.AddNewSessions(r.type, *Days(r.days)); }, r.text);
  }

  // A backdate date opens the days on or after it, up to the marked week.
  gw.SetBackdatePass(kMon + 2);
  gw.AddNewSessions(1, *Days({kMon + 2, kMon + 3}));
  ExpectRefused([&] { gw.AddNewSessions(1, *Days({kMon + 1})); }, backdated);
  EXPECT_EQ(SessionDates(1, kMon, kMon + 6), Format("%d..%d", kMon + 2, kMon + 3));
}

TEST_F(SessionDataServerTest, DeleteSessionsTakesWhatHangsOnThem) {
  TVyDataModuleIndy& gw = Gateway();
  gw.AddNewSessions(1, *Days({kMon + 7, kMon + 8, kMon + 9}));
  gw.AddNewSessions(6, *Days({kMon + 7}));
  const std::string day = std::to_string(kMon + 7);
  Script("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (" + day +
         ", 1, 1, 1), (" + day +
         ", 6, 1, 1);"
         "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (" +
         day +
         ", 1, 2);"
         "INSERT INTO ExtraCharges (SessionDate, SessTypeID, ChildID, ChargeID) VALUES (" +
         day +
         ", 1, 1, 1);"
         "INSERT INTO SessionActivities (SessionDate, SessTypeID, ActivityID) VALUES (" +
         day + ", 1, 1);");

  EXPECT_EQ(gw.DeleteSessions(1, *Days({kMon + 7, kMon + 9, kMon + 11})), 2);
  EXPECT_EQ(SessionDates(1, kMon, kMon + 30), std::to_string(kMon + 8));
  for (const char* table : {"Bookings", "WaitingList", "ExtraCharges", "SessionActivities"}) {
    EXPECT_EQ(Count(std::string("SELECT Count(*) FROM ") + table + " WHERE SessTypeID = 1"), 0)
        << table;
  }
  EXPECT_EQ(Count("SELECT Count(*) FROM Bookings WHERE SessTypeID = 6"), 1) << "other types stay";
  EXPECT_EQ(gw.DeleteSessions(99, *Days({kMon + 8})), 0);

  Script("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (" + std::to_string(kMon + 1) +
         ", 1)");
  ExpectRefused(
      [&] {
        gw.DeleteSessions(1, *Days({kMon + 1, kMon + 8}));
      },
      LoadStr(64361).substr(0, 60));
}

TEST_F(SessionDataServerTest, ReadsOfTheCalendar) {
  TVyDataModuleIndy& gw = Gateway();
  EXPECT_TRUE(gw.IsMultisite());
  Script("INSERT INTO PublicHolidays (PubHolDate) VALUES (" + std::to_string(kMon + 1) + ");");
  EXPECT_EQ(gw.GetPubHolDates(kMon, kMon + 30)->GetCommaText(),
            Format("%d, %d", kMon + 1, kHoliday));
  EXPECT_EQ(gw.GetPubHolDates(kMon + 2, kMon + 13)->Count(), 0);

  // Places: the Status-1 bookings of every type of the site and care type.
  gw.AddNewSessions(1, *Days({kMon + 7, kMon + 8, kMon + 9}));
  gw.AddNewSessions(6, *Days({kMon + 7, kMon + 8}));
  gw.AddNewSessions(2, *Days({kMon + 7}));
  auto booking = [](int32_t day, int type, int child, int status) {
    return Format("(%d, %d, %d, %d)", day, type, child, status);
  };
  Script("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES " +
         booking(kMon + 7, 1, 1, 1) + ", " + booking(kMon + 7, 6, 2, 1) + ", " +
         booking(kMon + 8, 1, 1, 1) + ", " + booking(kMon + 8, 6, 2, 0) + ", " +
         booking(kMon + 9, 1, 1, 1) + ", " + booking(kMon + 9, 2, 2, 1) + ", " +
         booking(kMon + 7, 2, 3, 1) + ", " + booking(kMon + 7, 2, 4, 1));
  EXPECT_EQ(gw.FundingPlacesReached(1, kMon, kMon + 30)->GetCommaText(), std::to_string(kMon + 7));
  EXPECT_EQ(gw.FundingPlacesReached(6, kMon, kMon + 30)->GetCommaText(), std::to_string(kMon + 7));
  EXPECT_EQ(gw.FundingPlacesReached(2, kMon, kMon + 30)->Count(), 0) << "no places: no limit";
  EXPECT_EQ(gw.FundingPlacesReached(4, kMon, kMon + 30)->Count(), 0) << "no approval";
}

TEST_F(SessionDataServerTest, ReplacedSessionsAndMovingTheirBookings) {
  TVyDataModuleIndy& gw = Gateway();
  const int32_t day = kMon + 7;
  for (int type : {1, 2, 4}) {
    gw.AddNewSessions(type, *Days({day}));
  }
  gw.AddNewSessions(3, *Days({day}));
  Script(Format(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType) "
      "VALUES (%d, 1, 1, 1, 54000, 64800, 1), (%d, 2, 1, 1, 28800, 64800, 2), (%d, 2, 2, 0, "
      "28800, 64800, 2), (%d, 4, 3, 1, 57600, 61200, 1), (%d, 3, 5, 1, 25200, 64800, 1)",
      day, day, day, day, day));
  // Late ASC, 17:00 to 18:00: ASC and VAC overlap it, REG ends at 17:00.
  EXPECT_EQ(gw.GetReplacedSessions(day, 6, 1, 61200, 64800)->GetCommaText(), "1, 2");
  EXPECT_EQ(gw.GetReplacedSessions(day + 1, 6, 1, 61200, 64800)->Count(), 0);

  ExpectRefused([&] { gw.MoveBookings(day, 6, *Days({1})); },
                "The bookings of session type 6 cannot be moved");
  gw.AddNewSessions(6, *Days({day}));
  ExpectRefused(
      [&] {
        gw.MoveBookings(day, 6, *Days({1, 3}));
      },
      "The bookings of session type 3 cannot be moved");
  ExpectRefused([&] { gw.MoveBookings(day, 6, *Days({6})); },
                "The bookings of session type 6 cannot be moved");

  EXPECT_EQ(gw.MoveBookings(day, 6, *Days({1, 2})), 2) << "child 1 once, child 2";
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM Bookings WHERE SessionDate = %d AND SessTypeID "
                         "IN (1, 2)",
                         day)),
            0);
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM Bookings WHERE SessTypeID = 6 AND FromTime = "
                         "61200 AND ToTime = 64800 AND ((ChildID = 1 AND BkgType = 1 AND Status "
                         "= 1) OR (ChildID = 2 AND BkgType = 2 AND Status = 0))")),
            2);

  Script(
      Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1), (%d, 6);"
             "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, 1, "
             "1, 1)",
             kMon, kMon, kMon));
  ExpectRefused([&] { gw.MoveBookings(kMon, 6, *Days({1})); }, LoadStr(64361).substr(0, 60));
}

TEST_F(SessionDataServerTest, LockedOutOfTheSessionsPage) {
  TVyDataModuleIndy& gw = Gateway();
  gw.AddNewSessions(1, *Days({kMon + 7}));
  Script(
      "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', "
      "'MainMenu', 'btnSessions')");
  const std::string locked = "You are locked out of the Sessions page.";
  TMaxPeriodDates dates;
  dates.MaxTermDate = kMon;
  ExpectRefused([&] { gw.AddNewSessions(1, *Days({kMon + 8})); }, locked);
  ExpectRefused([&] { gw.DeleteSessions(1, *Days({kMon + 7})); }, locked);
  ExpectRefused([&] { gw.MoveBookings(kMon + 7, 1, *Days({6})); }, locked);
  ExpectRefused([&] { gw.AddPresetPeriods(2, dates); }, locked);
  ExpectRefused([&] { gw.AddPresetPubHols(2, kMon); }, locked);
  std::vector<TTermDatesItem> terms;
  ExpectRefused(
      [&] {
        gw.GetNewPresetTermDates(2, TPeriodRec{2024, 1, 'T'}, true, terms);
      },
      locked);
  ExpectRefused([&] { gw.SaveTermsList('T', {{2024, 1, kMon, kMon + 60}}); }, locked);
  ExpectRefused([&] { gw.AddPublicHoliday(kMon + 9, "Show Day"); }, locked);
  EXPECT_EQ(SessionDates(1, kMon, kMon + 30), std::to_string(kMon + 7)) << "reads stay open";
}

TEST_F(SessionDataServerTest, PresetPeriodsAppendAfterTheLatest) {
  TVyDataModuleIndy& gw = Gateway();
  const int year = YearOfDayNo(ServerDayNo());
  const int32_t term1End = EncodeDayNo(year - 1, 4, 1);
  Script(Format("INSERT INTO TermDates VALUES ('T', %d, 1, %d, %d), ('P', %d, 1, %d, %d)", year - 1,
                EncodeDayNo(year - 1, 2, 1), term1End, year, EncodeDayNo(year, 1, 1),
                EncodeDayNo(year, 3, 31)));
  TMaxPeriodDates dates;
  dates.MaxTermDate = term1End;
  dates.MaxPeriodDate = EncodeDayNo(year, 3, 31);
  const TMaxPeriodDates sent = dates;
  ExpectRefused([&] { gw.AddPresetPeriods(9, dates); },
                "There are no preset calendars for state 9.");

  gw.AddPresetPeriods(2, dates);
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE PeriodType = 'T'"), 12)
      << "last year's four, this year's and next year's";
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE PeriodType = 'B'"), 0)
      << "a type the service does not keep";
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates WHERE PeriodType = 'P'"), 8);
  EXPECT_EQ(dates.MaxBreakDate, 0);
  EXPECT_EQ(dates.MaxPeriodDate, EncodeDayNo(year + 1, 12, 31));
  EXPECT_GT(dates.MaxTermDate, EncodeDayNo(year + 1, 12, 1));
  EXPECT_LE(dates.MaxTermDate, EncodeDayNo(year + 1, 12, 20));
  EXPECT_EQ(dates.MaxTermDate, Count("SELECT Max(EndDate) FROM TermDates WHERE PeriodType = 'T'"));
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates AS A, TermDates AS B WHERE A.PeriodType = "
                  "B.PeriodType AND A.StartDate < B.StartDate AND A.EndDate >= B.StartDate"),
            0)
      << "no period overlaps the next";

  TMaxPeriodDates again = sent;
  again.MaxTermDate = dates.MaxTermDate;
  const std::string before = Snapshot();
  gw.AddPresetPeriods(2, again);
  EXPECT_EQ(again.MaxTermDate, dates.MaxTermDate);
  EXPECT_EQ(Snapshot(), before) << "nothing left to append";
}

TEST_F(SessionDataServerTest, PresetHolidaysComeOnceAndSkipSessionDays) {
  TVyDataModuleIndy& gw = Gateway();
  const int year = YearOfDayNo(ServerDayNo());
  const int32_t christmas = EncodeDayNo(year + 1, 12, 25);
  Script(Format("INSERT INTO Sessions (SessionDate, SessTypeID) VALUES (%d, 1)", christmas));
  ExpectRefused([&] { gw.AddPresetPubHols(0, kMon); },
                "There are no preset calendars for state 0.");

  EXPECT_TRUE(gw.AddPresetPubHols(2, EncodeDayNo(year, 1, 1)));
  const std::string holidays =
      Format("SELECT Count(*) FROM PublicHolidays WHERE PubHolDate >= %d", EncodeDayNo(year, 1, 1));
  EXPECT_GE(Count(holidays), 2 * 9 - 1) << "NSW keeps nine a year; one Christmas skipped";
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM PublicHolidays WHERE PubHolDate = %d AND "
                         "PubHolReason = 'Anzac Day'",
                         EncodeDayNo(year, 4, 25))),
            1);
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM PublicHolidays WHERE PubHolDate = %d", christmas)),
            0)
      << "a day with sessions that allow no holiday";
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM PublicHolidays WHERE PubHolDate < %d AND "
                         "PubHolDate > %d",
                         EncodeDayNo(year, 1, 1), kHoliday)),
            0)
      << "nothing before MinStart";

  Script(Format("DELETE FROM PublicHolidays WHERE PubHolDate = %d", EncodeDayNo(year, 4, 25)));
  EXPECT_FALSE(gw.AddPresetPubHols(2, EncodeDayNo(year, 1, 1))) << "a deleted holiday stays away";
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM PublicHolidays WHERE PubHolDate = %d",
                         EncodeDayNo(year, 4, 25))),
            0);
}

TEST_F(SessionDataServerTest, NewPresetTermDatesFromTheChosenPeriod) {
  TVyDataModuleIndy& gw = Gateway();
  const int year = YearOfDayNo(ServerDayNo());
  struct Case {
    int32_t state;
    TPeriodRec first;
    bool inclusive;
    size_t count;  // 0: none
    int firstYear, firstNo;
  };
  const Case cases[] = {
      {2, {static_cast<int16_t>(year), 3, 'T'}, true, 6, year, 3},
      {2, {static_cast<int16_t>(year), 3, 'T'}, false, 5, year, 4},
      {5, {static_cast<int16_t>(year - 1), 4, 'B'}, true, 9, year - 1, 4},
      {3, {static_cast<int16_t>(year - 5), 1, 'P'}, true, 16, year - 2, 1},
      {2, {static_cast<int16_t>(year + 1), 4, 'T'}, false, 0, 0, 0},
      {9, {static_cast<int16_t>(year), 1, 'T'}, true, 0, 0, 0},
      {2, {static_cast<int16_t>(year), 1, 'X'}, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<TTermDatesItem> terms;
    gw.GetNewPresetTermDates(c.state, c.first, c.inclusive, terms);
    ASSERT_EQ(terms.size(), c.count) << c.state << c.first.PeriodType << c.first.Year;
    if (c.count == 0) {
      continue;
    }
    EXPECT_EQ(terms.front().YearNo, c.firstYear);
    EXPECT_EQ(terms.front().TermNo, c.firstNo);
    EXPECT_EQ(terms.back().YearNo, year + 1) << "up to the presets' last year";
    EXPECT_EQ(terms.back().TermNo, 4);
    for (size_t i = 1; i < terms.size(); ++i) {
      EXPECT_GT(terms[i].FirstDay, terms[i - 1].LastDay) << "in date order, apart";
    }
  }
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates"), 0) << "a read";
}

TEST_F(SessionDataServerTest, SaveTermsListReplacesAndRefusesOverlaps) {
  TVyDataModuleIndy& gw = Gateway();
  gw.SaveTermsList('B', {{2024, 1, kMon, kMon + 13}, {2024, 2, kMon + 70, kMon + 83}});
  gw.SaveTermsList('B', {{2024, 2, kMon + 72, kMon + 83}, {2024, 3, kMon + 84, kMon + 84}});
  gw.SaveTermsList('T', {{2024, 1, kMon, kMon + 60}});
  EXPECT_EQ(Count(Format("SELECT Count(*) FROM TermDates WHERE PeriodType = 'B' AND TermYear = "
                         "2024 AND TermNo = 2 AND StartDate = %d",
                         kMon + 72)),
            1)
      << "the row of the same year and number replaced";
  EXPECT_EQ(Count("SELECT Count(*) FROM TermDates"), 4) << "types apart do not overlap";

  struct Refusal {
    char type;
    std::vector<TTermDatesItem> terms;
    std::string text;
  };
  const Refusal refusals[] = {
      {'B', {{2024, 4, kMon + 200, kMon + 199}}, "Period 4, 2024 ends before it starts."},
      {'B',
       {{2024, 4, kMon + 200, kMon + 210}, {2025, 1, kMon + 83, kMon + 90}},
       "Period 1, 2025 overlaps period 2, 2024."},
      {'B',
       {{2024, 4, kMon + 200, kMon + 210}, {2025, 1, kMon + 205, kMon + 220}},
       "Period 4, 2024 overlaps period 1, 2025."},
      {'X', {{2024, 4, kMon + 200, kMon + 210}}, "There is no period type \"X\"."},
  };
  for (const Refusal& r : refusals) {
    ExpectRefused([&] { gw.SaveTermsList(r.type, r.terms); }, r.text);
  }
}

TEST_F(SessionDataServerTest, AddPublicHolidayListsOrRenamesTheDay) {
  TVyDataModuleIndy& gw = Gateway();
  gw.AddNewSessions(1, *Days({kMon + 21}));
  gw.AddNewSessions(3, *Days({kMon + 22}));
  const std::string holiday = "SELECT PubHolReason FROM PublicHolidays WHERE PubHolDate = ";
  auto reasonOf = [&](int32_t day) {
    auto service = Server().Services().Open(test::kLiveService);
    SqliteStatement s = service->Db().Prepare(holiday + std::to_string(day));
    return s.Step() ? s.Text(0) : std::string("(none)");
  };
  EXPECT_TRUE(gw.AddPublicHoliday(kMon + 23, "King's Birthday"));
  EXPECT_EQ(reasonOf(kMon + 23), "King's Birthday");
  EXPECT_TRUE(gw.AddPublicHoliday(kHoliday, "Labour Day"));
  EXPECT_EQ(reasonOf(kHoliday), "Labour Day") << "a listed day gets the new reason";
  EXPECT_TRUE(gw.AddPublicHoliday(kMon + 22, "Show Day")) << "its sessions allow holidays";

  const std::string before = Snapshot();
  EXPECT_FALSE(gw.AddPublicHoliday(kMon + 21, "Show Day"));
  EXPECT_EQ(Snapshot(), before) << "a day with sessions that allow no holiday";
  ExpectRefused([&] { gw.AddPublicHoliday(0, "Nothing"); }, "0 is not a date.");
}

TEST_F(SessionDataServerTest, DeletingASessionTypeThroughItsStatement) {
  TVyDataModuleIndy& gw = Gateway();
  gw.AddNewSessions(1, *Days({kMon + 7, kMon + 8}));
  gw.AddNewSessions(6, *Days({kMon + 7}));
  Script(
      Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status) VALUES (%d, 6, "
             "1, 1);"
             "INSERT INTO WaitingList (SessionDate, SessTypeID, ChildID) VALUES (%d, 1, 2);"
             "INSERT INTO FeeScales (SessTypeID, EffectiveDate) VALUES (1, %d), (6, %d);"
             "INSERT INTO ShortStays (SessTypeID, EffectiveDate) VALUES (1, %d);",
             kMon + 7, kMon + 7, kMon, kMon, kMon));
  const std::string statement = LoadStr(64696);
  ExpectRefused([&] { gw.ExecuteSQL(Format(statement, 6)); }, LoadStr(70003));
  EXPECT_EQ(Count("SELECT Count(*) FROM FeeScales WHERE SessTypeID = 6"), 1);

  EXPECT_EQ(gw.ExecuteSQL(Format(statement, 1)), 1);
  for (const char* table : {"SessionTypes", "Sessions", "WaitingList", "FeeScales", "ShortStays"}) {
    EXPECT_EQ(Count(std::string("SELECT Count(*) FROM ") + table + " WHERE SessTypeID = 1"), 0)
        << table;
  }
  EXPECT_EQ(Count("SELECT Count(*) FROM Sessions WHERE SessTypeID = 6"), 1);
}

}  // namespace
}  // namespace qb
