// The data server's operational profiles and fee sets: saving a profile
// unsent and deleting it, sending an approval's profiles and a fee set to
// the simulated CCMS with its decisions, which profile and fee set are in
// force, the published comment, and who may write.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/vy_data_server.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// Calls the data server through its gateway and then reads the tables with SQL, so each test
// covers both the answer and what was written. Profile and FeeSet return valid requests that a
// test alters in one point before passing them to Add or SendFees. Two kinds of failure are kept
// apart: a request that is refused raises a fault and writes nothing, while one that CCMS rejects
// is stored with the reason. Nothing comes into force at sending; that takes MoveTo, which shifts
// the stopped clock and makes a call that triggers the day's work.
constexpr int32_t kToday = 46008;  // Wednesday 17 December 2025
// Times of day are seconds since midnight: 28800 for opening at 08:00 and, below, 64800 for
// closing at 18:00.
constexpr int32_t kEight = 8 * 3600;
constexpr int32_t kSix = 18 * 3600;

// Compared as a whole with the fault text, and shared by the profile and fee tests because both
// operations answer a non-key user alike.
const char kKeyUsersOnly[] = "Only key users can make changes on the Service Details page.";

std::string N(int64_t value) {
  return std::to_string(value);
}

// An "Operational" profile of North's long day care from tomorrow, open
// Monday and Tuesday.
contracts::NewOpProfile Profile() {
  contracts::NewOpProfile p;
  p.LocationID = 1;
  p.CareType = 4;
  // Tomorrow is the earliest date accepted, so this profile comes into force with one
  // MoveTo(kToday + 1).
  p.DateOfEffect = kToday + 1;
  p.OperationalStatusID = 3;
  p.ChangeReasonID = 2;
  p.WeeksPerYear = 48;
  // Hours and minutes, not a decimal: "040:30" is stored as 40 + 30 / 60 = 40.5.
  p.HoursPerWeek = "040:30";
  p.OpProfileHours = {{1, kEight, kSix}, {2, kEight, kSix}};
  return p;
}

// A fee set of North's long day care a week ahead with two age groups'
// fees.
contracts::VyUpdateFeesHeader FeeSet() {
  contracts::VyUpdateFeesHeader f;
  // One week ahead is 24/12/2025, the date in the expected messages, and lies inside the limit of
  // 14 days.
  f.DoE = kToday + 7;
  // The three options have different values so that columns written in the wrong order would show
  // in the stored header.
  f.TransportServiceOptionID = 1;
  f.EducationProgramsOptionID = 2;
  f.ExcursionIncursionOptionID = 3;
  f.AdditionalLevy = true;
  f.LevyAmount = "5";
  // The accented letter and the long dash lie outside ASCII, so the text also tests the encoding
  // on its way into the database and back.
  f.AdditionalComments = "Café fees – see notes";
  f.Email = "fees@example.org";
  f.Phone = "02 5550 1234";
  f.Website = "www.example.org";
  f.ContactPersonID = 7;
  // Each entry starts with the age group and the period, in that order, then the rate and six
  // flags from nappies to other meals. The table's columns put the period first, so {1, 3, "95.5",
  // ...} is read back as "3|1|95.5".
  f.ListOfUpdateFees = {{1, 3, "95.5", true, false, true, true, true, false},
                        {5, 4, "410", false, true, false, false, false, true}};
  return f;
}

// Site 1 (North) with long day care (4) and after school care (1), both
// with CCMS logins, and occasional care (5) without one; staff member 7.
class ProfileAndFeeOpsTest : public ServiceRowsTest {
 protected:
  void SetUp() override {
    // The clock is stopped before the base SetUp starts the server, so nothing in the setup sees
    // the real date.
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    ServiceRowsTest::SetUp();
    LogOn();
    // Saving, deleting and sending are reserved to key users; tests of that rule take the right
    // away again.
    Server().Users().SetKeyUser(kLiveUser, true);
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1)");
    // The care type 0 row has no approval and serves as the service's own row. Occasional care has
    // an approval but no login, so its profiles can be saved yet not sent.
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places, "
        "CCMSLoginName, CCMSPassword) VALUES (1, 0, NULL, 0, 0, NULL, NULL), (1, 4, '4001', "
        "45000, 12, 'svc', 'pw'), (1, 1, '1001', 45000, 5, 'svc', 'pw'), (1, 5, '5001', 45000, "
        "4, NULL, NULL)");
    Run("INSERT INTO Personnel (PersonID, FirstName, LastName) VALUES (7, 'Ruth', 'Cole')");
  }
  void TearDown() override {
    ServiceRowsTest::TearDown();
    // The clock is set by a free function and not through the server object, so it would outlast
    // this test. Clearing it keeps later tests from running on the stopped day.
    SetServerClock(std::nullopt);
  }

  void SetMode(TCCMSMode mode) {
    SetCCMSMode(Db(), mode);
    // Keeps the simulated answer time short, so that tests which send several requests stay quick.
    SetCCMSDelayMs(Db(), 20);
  }
  // Returns the new profile's id. A refusal surfaces as a fault thrown out of the call, which the
  // tests catch with FaultOf.
  int32_t Add(const contracts::NewOpProfile& p) {
    return Gateway().GetIVyDataServer().Call(contracts::IVyDataServer::Get().AddOpProfile, p);
  }
  int32_t SendFees(const contracts::VyUpdateFeesHeader& f, int32_t careType = 4) {
    return Gateway().GetICCMSServices().Call(contracts::ICCMSServices::Get().UpdateFees, 1,
                                             careType, f);
  }
  // Moves the server's clock to the day given; the next call of the day
  // works out again what is in force.
  void MoveTo(int32_t day) {
    SetServerClock(DayNoToLongTime(day) + 9 * 3600);
    // The result is dropped: the call is made because the first one on a new day updates what is
    // in force.
    Gateway().UnsentOpProfileFundings();
  }
  // Gives one text of profiles, hours rows, pending details, status list and outbox messages, for
  // comparing before and after. At least one profile must exist: group_concat over no rows is
  // NULL, which would turn the whole text into NULL and hide the other counts.
  std::string ProfilesWritten() {
    return Rows(
        "SELECT (SELECT Count(*) FROM OperationalProfiles) || '/' || (SELECT Count(*) FROM "
        "OperationalProfileHours) || '/' || (SELECT Count(*) FROM NewServiceDetails) || '/' || "
        "(SELECT group_concat(StatusID) FROM OperationalProfiles) || '/' || (SELECT Count(*) "
        "FROM CCMSOutbox)");
  }
  // Counts fee headers, fee details, fee updates, comments and outbox messages. It is made of
  // counts alone, so unlike ProfilesWritten it also works on empty tables, giving "0/0/0/0/0".
  std::string FeesWritten() {
    return Rows(
        "SELECT (SELECT Count(*) FROM FeeHeaders) || '/' || (SELECT Count(*) FROM FeeDetails) "
        "|| '/' || (SELECT Count(*) FROM FeeUpdates) || '/' || (SELECT Count(*) FROM "
        "PublishedComments) || '/' || (SELECT Count(*) FROM CCMSOutbox)");
  }
};

TEST_F(ProfileAndFeeOpsTest, ASavedProfileIsUnsentWithItsOperatingHours) {
  const int32_t id = Add(Profile());
  // StatusID 1 marks the profile as unsent. It is not in force, and LastUpdatedOn stays 0 until it
  // is sent.
  EXPECT_EQ(Rows("SELECT LocationID, CareType, DateOfEffect, OperationalStatusID, "
                 "ChangeReasonID, StatusID, IsCurrent, HoursPerWeek, WeeksPerYear, "
                 "LastUpdatedOn FROM OperationalProfiles WHERE OperationalProfileID = " +
                 N(id)),
            "1|4|" + N(kToday + 1) + "|3|2|1|0|40.5|48|0");
  EXPECT_EQ(Rows("SELECT OperationalProfileID, DayID, OpenTime, CloseTime FROM "
                 "OperationalProfileHours ORDER BY DayID"),
            N(id) + "|1|28800|64800;" + N(id) + "|2|28800|64800");
  // A status that allows no change reason takes none, and no hours.
  contracts::NewOpProfile notYet = Profile();
  // Needs a date of its own, because a second unsent profile of the same approval and day is
  // refused.
  notYet.DateOfEffect = kToday + 2;
  notYet.OperationalStatusID = 4;
  notYet.ChangeReasonID = 0;
  notYet.HoursPerWeek = "005:00";
  notYet.OpProfileHours.clear();
  const int32_t second = Add(notYet);
  EXPECT_EQ(Rows("SELECT HoursPerWeek, StatusID FROM OperationalProfiles WHERE "
                 "OperationalProfileID = " +
                 N(second)),
            "5.0|1");
  // Two unsent profiles of long day care name it once.
  EXPECT_EQ(Gateway().UnsentOpProfileFundings(), "LDC");
}

TEST_F(ProfileAndFeeOpsTest, AProfileThatCannotBeSavedIsRefusedWritingNothing) {
  // The one stored profile, dated tomorrow, is what the last case collides with. It also gives
  // ProfilesWritten a row to report.
  Add(Profile());
  struct Case {
    const char* name;
    std::function<void(contracts::NewOpProfile&)> change;
    const char* fault;
  } const cases[] = {
      {"dated today", [](auto& p) { p.DateOfEffect = kToday; },
       "Date of Effect must be tomorrow or later."},
      {"the service's own row", [](auto& p) { p.CareType = 0; },
       "The service has no funding approval for site 1 and care type 0."},
      {"unknown status", [](auto& p) { p.OperationalStatusID = 9; },
       "There is no operational status 9."},
      {"reason missing", [](auto& p) { p.ChangeReasonID = 0; }, "Change Reason is required."},
      {"another status's reason", [](auto& p) { p.ChangeReasonID = 4; },
       "Change reason 4 is not allowed for the operational status \"Operational\"."},
      {"a reason where none is allowed",
       [](auto& p) {
         p.OperationalStatusID = 4;
         p.ChangeReasonID = 1;
       },
       "Change reason 1 is not allowed for the operational status \"Not Yet Operating\"."},
      {"hours as a decimal", [](auto& p) { p.HoursPerWeek = "40.5"; },
       "Hours Per Week zero or invalid"},
      {"sixty minutes", [](auto& p) { p.HoursPerWeek = "040:60"; },
       "Hours Per Week zero or invalid"},
      {"no hours", [](auto& p) { p.HoursPerWeek = "000:00"; }, "Hours Per Week zero or invalid"},
      {"unknown day", [](auto& p) { p.OpProfileHours[1].DayID = 8; },
       "There is no operating day 8."},
      {"closing at midnight", [](auto& p) { p.OpProfileHours[0].CloseTime = 86400; },
       "Opening and closing times must lie within the day."},
      {"another unsent profile that day", [](auto& p) { p.DateOfEffect = kToday + 1; },
       "There is already an unsent operational profile dated 18/12/2025."},
  };
  // Taken once before the loop: since every case must write nothing, the same text holds
  // throughout.
  const std::string before = ProfilesWritten();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    contracts::NewOpProfile p = Profile();
    // Three days ahead is free, so the date clash arises only in the case that sets tomorrow
    // again. The change comes after this line so that a case may override the date.
    p.DateOfEffect = kToday + 3;
    c.change(p);
    EXPECT_EQ(FaultOf([&] { Add(p); }), c.fault);
    // The unknown day sits in the second hours entry, after a good first one, so a save that wrote
    // rows before checking all of them would be caught here.
    EXPECT_EQ(ProfilesWritten(), before);
  }
  // The request below is valid apart from the user's rights, so the fault can have no other cause.
  Server().Users().SetKeyUser(kLiveUser, false);
  contracts::NewOpProfile p = Profile();
  p.DateOfEffect = kToday + 3;
  EXPECT_EQ(FaultOf([&] { Add(p); }), kKeyUsersOnly);
  EXPECT_EQ(ProfilesWritten(), before);
}

TEST_F(ProfileAndFeeOpsTest, OnlyAnUnsentProfileIsDeletedWithItsHoursAndPendingDetails) {
  const int32_t unsent = Add(Profile());
  // A pending detail hangs on the profile's id and must go when the profile does.
  Run("INSERT INTO NewServiceDetails VALUES (" + N(unsent) + ", 1, 'North Two')");
  // StatusID 3 makes this profile an accepted one. Its date, 45000, is the 15/03/2023 in the
  // expected fault.
  Run("INSERT INTO OperationalProfiles (OperationalProfileID, LocationID, CareType, "
      "DateOfEffect, StatusID) VALUES (50, 1, 4, 45000, 3)");
  Run("INSERT INTO OperationalProfileHours VALUES (1, 0, 1, 50)");
  const std::string before = ProfilesWritten();
  struct Case {
    const char* name;
    int32_t id;
    const char* fault;
  } const cases[] = {
      {"sent", 50,
       "The operational profile dated 15/03/2023 has been sent to CCMS and cannot be "
       "deleted."},
      {"unknown", 99, "There is no operational profile 99."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaultOf([&] { Gateway().DeleteOpProfile(c.id); }), c.fault);
  }
  Server().Users().SetKeyUser(kLiveUser, false);
  EXPECT_EQ(FaultOf([&] { Gateway().DeleteOpProfile(unsent); }), kKeyUsersOnly);
  EXPECT_EQ(ProfilesWritten(), before);

  Server().Users().SetKeyUser(kLiveUser, true);
  Gateway().DeleteOpProfile(unsent);
  // From two profiles, three hours rows and one pending detail, what is left is profile 50 with
  // its one hours row. The outbox stays empty, as CCMS never heard of the deleted profile.
  EXPECT_EQ(ProfilesWritten(), "1/1/0/3/0");
}

TEST_F(ProfileAndFeeOpsTest, SendingDecidesEachUnsentProfileInDateOrder) {
  // Already accepted and in force. It must come through the sending unchanged, and its row id has
  // no effect on the ids given out below.
  Run("INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, StatusID, "
      "OperationalProfileRowId, IsCurrent) VALUES (1, 4, 45000, 3, 'OP000000777', 1)");
  struct Case {
    int32_t day;
    int32_t status;
    int32_t weeks;
    const char* hours;
    bool withDays;
  } const profiles[] = {
      {kToday + 3, 3, 48, "040:00", true},   // accepted
      {kToday + 2, 3, 48, "040:00", false},  // Operational without days
      {kToday + 4, 3, 53, "040:00", true},   // weeks
      {kToday + 5, 3, 52, "168:30", true},   // hours
      {kToday + 6, 1, 1, "001:00", false},   // accepted: temporarily closed
  };
  for (const Case& c : profiles) {
    contracts::NewOpProfile p = Profile();
    p.DateOfEffect = c.day;
    p.OperationalStatusID = c.status;
    // Reasons belong to a status: 3 goes with the temporary closure and 2 with Operational. A
    // wrong pair would already be refused by Add.
    p.ChangeReasonID = c.status == 1 ? 3 : 2;
    p.WeeksPerYear = c.weeks;
    p.HoursPerWeek = c.hours;
    if (!c.withDays) {
      p.OpProfileHours.clear();
    }
    Add(p);
  }
  // An unsent profile of after school care, which must be left alone when long day care is sent.
  Add([] {
    contracts::NewOpProfile other = Profile();
    other.CareType = 1;
    return other;
  }());

  // True says that something was sent, even though three of the five were rejected.
  EXPECT_TRUE(Gateway().UpdateOperationalProfiles(1, 4));
  // Rejected and accepted profiles alike are stamped with the time of the stopped clock and the
  // logged-on user.
  const std::string stamp = "|" + N(DayNoToLongTime(kToday) + 10 * 3600) + "|anna";
  // Status 3 is accepted and 4 rejected. Row ids are given in date order and to accepted profiles
  // alone, so kToday + 3 gets OP000000001 and kToday + 6 gets OP000000002. IsCurrent is 0 for all
  // of these because their dates lie ahead.
  EXPECT_EQ(Rows("SELECT DateOfEffect - " + N(kToday) +
                 ", StatusID, OperationalProfileRowId, RejectReason, IsCurrent, LastUpdatedOn, "
                 "LastUpdatedBy FROM OperationalProfiles WHERE CareType = 4 ORDER BY "
                 "DateOfEffect"),
            N(45000 - kToday) + "|3|OP000000777|null|1|null|null;" +
                "2|4||No operating days and hours were given|0" + stamp + ";" +
                "3|3|OP000000001||0" + stamp + ";" + "4|4||Weeks per year must be from 1 to 52|0" +
                stamp + ";" + "5|4||Hours per week cannot be more than 168|0" + stamp + ";" +
                "6|3|OP000000002||0" + stamp);
  // MessageType is 1 for an acceptance and 2 for a rejection, and SourceId is the approval's
  // number. Reading by rowid shows that the messages were also written in date order.
  EXPECT_EQ(Rows("SELECT LocationID, CareType, SourceType, SourceId, MessageType, DateOfEffect - " +
                 N(kToday) + ", MessageText FROM CCMSOutbox ORDER BY rowid"),
            "1|4|1|4001|2|2|CCMS has rejected the operational profile from 19/12/2025: No "
            "operating days and hours were given.;"
            "1|4|1|4001|1|3|CCMS has accepted the operational profile from 20/12/2025.;"
            "1|4|1|4001|2|4|CCMS has rejected the operational profile from 21/12/2025: Weeks "
            "per year must be from 1 to 52.;"
            "1|4|1|4001|2|5|CCMS has rejected the operational profile from 22/12/2025: Hours "
            "per week cannot be more than 168.;"
            "1|4|1|4001|1|6|CCMS has accepted the operational profile from 23/12/2025.");
  EXPECT_EQ(Gateway().UnsentOpProfileFundings(), "ASC");

  // Nothing left to send: False, nothing written.
  const std::string before = ProfilesWritten();
  EXPECT_FALSE(Gateway().UpdateOperationalProfiles(1, 4));
  EXPECT_EQ(ProfilesWritten(), before);
}

TEST_F(ProfileAndFeeOpsTest, SendingWhenCCMSCannotAnswerOrTheUserIsNoKeyUserWritesNothing) {
  // Both approvals need something unsent. Otherwise sending would return false, as it does with
  // nothing left, and never reach the fault.
  Add(Profile());
  contracts::NewOpProfile occasional = Profile();
  occasional.CareType = 5;
  Add(occasional);
  const std::string profiles = ProfilesWritten();
  const std::string fees = FeesWritten();
  struct Case {
    const char* name;
    TCCMSMode mode;
    bool keyUser;
    int32_t careType;
    const char* fault;
  } const cases[] = {
      {"not a key user", TCCMSMode::Answer, false, 4, kKeyUsersOnly},
      {"refused", TCCMSMode::Refuse, true, 4, "CCMS refused the request"},
      {"no CCMS login", TCCMSMode::Answer, true, 5, "The CCMS login name or password is missing"},
      {"timeout", TCCMSMode::Timeout, true, 4, "CCMS did not answer in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode and the key user right are set in every round, since the rounds share one server
    // and would inherit the values of the case before.
    SetMode(c.mode);
    Server().Users().SetKeyUser(kLiveUser, c.keyUser);
    EXPECT_EQ(FaultOf([&] { Gateway().UpdateOperationalProfiles(1, c.careType); }), c.fault);
    EXPECT_EQ(FaultOf([&] { SendFees(FeeSet(), c.careType); }), c.fault);
    // The text includes the status list, so equality also means that the profiles are still unsent
    // and can be sent again later.
    EXPECT_EQ(ProfilesWritten(), profiles);
    EXPECT_EQ(FeesWritten(), fees);
  }
}

TEST_F(ProfileAndFeeOpsTest, AProfileComingIntoForceTakesItsPendingDetailsIntoTheRecord) {
  Run("INSERT INTO ServiceDetails (LocationID, CareType, ServiceName, PostalStreet) VALUES (1, "
      "4, 'North', 'PO Box 1')");
  Run("INSERT INTO OperationalProfiles (LocationID, CareType, DateOfEffect, StatusID, "
      "IsCurrent) VALUES (1, 4, 45000, 3, 1)");
  const int32_t id = Add(Profile());
  // The middle value selects the field to replace. As the results show, 1 is the service name and
  // 8 the postal street.
  Run("INSERT INTO NewServiceDetails VALUES (" + N(id) + ", 1, 'North Two'), (" + N(id) +
      ", 8, 'PO Box 7')");
  ASSERT_TRUE(Gateway().UpdateOperationalProfiles(1, 4));
  // The inner SELECT sorts by date, so the first flag is the old profile's and the second the new
  // one's.
  const char kState[] =
      "SELECT (SELECT group_concat(IsCurrent) FROM (SELECT IsCurrent FROM OperationalProfiles "
      "ORDER BY DateOfEffect)) || '|' || ServiceName || '|' || PostalStreet FROM ServiceDetails";
  // Acceptance alone changes nothing in force: the old profile stays current and the record keeps
  // its old name and street.
  EXPECT_EQ(Rows(kState), "1,0|North|PO Box 1");
  MoveTo(kToday + 1);
  EXPECT_EQ(Rows(kState), "0,1|North Two|PO Box 7");
  // A later change of the record is not undone by the profile in force.
  Run("UPDATE ServiceDetails SET ServiceName = 'North Three'");
  MoveTo(kToday + 2);
  EXPECT_EQ(Rows(kState), "0,1|North Three|PO Box 7");
}

TEST_F(ProfileAndFeeOpsTest, AnAcceptedFeeSetIsStoredWithItsCommentAndUpdate) {
  const int32_t id = SendFees(FeeSet());
  // The flag true is stored as 1 and the levy "5" as 5. IsCurrent and ExpiryDate are 0, because
  // the set starts in a week and has no end yet.
  EXPECT_EQ(Rows("SELECT LocationID, CareType, DoE - " + N(kToday) +
                 ", IsCurrent, ExpiryDate, ContactPersonID, TransportServiceID, "
                 "EducationProgramsID, ExcursionIncursionID, AdditionalLevy, LevyAmount, Email, "
                 "Phone, Website FROM FeeHeaders WHERE FeeHeaderID = " +
                 N(id)),
            "1|4|7|0|0|7|1|2|3|1|5|fees@example.org|02 5550 1234|www.example.org");
  EXPECT_EQ(Rows("SELECT FeeHeaderID, FeePeriodID, AgeGroupID, Rate, Nappies, Breakfast, "
                 "MorningTea, Lunch, AfternoonTea, OtherMeals FROM FeeDetails ORDER BY rowid"),
            N(id) + "|3|1|95.5|1|0|1|1|1|0;" + N(id) + "|4|5|410|0|1|0|0|0|1");
  // An accepted set gets a row id and an empty reason. CCMSLT is the time on the stopped clock.
  EXPECT_EQ(Rows("SELECT FeeHeaderID, CCMSLT, FeeHeaderRowId, FeeStatus, RejectReason FROM "
                 "FeeUpdates"),
            N(id) + "|" + N(DayNoToLongTime(kToday) + 10 * 3600) + "|FH000000001|Accepted|");
  EXPECT_EQ(Rows("SELECT MessageType, MessageText FROM CCMSOutbox"),
            "1|CCMS has accepted the fee set from 24/12/2025.");

  // The comment comes back through our own inflater as it was sent.
  const int32_t commentID =
      std::stoi(Rows("SELECT PublishedCommentsID FROM FeeHeaders WHERE FeeHeaderID = " + N(id)));
  EXPECT_EQ(Gateway().GetAdditionalComment(commentID), "Café fees – see notes");
  // An id without a comment, and the 0 of a fee set without one, give an empty text and no fault.
  EXPECT_EQ(Gateway().GetAdditionalComment(commentID + 1), "");
  EXPECT_EQ(Gateway().GetAdditionalComment(0), "");

  // Without a comment or contact texts: no comment row, Nulls.
  contracts::VyUpdateFeesHeader plain = FeeSet();
  // Fourteen days ahead is the last date allowed; fifteen is refused in a later test.
  plain.DoE = kToday + 14;
  plain.AdditionalComments.clear();
  plain.Email.clear();
  const int32_t second = SendFees(plain);
  EXPECT_EQ(
      Rows("SELECT PublishedCommentsID, Email FROM FeeHeaders WHERE FeeHeaderID = " + N(second)),
      "0|null");
}

TEST_F(ProfileAndFeeOpsTest, ARejectedFeeSetIsStoredWithItsReason) {
  // These requests can be read and are therefore sent, and CCMS turns them down. SendFees still
  // returns an id, unlike the refused requests below, which raise a fault. A rate of "-0.01"
  // belongs here because it is a proper amount; an unreadable one never gets this far.
  struct Case {
    const char* name;
    std::function<void(contracts::VyUpdateFeesHeader&)> change;
    const char* reason;
  } const cases[] = {
      {"no fee", [](auto& f) { f.ListOfUpdateFees.clear(); },
       "A fee set needs at least one age group fee"},
      {"no age group", [](auto& f) { f.ListOfUpdateFees[1].AgeGroupID = 0; },
       "Age group not offered for this care type"},
      {"a school age group", [](auto& f) { f.ListOfUpdateFees[0].AgeGroupID = 6; },
       "Age group not offered for this care type"},
      {"no period", [](auto& f) { f.ListOfUpdateFees[0].PeriodID = 0; },
       "Fee period not offered for this care type"},
      {"sessions in long day care", [](auto& f) { f.ListOfUpdateFees[1].PeriodID = 2; },
       "Fee period not offered for this care type"},
      {"negative rate", [](auto& f) { f.ListOfUpdateFees[1].Rate = "-0.01"; },
       "A fee rate cannot be negative"},
      {"negative levy", [](auto& f) { f.LevyAmount = "-5"; }, "The levy amount cannot be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queries below have no filter on the header and expect a single row, so the previous
    // case's rows have to go first.
    Run("DELETE FROM FeeHeaders; DELETE FROM FeeDetails; DELETE FROM FeeUpdates; DELETE FROM "
        "CCMSOutbox");
    contracts::VyUpdateFeesHeader f = FeeSet();
    c.change(f);
    const int32_t id = SendFees(f);
    EXPECT_EQ(Rows("SELECT FeeHeaderID, FeeHeaderRowId, FeeStatus, RejectReason FROM FeeUpdates"),
              N(id) + "||Rejected|" + c.reason);
    // The fees are kept as they were sent, wrong ones included: two rows in most cases and none
    // where the list was emptied.
    EXPECT_EQ(Rows("SELECT Count(*) FROM FeeDetails WHERE FeeHeaderID = " + N(id)),
              N(f.ListOfUpdateFees.size()));
    EXPECT_EQ(Rows("SELECT MessageType, MessageText FROM CCMSOutbox"),
              std::string("2|CCMS has rejected the fee set from 24/12/2025: ") + c.reason + ".");
  }
}

TEST_F(ProfileAndFeeOpsTest, AFeeSetThatCannotBeSentIsRefusedWritingNothing) {
  struct Case {
    const char* name;
    std::function<void(contracts::VyUpdateFeesHeader&)> change;
    int32_t careType;
    const char* fault;
  } const cases[] = {
      {"dated today", [](auto& f) { f.DoE = kToday; }, 4,
       "Date of Effect must be tomorrow or later."},
      {"fifteen days ahead", [](auto& f) { f.DoE = kToday + 15; }, 4,
       "Date of Effect cannot be more than 14 days in advance."},
      {"the service's own row", [](auto&) {}, 0,
       "The service has no funding approval for site 1 and care type 0."},
      {"unreadable levy", [](auto& f) { f.LevyAmount = "5 dollars"; }, 4,
       "An amount of \"5 dollars\" cannot be read; amounts are digits with \".\" before the "
       "cents."},
      {"unreadable rate", [](auto& f) { f.ListOfUpdateFees[1].Rate = ""; }, 4,
       "An amount of \"\" cannot be read; amounts are digits with \".\" before the cents."},
      {"unknown fee option", [](auto& f) { f.EducationProgramsOptionID = 4; }, 4,
       "There is no fee option 4."},
      {"unknown contact", [](auto& f) { f.ContactPersonID = 99; }, 4,
       "There is no staff member 99."},
      {"long phone", [](auto& f) { f.Phone = std::string(31, '1'); }, 4,
       "A fee set's e-mail, phone and website have at most 50, 30 and 100 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    contracts::VyUpdateFeesHeader f = FeeSet();
    c.change(f);
    EXPECT_EQ(FaultOf([&] { SendFees(f, c.careType); }), c.fault);
    // The unreadable rate is in the second fee. Zero detail rows show that the first one was not
    // written before the fault.
    EXPECT_EQ(FeesWritten(), "0/0/0/0/0");
  }
}

TEST_F(ProfileAndFeeOpsTest, AnAcceptedFeeSetInForceEndsThePreviousOne) {
  Run("INSERT INTO FeeHeaders (FeeHeaderID, LocationID, CareType, DoE, IsCurrent, ExpiryDate) "
      "VALUES (1, 1, 4, 45000, 1, 0)");
  // The old set needs its accepted update as well, since a set's standing is kept in FeeUpdates
  // and not in the header.
  Run("INSERT INTO FeeUpdates (FeeHeaderID, FeeStatus) VALUES (1, 'Accepted')");
  contracts::VyUpdateFeesHeader next = FeeSet();
  next.DoE = kToday + 1;
  const int32_t accepted = SendFees(next);
  contracts::VyUpdateFeesHeader rejected = next;
  rejected.DoE = kToday + 2;
  // A set without fees is rejected, so this one is stored but must never take effect.
  rejected.ListOfUpdateFees.clear();
  SendFees(rejected);
  // Lists each header as id:IsCurrent:ExpiryDate. The rejected set was sent right after the
  // accepted one, so its id is accepted + 1.
  const char kState[] =
      "SELECT group_concat(FeeHeaderID || ':' || IsCurrent || ':' || ExpiryDate, ' ') FROM "
      "(SELECT * FROM FeeHeaders ORDER BY FeeHeaderID)";
  EXPECT_EQ(Rows(kState), "1:1:0 " + N(accepted) + ":0:0 " + N(accepted + 1) + ":0:0");
  MoveTo(kToday + 1);
  // The old set expires on kToday, the day before its successor starts, so the two neither overlap
  // nor leave a gap.
  EXPECT_EQ(Rows(kState),
            "1:0:" + N(kToday) + " " + N(accepted) + ":1:0 " + N(accepted + 1) + ":0:0");
  // The rejected set's date has come, yet nothing changes: the accepted set stays in force and
  // gets no expiry date.
  MoveTo(kToday + 2);
  EXPECT_EQ(Rows(kState),
            "1:0:" + N(kToday) + " " + N(accepted) + ":1:0 " + N(accepted + 1) + ":0:0");
}

}  // namespace
}  // namespace qb::test
