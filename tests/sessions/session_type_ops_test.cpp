// Adding session types on the stand-in data server: the row it writes and
// what it refuses.

#include <gtest/gtest.h>

#include "platform/ado/recordset.h"
#include "server/service_records.h"
#include "server/vy_data_module_indy.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

class SessionTypeOpsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1), (2, 'Day Care', 'DAY', 2);");
    ExecuteSQL("INSERT INTO Funding (LocationID, CareType, Places) VALUES (1, 1, 20), (2, 4, 30);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, SessionColor) "
        "VALUES (7, 'Old', 1, 1, 12640511);");
  }

  static TNewSessionTypeRec AfterSchool() {
    TNewSessionTypeRec t;
    t.SessionType = "After School Care";
    t.AbbrevName = "ASC";
    t.StartTime = 54000;
    t.EndTime = 64800;
    t.PrintStartTime = true;
    t.CareType = 1;
    t.LocationID = 1;
    t.MaxAttend = 20;
    t.SchoolAgeIncl = true;
    return t;
  }

  // "column=value" of the row's columns, Null as "null".
  std::string Row(int32_t id, const char* columns) {
    auto rs =
        Gateway().GetRecordset(std::string("SELECT ") + columns +
                               " FROM SessionTypes WHERE SessTypeID = " + std::to_string(id) + ";");
    if (rs->Eof()) {
      return "none";
    }
    std::string text;
    for (int i = 0; i < rs->Fields().Count(); ++i) {
      const Field& f = rs->Fields()[i];
      text += (i ? " " : "") + f.Name() + "=" + (f.IsNull() ? "null" : f.AsString());
    }
    return text;
  }

  int32_t TypeCount() {
    return Gateway().GetRecordset("SELECT Count(*) FROM SessionTypes;")->Fields()[0].AsInteger();
  }
};

TEST_F(SessionTypeOpsTest, NewTypesTakeTheNextIdTheirFieldsAndTheDefaultsOfTheirCare) {
  EXPECT_EQ(Gateway().AddSessionType(AfterSchool()), 8);
  EXPECT_EQ(Row(8,
                "SessionType, AbbrevName, LocationID, CareType, MaxAttend, StartTime, EndTime, "
                "PrintStartTime, PrintEndTime, SchoolAgeIncl, Child02Incl, RollType, "
                "PromptShortStay, AllowPubHolSessions, PreschoolIndicator"),
            "SessionType=After School Care AbbrevName=ASC LocationID=1 CareType=1 MaxAttend=20 "
            "StartTime=54000 EndTime=64800 PrintStartTime=True PrintEndTime=False "
            "SchoolAgeIncl=True Child02Incl=False RollType=0 PromptShortStay=False "
            "AllowPubHolSessions=False PreschoolIndicator=0");

  TNewSessionTypeRec night = AfterSchool();
  night.SessionType = "Overnight";
  night.AbbrevName = "NIGHT";
  night.LocationID = 2;
  night.CareType = 4;
  night.StartTime = 68400;
  night.EndTime = 25200 + 86400;
  EXPECT_EQ(Gateway().AddSessionType(night), 9);
  EXPECT_EQ(Row(9, "EndTime, AllowPubHolSessions, PreschoolIndicator"),
            "EndTime=111600 AllowPubHolSessions=True PreschoolIndicator=null");

  // Each new type has a colour no other type has.
  auto rs = Gateway().GetRecordset(
      "SELECT Count(*), Count(SessionColor) FROM (SELECT DISTINCT SessionColor FROM "
      "SessionTypes);");
  EXPECT_EQ(rs->Fields()[0].AsInteger(), 3);
  EXPECT_EQ(rs->Fields()[1].AsInteger(), 3);
}

TEST_F(SessionTypeOpsTest, RefusalsWriteNothing) {
  const struct {
    const char* what;
    std::function<void(TNewSessionTypeRec&)> change;
    const char* fault;
  } cases[] = {
      {"unknown site", [](auto& t) { t.LocationID = 9; }, "There is no site 9."},
      {"care type above 5", [](auto& t) { t.CareType = 6; }, "There is no care type 6."},
      {"negative care type", [](auto& t) { t.CareType = -1; }, "There is no care type -1."},
      {"no approval of the care type at the site", [](auto& t) { t.CareType = 3; },
       "no funding approval for care type 3"},
      {"approval at another site only", [](auto& t) { t.CareType = 4; },
       "no funding approval for care type 4"},
      {"blank name", [](auto& t) { t.SessionType = "  "; }, "cannot be blank"},
      {"empty abbreviation", [](auto& t) { t.AbbrevName = ""; }, "cannot be blank"},
      {"end before start", [](auto& t) { t.EndTime = 50000; }, "end after it starts"},
      {"end equal to start", [](auto& t) { t.EndTime = t.StartTime; }, "end after it starts"},
      {"longer than a day", [](auto& t) { t.EndTime = t.StartTime + 86401; }, "24 hours"},
      {"start outside the day", [](auto& t) { t.StartTime = -60; }, "start within the day"},
  };
  for (const auto& c : cases) {
    TNewSessionTypeRec t = AfterSchool();
    c.change(t);
    try {
      Gateway().AddSessionType(t);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
  // A registered (unfunded) type needs no approval, and a full day is allowed.
  TNewSessionTypeRec registered = AfterSchool();
  registered.CareType = 0;
  registered.StartTime = 0;
  registered.EndTime = 86400;
  EXPECT_EQ(Gateway().AddSessionType(registered), 8);
  EXPECT_EQ(TypeCount(), 2);
}

TEST_F(SessionTypeOpsTest, AUserLockedOutOfTheSessionsPageIsRefused) {
  ExecuteSQL(
      "INSERT INTO UserLockouts (AppUser, Context, BlockedAction) VALUES ('anna', 'MainMenu', "
      "'btnSessions');");
  EXPECT_THROW(Gateway().AddSessionType(AfterSchool()), std::exception);
  EXPECT_EQ(TypeCount(), 1);
}

}  // namespace
}  // namespace qb
