// The data server's operations behind the Service Details page: querying
// an approval at the simulated CCMS (its record made once from the
// service's data), sending changed details (contact fields at once, name
// and addresses waiting for the next operational profile), the approvals
// with unsent profiles, and who may write.

#include <gtest/gtest.h>

#include <string>

#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "support/service_rows_test.h"
#include "support/soap_fault.h"

namespace qb::test {
namespace {

constexpr int32_t kToday = 46008;  // Wednesday 17 December 2025

std::string N(int64_t value) {
  return std::to_string(value);
}

// Ends with a space so that a test can add its own WHERE clause. The expected rows list the values
// in this column order.
const char kDetailsColumns[] =
    "SELECT ServiceType, CCBStartDate, CCBEndDate, CCBApprovalStatus, CCBPendingClosureDate, "
    "ServiceName, ServiceBuilding, ServiceStreet, ServiceSuburb, ServiceState, ServicePostcode, "
    "PostalStreet, PostalSuburb, PostalState, PostalPostcode, ServiceABN, ServicePhoneNumber, "
    "ServiceFaxNumber, ServiceEmail, ServiceWebAddress, OperatorName, OperatorStreet, "
    "OperatorSuburb, OperatorState, OperatorPostCode FROM ServiceDetails ";

// Fixed to the long day care approval of site 1. An empty value shows as nothing between two bars,
// as the building does in "North||12 Banksia St".
const char kNameAndAddress[] =
    "SELECT ServiceName, ServiceBuilding, ServiceStreet, ServiceSuburb, ServiceState, "
    "ServicePostcode, PostalBuilding, PostalStreet, PostalSuburb, PostalState, PostalPostcode "
    "FROM ServiceDetails WHERE LocationID = 1 AND CareType = 4";

// Site 1 (North, postcode 2999) with long day care (12 places, ending in
// the new year) and after school care (5 places, ended last month); site 2
// with long day care and no CCMS login; site 1's vacation care has no CCB
// approval id.
class ServiceDetailsOpsTest : public ServiceRowsTest {
 protected:
  // The clock is set before the server and its rows are made, so that everything happens at 10:00
  // on kToday. The end dates are placed around that day: 30 days ahead for long day care, 30 days
  // past for after school care.
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    ServiceRowsTest::SetUp();
    LogOn();
    // Querying and sending details are refused to anyone else, so the tests start with a key user.
    Server().Users().SetKeyUser(kLiveUser, true);
    // These service-wide values fill what the site does not have. The address gives street and
    // suburb, but its postcode 2990 differs from the site's 2999 on purpose: the expected rows
    // show that the site's is used.
    Run("UPDATE [User Details] SET ServiceName = 'Sunny Care', Address = '12 Banksia St, "
        "Sunnyside 2990', Phone = '02 5550 1234', ABN = '12345678901', ServiceEmail = "
        "'office@example.org', State = 2");
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) VALUES (1, "
        "'North', 'NTH', 1, '2999'), (2, 'South', 'STH', 2, '')");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places, "
        "CCMSLoginName, CCMSPassword, EndDate) VALUES (1, 4, '4001', 45000, 12, 'svc', 'pw', " +
        N(kToday + 30) + "), (1, 1, '1001', 44000, 5, 'svc', 'pw', " + N(kToday - 30) +
        "), (2, 4, '4002', 45100, 8, NULL, NULL, 0), (1, 3, NULL, 45000, 4, 'svc', 'pw', 0)");
  }
  // The clock is released last, after the base class has taken the server down.
  void TearDown() override {
    ServiceRowsTest::TearDown();
    SetServerClock(std::nullopt);
  }

  // Only the approval varies between the queries; the other criteria are the same throughout. The
  // result is false when CCMS has no answer for the approval, while a timeout comes as a fault.
  bool Query(int32_t locationID, int32_t careType) {
    return Gateway().QueryCCBApproval(TQueryApproval{locationID, careType, 0, false, true});
  }
  // The mode holds until it is set again, so a test that goes through several modes has to set
  // each one.
  void SetMode(TCCMSMode mode) {
    SetCCMSMode(Db(), mode);
    SetCCMSDelayMs(Db(), 20);
  }
  // Row counts in the order details, places, accreditations, pending details and outbox:
  // "1/5/1/0/0" after one query of long day care. Values changed in place do not show here, so the
  // tests read those separately.
  std::string Written() {
    return Rows(
        "SELECT (SELECT Count(*) FROM ServiceDetails) || '/' || (SELECT Count(*) FROM "
        "ApprovalPlaces) || '/' || (SELECT Count(*) FROM Accreditations) || '/' || (SELECT "
        "Count(*) FROM NewServiceDetails) || '/' || (SELECT Count(*) FROM CCMSOutbox)");
  }
  // The details as the page sends them: every field given.
  static TServiceDetailsRec Sent() {
    // The values are given by position and must follow the order of the fields in
    // TServiceDetailsRec: contacts, then name and service address, then postal address. Name and
    // addresses equal what the first query stores for site 1, so sending this record unchanged
    // alters the contacts alone.
    return {"02 1111 2222",
            "02 1111 3333",
            "mail@example.org",
            "www.example.org",
            "North",
            "",
            "12 Banksia St",
            "Sunnyside",
            "NSW",
            "2999",
            "",
            "12 Banksia St",
            "Sunnyside",
            "NSW",
            "2999"};
  }
};

// The record is put together from three places: dates from the funding row, name and postcode from
// the site, and the rest from the service's own details. Once made it is kept, even when those
// sources change.
TEST_F(ServiceDetailsOpsTest, TheFirstQueryMakesTheApprovalsRecordAndLaterOnesKeepIt) {
  ASSERT_TRUE(Query(1, 4));
  EXPECT_EQ(Rows(std::string(kDetailsColumns) + "WHERE LocationID = 1 AND CareType = 4"),
            "LDC|45000|" + N(kToday + 30) + "|Approved|" + N(kToday + 30) +
                "|North||12 Banksia St|Sunnyside|NSW|2999|12 Banksia St|Sunnyside|NSW|2999|"
                "12345678901|02 5550 1234||office@example.org||Sunny Care|12 Banksia "
                "St|Sunnyside|NSW|2999");
  // The 12 places are spread over five age groups: 2 each, with the 2 left over going one each to
  // the first groups, hence 3, 3, 2, 2, 2.
  EXPECT_EQ(Rows("SELECT AgeGroupID, NumberOfPlaces FROM ApprovalPlaces ORDER BY AgeGroupID"),
            "1|3;2|3;3|2;4|2;5|2");
  // The number is built from the approval id 4001, and the issue date is the approval date.
  EXPECT_EQ(Rows("SELECT AccreditationNumber, AccreditationType, AccreditationName, Status, "
                 "IssuedBy, IssuedDate FROM Accreditations"),
            "SA-4001|Service Approval|National Quality Framework|Current|NSW Regulatory "
            "Authority|45000");

  // This approval has ended, so its status is Ended and it has no closure to come. Long day care's
  // end lies ahead and was stored as its pending closure date.
  ASSERT_TRUE(Query(1, 1));
  EXPECT_EQ(Rows("SELECT ServiceType, CCBApprovalStatus, CCBPendingClosureDate FROM "
                 "ServiceDetails WHERE CareType = 1"),
            "ASC|Ended|0");
  // After school care has two age groups of its own, so its 5 places are split 3 and 2.
  EXPECT_EQ(Rows("SELECT AgeGroupID, NumberOfPlaces FROM ApprovalPlaces WHERE CareType = 1 "
                 "ORDER BY AgeGroupID"),
            "6|3;7|2");

  // Changes both the stored record and the funding it was made from. A query that built the record
  // again would bring back the old phone number and spread 40 places instead of 12.
  Run("UPDATE ServiceDetails SET ServicePhoneNumber = '02 9999 0000' WHERE CareType = 4");
  Run("UPDATE Funding SET Places = 40 WHERE CareType = 4");
  const std::string before = Written();
  ASSERT_TRUE(Query(1, 4));
  EXPECT_EQ(Written(), before);
  EXPECT_EQ(Rows("SELECT ServicePhoneNumber FROM ServiceDetails WHERE CareType = 4"),
            "02 9999 0000");
  EXPECT_EQ(Rows("SELECT Sum(NumberOfPlaces) FROM ApprovalPlaces WHERE CareType = 4"), "12");
}

// A refusal by CCMS answers false like an unknown approval; of these cases only the timeout is a
// fault. When details are sent, a refusal is a fault as well.
TEST_F(ServiceDetailsOpsTest, AQueryCCMSCannotAnswerIsFalseOrAFaultAndWritesNothing) {
  struct Case {
    const char* name;
    TCCMSMode mode;
    int32_t locationID, careType;
    const char* fault;  // nullptr: answers False
  } const cases[] = {
      {"unknown approval", TCCMSMode::Answer, 9, 4, nullptr},
      {"the service's own approval", TCCMSMode::Answer, 1, 0, nullptr},
      {"no CCB approval id", TCCMSMode::Answer, 1, 3, nullptr},
      {"no CCMS login", TCCMSMode::Answer, 2, 4, nullptr},
      {"refused", TCCMSMode::Refuse, 1, 4, nullptr},
      {"timeout", TCCMSMode::Timeout, 1, 4, "CCMS did not answer in time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMode(c.mode);
    if (c.fault) {
      EXPECT_EQ(FaultOf([&] { Query(c.locationID, c.careType); }), c.fault);
    } else {
      EXPECT_FALSE(Query(c.locationID, c.careType));
    }
    // Nothing was stored before or during the loop, so the counts stay at zero after every case.
    EXPECT_EQ(Written(), "0/0/0/0/0");
  }
}

TEST_F(ServiceDetailsOpsTest, OnlyKeyUsersQueryAndSendDetails) {
  // Queried while still a key user, so that a record exists and the refusal to send can only come
  // from the user's rights.
  ASSERT_TRUE(Query(1, 4));
  // Takes effect for the session already logged on.
  Server().Users().SetKeyUser(kLiveUser, false);
  const char kRefused[] = "Only key users can make changes on the Service Details page.";
  EXPECT_EQ(FaultOf([&] { Query(1, 1); }), kRefused);
  EXPECT_EQ(FaultOf([&] { Gateway().UpdateServiceDetails(1, 4, Sent()); }), kRefused);
  // The counts are those of the first query. Listing the unsent profiles is still allowed, as it
  // changes nothing.
  EXPECT_EQ(Written(), "1/5/1/0/0");
  EXPECT_EQ(Gateway().UnsentOpProfileFundings(), "");
}

TEST_F(ServiceDetailsOpsTest, SendingDetailsStoresContactsAtOnceAndHoldsNamesForTheNextProfile) {
  // Profile 1 is current; 2 was rejected; 3 is sent for a date to come; 4
  // is sent for a date past (on its way to being current); 5 is not sent.
  const std::string profiles =
      "INSERT INTO OperationalProfiles (OperationalProfileID, LocationID, CareType, "
      "DateOfEffect, StatusID, IsCurrent) VALUES (1, 1, 4, 45000, 3, 1), (2, 1, 4, " +
      N(kToday + 9) + ", 4, 0), ";
  // The profile text starts an INSERT with profiles 1 and 2 and ends in a comma, so a case must
  // add at least one more row to it. An empty text inserts no profiles.
  struct Case {
    const char* name;
    std::string profiles;
    TServiceDetailsRec sent;
    const char* stored;   // name and addresses of ServiceDetails afterwards
    const char* pending;  // NewServiceDetails rows afterwards
    int32_t newsDay;      // the outbox's date of effect and text
    const char* news;
  };
  // Blank contact fields leave the stored values alone: the phone number from the query remains,
  // while the e-mail and web address are replaced.
  TServiceDetailsRec contactsOnly = Sent();
  contactsOnly.PhoneNumber = "";
  contactsOnly.FaxNumber = "";
  // Two changes, the name and the postal street. They come back as DetailID 1 and 8 when they have
  // to wait for a profile.
  TServiceDetailsRec renamed = Sent();
  renamed.ServiceName = "North Early Learning";
  renamed.PostalStreet = "PO Box 7";
  // Name and addresses as the query makes them. It is declared outside the table because the cases
  // keep pointers into its text.
  const std::string stored =
      "North||12 Banksia St|Sunnyside|NSW|2999||12 Banksia St|Sunnyside|NSW|2999";
  // With no profile to come, a new name is stored at once. Otherwise it waits: with profiles due
  // in 7 and 14 days it is held for the one in 7 days, 17 + 7 = 24 December. A current, rejected
  // or already past profile is passed over, which leaves the one of 31 December in the last case.
  const Case cases[] = {
      {"contact fields only", "", contactsOnly, stored.c_str(), "", kToday,
       "CCMS has recorded the service's new details."},
      {"renamed without a profile to come", "", renamed,
       "North Early Learning||12 Banksia St|Sunnyside|NSW|2999||PO Box 7|Sunnyside|NSW|2999", "",
       kToday, "CCMS has recorded the service's new details."},
      {"renamed with an unsent profile",
       profiles + "(3, 1, 4, " + N(kToday + 14) + ", 2, 0), (5, 1, 4, " + N(kToday + 7) + ", 1, 0)",
       renamed, stored.c_str(), "5|1|North Early Learning;5|8|PO Box 7", kToday + 7,
       "CCMS has recorded the service's new name and addresses, to take effect with "
       "the operational profile from 24/12/2025."},
      {"renamed with a profile sent for a later date",
       profiles + "(3, 1, 4, " + N(kToday + 14) + ", 2, 0), (4, 1, 4, " + N(kToday - 2) + ", 3, 0)",
       renamed, stored.c_str(), "3|1|North Early Learning;3|8|PO Box 7", kToday + 14,
       "CCMS has recorded the service's new name and addresses, to take effect with "
       "the operational profile from 31/12/2025."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the approval's details as well, so that the query below makes them again and no
    // earlier rename is left over.
    Run("DELETE FROM ServiceDetails; DELETE FROM OperationalProfiles; DELETE FROM "
        "NewServiceDetails; DELETE FROM CCMSOutbox");
    if (!c.profiles.empty()) {
      Run(c.profiles);
    }
    ASSERT_TRUE(Query(1, 4));
    Gateway().UpdateServiceDetails(1, 4, c.sent);
    // An empty phone number marks the contacts-only case, where phone and fax keep what the query
    // stored.
    EXPECT_EQ(Rows("SELECT ServicePhoneNumber, ServiceFaxNumber, ServiceEmail, ServiceWebAddress "
                   "FROM ServiceDetails WHERE CareType = 4"),
              c.sent.PhoneNumber.empty()
                  ? "02 5550 1234||mail@example.org|www.example.org"
                  : "02 1111 2222|02 1111 3333|mail@example.org|www.example.org");
    EXPECT_EQ(Rows(kNameAndAddress), c.stored);
    EXPECT_EQ(Rows("SELECT OperationalProfileID, DetailID, DetailValue FROM NewServiceDetails "
                   "ORDER BY OperationalProfileID, DetailID"),
              c.pending);
    // One announcement for each sending, with the approval id as its source. The query before it
    // announces nothing, so this is the only row.
    EXPECT_EQ(Rows("SELECT LocationID, CareType, SourceType, SourceId, MessageType, "
                   "DateOfEffect, MessageText FROM CCMSOutbox"),
              "1|4|1|4001|1|" + N(c.newsDay) + "|" + c.news);
  }
}

// A profile holds one pending value for each detail. The second name replaces the first, and
// fields that were sent unchanged add no rows.
TEST_F(ServiceDetailsOpsTest, ASecondChangeOfAPendingFieldReplacesItAndAnUnchangedOneIsKept) {
  Run("INSERT INTO OperationalProfiles (OperationalProfileID, LocationID, CareType, DateOfEffect, "
      "StatusID, IsCurrent) VALUES (5, 1, 4, " +
      N(kToday + 7) + ", 1, 0)");
  ASSERT_TRUE(Query(1, 4));
  TServiceDetailsRec sent = Sent();
  sent.ServiceName = "North One";
  Gateway().UpdateServiceDetails(1, 4, sent);
  sent.ServiceName = "North Two";
  Gateway().UpdateServiceDetails(1, 4, sent);
  EXPECT_EQ(Rows("SELECT DetailID, DetailValue FROM NewServiceDetails"), "1|North Two");
  // Sent back as it was stored: a change of its own, waiting like the other.
  sent.ServiceName = "North";
  // The name now equals the stored one, yet the pending row is not dropped: without it, "North
  // Two" would be lost but so would the wish to go back to "North".
  Gateway().UpdateServiceDetails(1, 4, sent);
  EXPECT_EQ(Rows("SELECT DetailID, DetailValue FROM NewServiceDetails"), "1|North");
  EXPECT_EQ(Rows("SELECT ServiceName FROM ServiceDetails WHERE CareType = 4"), "North");
}

TEST_F(ServiceDetailsOpsTest, SendingDetailsIsRefusedWithoutARecordAndWhenCCMSRefuses) {
  ASSERT_TRUE(Query(1, 4));
  const std::string before = Written();
  // After school care was never queried, so there is no record to change; sending does not make
  // one.
  EXPECT_EQ(FaultOf([&] { Gateway().UpdateServiceDetails(1, 1, Sent()); }),
            "CCMS holds no service details for site 1 and care type 1: query the service first.");
  // CCMS is asked before anything is written, so both a refusal and a timeout leave the record as
  // it was.
  SetMode(TCCMSMode::Refuse);
  EXPECT_EQ(FaultOf([&] { Gateway().UpdateServiceDetails(1, 4, Sent()); }),
            "CCMS refused the request");
  SetMode(TCCMSMode::Timeout);
  EXPECT_EQ(FaultOf([&] { Gateway().UpdateServiceDetails(1, 4, Sent()); }),
            "CCMS did not answer in time");
  EXPECT_EQ(Written(), before);
  // The counts cannot show an overwritten value, so the phone number is read too. Had the details
  // been stored, it would be 02 1111 2222.
  EXPECT_EQ(Rows("SELECT ServicePhoneNumber FROM ServiceDetails WHERE CareType = 4"),
            "02 5550 1234");
}

TEST_F(ServiceDetailsOpsTest, UnsentProfileFundingsNamesTheApprovalsWithProfilesNotSent) {
  EXPECT_EQ(Gateway().UnsentOpProfileFundings(), "");
  // Status 1 marks a profile as not sent; those with 2 and 3 are left out. Long day care at North
  // has two unsent profiles but is named once, and the names come out in order of site, not of
  // insertion.
  Run("INSERT INTO OperationalProfiles (LocationID, CareType, StatusID) VALUES (2, 4, 1), (1, 4, "
      "1), (1, 4, 1), (1, 1, 2), (1, 3, 3)");
  EXPECT_EQ(Gateway().UnsentOpProfileFundings(), "NTH - LDC, STH - LDC");
  // With a single site left, its abbreviation is no longer needed to tell approvals apart, and the
  // care type stands alone.
  Run("DELETE FROM Locations WHERE LocationID = 2; DELETE FROM OperationalProfiles WHERE "
      "LocationID = 2");
  EXPECT_EQ(Gateway().UnsentOpProfileFundings(), "LDC");
}

}  // namespace
}  // namespace qb::test
