// The data server's staff operations behind the Personnel page and Send
// Now: staff records, putting a person on an approval, dated role changes
// and sending them to the simulated CCMS, with their refusals, and which
// update is current as the days pass.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"
#include "support/live_server.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

// The tests count days from here, and the weekday matters: +1 is Thursday, +2 Friday, +3 Saturday
// and +5 the following Monday.
constexpr int32_t kWednesday = 46008;  // 17 December 2025
// One text serves for whichever required field is missing, so six of the cases below expect the
// same fault.
const std::string kRequired =
    "The following fields are all required:\r\n- Title, First Name & Last Name\r\n- Start "
    "Date\r\n- Relationship\r\n- Qualification1 or Other Qualification";

std::string N(int64_t value) {
  return std::to_string(value);
}

// Returns a record that passes all the checks, so a test can spoil one field and know which rule
// refused it. Person id 0 asks for a new person; any other id must already exist.
TNewStaffMember Member(int32_t personID = 0) {
  TNewStaffMember m;
  m.PersonID = personID;
  m.FirstName = "Jo";
  m.LastName = "Smith";
  m.Title = "Ms";
  m.StartDate = kWednesday - 100;
  m.Relationship = "Staff";
  m.Qualification1 = "Dip of Child Services";
  return m;
}

// Site 1's long day care (4) and school care (1) with CCMS logins, site 2's
// long day care without; Jo Smith (7) on site 1's long day care as an
// educator since long ago, sent; Al Brown (8), who left last week.
class StaffOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed at ten in the morning before the server is made, so that the server never
    // sees the real date.
    SetServerClock(DayNoToLongTime(kWednesday) + 10 * 3600);
    live_ = std::make_unique<LiveServer>();
    // SaveStaffMember refuses anyone who is not a key user, so the right is given before logging
    // on.
    live_->Server().Users().SetKeyUser(kLiveUser, true);
    live_->LogOn();
    Run("INSERT INTO Funding (LocationID, CareType, CCMSLoginName, CCMSPassword) VALUES (1, 4, "
        "'svc', 'pw'), (1, 1, 'svc', 'pw'), (2, 4, NULL, NULL)");
    // Ids 7 and 8 are taken, which is why the first person a test adds becomes 9.
    Run("INSERT INTO Personnel (PersonID, FirstName, LastName, Title, StartDate, EndDate, "
        "Relationship, Qualification1, SPPersonnelId) VALUES (7, 'Jo', 'Smith', 'Ms', " +
        N(kWednesday - 400) +
        ", 0, 'Staff', 'Dip of Child Services', 'SP7'), (8, 'Al', "
        "'Brown', 'Mr', " +
        N(kWednesday - 400) + ", " + N(kWednesday - 7) + ", 'Staff', 'Bach Degree', '')");
    Run("INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, CCMSPersonnelId, "
        "CCMSHasSPID, AuthorisationStatus) VALUES (1, 4, 7, 'PE7', 1, '')");
    // This update has a row id and a status, which mark it as sent. It also supplies role 3, the
    // role Jo holds when a test changes her record.
    Run("INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, PersonnelRowId, "
        "Status, RoleID, IsCurrent) VALUES (1, 4, 7, " +
        N(kWednesday - 300) + ", 'PR1', 'Accepted', 3, 1)");
  }
  // The server goes first, while the fixed clock still applies. The clock outlives the fixture, so
  // it must be released or later tests would run on this Wednesday.
  void TearDown() override {
    live_.reset();
    SetServerClock(std::nullopt);
  }

  // Opens a new handle at each call, and the caller's unique_ptr closes it. Run therefore finishes
  // with the database before the next request to the server.
  std::unique_ptr<ServiceDatabase> Db() { return live_->Server().Services().Open(kLiveService); }
  void Run(const std::string& sql) { Db()->Execute(sql); }
  TVyDataModule& Gateway() { return live_->Gateway(); }
  // The settings are kept in the service's database, so they outlast this handle and hold until
  // the next call changes them.
  void SetMode(TCCMSMode mode) {
    std::unique_ptr<ServiceDatabase> db = Db();
    SetCCMSMode(db->Db(), mode);
    SetCCMSDelayMs(db->Db(), 20);
  }
  // Gives the first column of the first row. No row and a NULL both come back as an empty string,
  // so a test cannot tell them apart.
  std::string Column(const std::string& sql) {
    std::unique_ptr<ServiceDatabase> db = Db();
    SqliteStatement s = db->Db().Prepare(sql);
    return s.Step() && !s.IsNull(0) ? s.Text(0) : "";
  }
  // The person's updates at the approval: date of effect (days from the
  // Wednesday), row id, status, role, current and contact flags.
  std::string Updates(int32_t locationID, int32_t careType, int32_t personID) {
    // The inner query sorts by date so that the joined text has a fixed order. "1 - - 3 00" reads
    // as tomorrow, no row id, no status, role 3, neither current nor contact.
    return Column(
        "SELECT group_concat(Row, '; ') FROM (SELECT (DoE - " + N(kWednesday) +
        ") || ' ' || IFNULL(PersonnelRowId, '-') || ' ' || IFNULL(Status, '-') || ' ' || RoleID "
        "|| ' ' || IsCurrent || IsContact AS Row FROM PersonnelUpdates WHERE LocationID = " +
        N(locationID) + " AND CareType = " + N(careType) + " AND PersonID = " + N(personID) +
        " ORDER BY DoE)");
  }
  // Gives the CCMS id, the SPID flag, the authorisation status and who last updated the row, with
  // "-" for NULL. "- 0 - -" is a person on the approval who has not been sent; an empty string
  // means there is no such row.
  std::string Service(int32_t locationID, int32_t careType, int32_t personID) {
    return Column(
        "SELECT IFNULL(CCMSPersonnelId, '-') || ' ' || CCMSHasSPID || ' ' || "
        "IFNULL(AuthorisationStatus, '-') || ' ' || IFNULL(LastUpdatedBy, '-') FROM "
        "ServicePersonnel WHERE LocationID = " +
        N(locationID) + " AND CareType = " + N(careType) + " AND PersonID = " + N(personID));
  }

  std::unique_ptr<LiveServer> live_;
};

TEST_F(StaffOpsTest, SaveStaffMemberChecksTheRecordAddsAndUpdates) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(TNewStaffMember&);
    std::string fault;  // empty: saved
  } const cases[] = {
      {"no title", [](TNewStaffMember& m) { m.Title.clear(); }, kRequired},
      {"no first name", [](TNewStaffMember& m) { m.FirstName.clear(); }, kRequired},
      {"no last name", [](TNewStaffMember& m) { m.LastName.clear(); }, kRequired},
      {"no start", [](TNewStaffMember& m) { m.StartDate = 0; }, kRequired},
      {"no relationship", [](TNewStaffMember& m) { m.Relationship.clear(); }, kRequired},
      {"no qualification", [](TNewStaffMember& m) { m.Qualification1.clear(); }, kRequired},
      {"a new person with an end date", [](TNewStaffMember& m) { m.EndDate = kWednesday; },
       "Quillaby does not currently support entering an End Date\r\nat the same time as "
       "creating a new staff member.\r\n\r\nDelete the End Date then click Save Changes "
       "again.\r\nYou may then re-enter the End Date and save the change."},
      {"an unknown person", [](TNewStaffMember& m) { m.PersonID = 99; },
       "There is no staff member 99."},
      {"only an other qualification",
       [](TNewStaffMember& m) {
         m.Qualification1.clear();
         m.QualificationOther = "Cert IV Training";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh valid record, so one case's damage cannot carry over to the
    // next.
    TNewStaffMember m = Member();
    c.change(m);
    int32_t personID = 0;
    EXPECT_EQ(FaultOf([&] { personID = Gateway().SaveStaffMember(m); }),
              c.fault.empty() ? "(no fault)" : c.fault);
    if (c.fault.empty()) {
      EXPECT_EQ(personID, 9);
      EXPECT_EQ(Column("SELECT FirstName || QualificationOther FROM Personnel WHERE PersonID = 9"),
                "JoCert IV Training");
    }
  }
  // The two people from SetUp and the one saved case make 3, so no refused record was written.
  EXPECT_EQ(Column("SELECT Count(*) FROM Personnel"), "3");

  // An existing person's change reaches CCMS by an unsent update of each
  // service from tomorrow with the role held; saving again replaces it.
  TNewStaffMember jo = Member(7);
  jo.PhoneNumber = "0400 000 000";
  jo.EndDate = kWednesday + 30;
  EXPECT_EQ(Gateway().SaveStaffMember(jo), 7);
  EXPECT_EQ(Gateway().SaveStaffMember(jo), 7);
  EXPECT_EQ(Column("SELECT PhoneNumber || ' ' || EndDate FROM Personnel WHERE PersonID = 7"),
            "0400 000 000 " + N(kWednesday + 30));
  // Two saves leave a single new entry, dated 1, with the role 3 Jo already held. The update sent
  // earlier stays as it was and remains current.
  EXPECT_EQ(Updates(1, 4, 7), "-300 PR1 Accepted 3 10; 1 - - 3 00");

  // Taking the right away applies to the session already logged on, without a new logon.
  live_->Server().Users().SetKeyUser(kLiveUser, false);
  EXPECT_EQ(FaultOf([&] { Gateway().SaveStaffMember(Member()); }),
            "Only key users can make changes on the Personnel page.");
}

TEST_F(StaffOpsTest, AddServicePersonnelPutsAPersonOnAnApprovalUntilSent) {
  // The fields are site, care type, person, date of effect and role. The date is left at 0, and
  // the server fills it in: the update comes out dated today.
  TPersonnelUpdate add{1, 1, 7, 0, 2};
  Gateway().AddServicePersonnel(add);
  EXPECT_EQ(Service(1, 1, 7), "- 0 - -");
  EXPECT_EQ(Updates(1, 1, 7), "0 - - 2 00");
  // A retry before it was sent replaces the unsent update.
  add.NewRoleID = 1;
  Gateway().AddServicePersonnel(add);
  EXPECT_EQ(Updates(1, 1, 7), "0 - - 1 00");
  // A person starting later is added from their start.
  Run("UPDATE Personnel SET StartDate = " + N(kWednesday + 5) + " WHERE PersonID = 7");
  // The update moves to day 5 and the one dated today is gone, so this too is a replacement and
  // not a second entry.
  Gateway().AddServicePersonnel(add);
  EXPECT_EQ(Updates(1, 1, 7), "5 - - 1 00");

  // Each case breaks one rule. The unknown role is tried on the approval where Jo is still unsent,
  // because on long day care she would be refused as already sent.
  struct Case {
    const char* name;
    TPersonnelUpdate update;
    std::string fault;
  } const cases[] = {
      {"already sent",
       {1, 4, 7, 0, 2},
       "Staff member 7 has already been sent to CCMS for the approval of site 1 and care type 4."},
      {"left",
       {1, 1, 8, 0, 2},
       "Staff member 8 left on " + DayNoToText(kWednesday - 7) +
           " and cannot be added to a service."},
      {"unknown person", {1, 1, 99, 0, 2}, "There is no staff member 99."},
      {"unknown role", {1, 1, 7, 0, 9}, "There is no role 9."},
      {"unknown approval",
       {3, 4, 7, 0, 2},
       "The service has no funding approval for site 3 and care type 4."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaultOf([&] { Gateway().AddServicePersonnel(c.update); }), c.fault);
  }
  // One row from SetUp and one from the first add: neither the retries nor the refusals added
  // another.
  EXPECT_EQ(Column("SELECT Count(*) FROM ServicePersonnel"), "2");
}

TEST_F(StaffOpsTest, UpdateStaffRoleRecordsAnUnsentRoleFromTheNextWeekdayOn) {
  // The same fault covers a weekend date. On Friday, Saturday lies in the future but is still
  // refused, as the first day allowed is Monday.
  const std::string past =
      "Date of Effect must be a date in the future.\r\n(CCMS do not allow retropective changes.)";
  // The cases share one database. The two that succeed leave updates on days 1 and 5, which the
  // check after the loop expects beside the original.
  struct Case {
    const char* name;
    int32_t today;
    TPersonnelUpdate update;
    std::string fault;
  } const cases[] = {
      {"Wednesday: Thursday is the first", kWednesday, {1, 4, 7, kWednesday, 2}, past},
      {"Wednesday: Thursday", kWednesday, {1, 4, 7, kWednesday + 1, 2}, "(no fault)"},
      {"Friday: not Saturday", kWednesday + 2, {1, 4, 7, kWednesday + 3, 2}, past},
      {"Friday: Monday", kWednesday + 2, {1, 4, 7, kWednesday + 5, 1}, "(no fault)"},
      {"not on the approval",
       kWednesday,
       {1, 1, 7, kWednesday + 1, 2},
       "Staff member 7 does not work for the approval of site 1 and care type 1."},
      {"unknown role", kWednesday, {1, 4, 7, kWednesday + 1, 0}, "There is no role 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves the server to one in the morning of the case's day. The last case puts it back on
    // Wednesday, where the rest of the test needs it.
    SetServerClock(DayNoToLongTime(c.today) + 3600);
    EXPECT_EQ(FaultOf([&] { Gateway().UpdateStaffRole(c.update); }), c.fault);
  }
  EXPECT_EQ(Updates(1, 4, 7), "-300 PR1 Accepted 3 10; 1 - - 2 00; 5 - - 1 00");

  // A sent update corrected with its date is unsent again.
  Run("UPDATE PersonnelUpdates SET PersonnelRowId = 'PR9', Status = 'Accepted' WHERE DoE = " +
      N(kWednesday + 5));
  // Using the same date again overwrites that row: the role becomes 4 and the row id and status
  // are cleared, so the update counts as unsent. The one on day 1 is untouched.
  Gateway().UpdateStaffRole({1, 4, 7, kWednesday + 5, 4});
  EXPECT_EQ(Updates(1, 4, 7), "-300 PR1 Accepted 3 10; 1 - - 2 00; 5 - - 4 00");
}

TEST_F(StaffOpsTest, UpdatePersonnelSendsTheUnsentUpdatesOrReportsWhyNot) {
  Gateway().AddServicePersonnel({1, 1, 7, 0, 1});
  // Two updates now wait, role 1 from today and role 4 from tomorrow, and a single UpdatePersonnel
  // call must send both.
  Gateway().UpdateStaffRole({1, 1, 7, kWednesday + 1, 4});
  EXPECT_EQ(Gateway().UpdatePersonnel(1, 1, 7), 1);
  // Both updates are accepted, but just the one in effect today is current. The ids come from one
  // counter: 1 and 2 went to the updates and 3 to the person in the check below.
  EXPECT_EQ(Updates(1, 1, 7), "0 PR000000001 Accepted 1 11; 1 PR000000002 Accepted 4 01");
  EXPECT_EQ(Service(1, 1, 7), "PE000000003 1 - anna");
  // Jo already had this id, and sending her to another approval must not replace it.
  EXPECT_EQ(Column("SELECT SPPersonnelId FROM Personnel WHERE PersonID = 7"), "SP7");
  // Nothing left to send: nothing written.
  EXPECT_EQ(Gateway().UpdatePersonnel(1, 1, 7), 1);
  EXPECT_EQ(Column("SELECT SettingValue FROM ServerSettings WHERE SettingName = 'CCMSLastId'"),
            "3");

  // Tomorrow the new role is current, without a write.
  SetServerClock(DayNoToLongTime(kWednesday + 1) + 3600);
  // Updates reads the database directly, so a request through the gateway has to come first to let
  // the server move the current flag to the new day.
  Gateway().GetRecordset("SELECT IsCurrent FROM PersonnelUpdates;");
  EXPECT_EQ(Updates(1, 1, 7), "0 PR000000001 Accepted 1 01; 1 PR000000002 Accepted 4 11");

  // There are two ways to fail. With an error text the call returns 2 and records a row; with a
  // fault it throws and records nothing. Exactly one of the two pointers is set in each case.
  struct Case {
    const char* name;
    TCCMSMode mode;
    int32_t locationID, careType;
    const char* error;  // an error row and 2; nullptr: a fault
    const char* fault;
  } const cases[] = {
      {"refused", TCCMSMode::Refuse, 1, 1, "CCMS refused the request", nullptr},
      {"dated before today", TCCMSMode::Answer, 1, 1, "CCMS takes no change dated before today",
       nullptr},
      {"timeout", TCCMSMode::Timeout, 1, 1, nullptr, "CCMS did not answer in time"},
      {"not on the approval", TCCMSMode::Answer, 2, 4, nullptr,
       "Staff member 7 does not work for the approval of site 2 and care type 4."},
  };
  // The clock now stands at kWednesday + 1, so this update is two days old. It is the sole unsent
  // one, and thus the one that each error row names.
  Run("INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, RoleID) VALUES (1, 1, "
      "7, " +
      N(kWednesday - 1) + ", 3)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    // Cleared in each pass so that the row read below can only be this case's own.
    Run("DELETE FROM UpdatePersonnelErrors");
    if (c.error) {
      EXPECT_EQ(Gateway().UpdatePersonnel(c.locationID, c.careType, 7), 2);
      EXPECT_EQ(Column("SELECT DoE || ' ' || ReturnError FROM UpdatePersonnelErrors"),
                N(kWednesday - 1) + " " + c.error);
    } else {
      EXPECT_EQ(FaultOf([&] { Gateway().UpdatePersonnel(c.locationID, c.careType, 7); }), c.fault);
      EXPECT_EQ(Column("SELECT Count(*) FROM UpdatePersonnelErrors"), "0");
    }
    // The old update must still be unsent after each failure. If one case marked it as sent, the
    // following ones would have nothing to send and would return 1.
    EXPECT_EQ(Column("SELECT Count(*) FROM PersonnelUpdates WHERE PersonnelRowId IS NULL"), "1");
  }
}

}  // namespace
}  // namespace qb::test
