// The demo service's staff as the Personnel page and the CCMS tasks list
// meet them.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/demo_data.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/service_store.h"

namespace qb {
namespace {

TEST(DemoStaff, StaffServicesAndUpdatesAsCCMSLeftThem) {
  QTemporaryDir dir;
  ServiceStore store(dir.path().toStdString());
  DemoSummary summary;
  FillDemoService(store, "STAFF", "S", YearOfDayNo(ServerDayNo()), 42, 30, summary);
  auto db = store.Open("STAFF");
  const int64_t today = ServerDayNo();
  auto text = [&](const std::string& sql) {
    SqliteStatement statement = db->Db().Prepare(sql);
    return statement.Step() && !statement.IsNull(0) ? statement.Text(0) : std::string("null");
  };

  // Eight staff with what the page requires; one left, one on no service,
  // one with only an other qualification.
  EXPECT_EQ(text("SELECT Count(*) FROM Personnel WHERE Title <> '' AND FirstName <> '' AND "
                 "LastName <> '' AND StartDate > 0 AND Relationship <> '' AND DOB > 0 AND "
                 "PhoneNumber <> '' AND EmailAddress LIKE '%@%' AND (Qualification1 <> '' OR "
                 "QualificationOther <> '')"),
            "8");
  EXPECT_EQ(text("SELECT group_concat(FirstName) FROM Personnel WHERE EndDate > 0 AND EndDate < " +
                 std::to_string(today)),
            "Rachel");
  EXPECT_EQ(text("SELECT group_concat(FirstName) FROM Personnel WHERE PersonID NOT IN (SELECT "
                 "PersonID FROM ServicePersonnel)"),
            "James");
  EXPECT_EQ(text("SELECT group_concat(FirstName) FROM Personnel WHERE Qualification1 IS NULL"),
            "Hannah");

  // Every update up to today sent; the two of tomorrow waiting.
  EXPECT_EQ(
      text("SELECT Count(*) FROM PersonnelUpdates WHERE (PersonnelRowId IS NULL) <> (DoE > " +
           std::to_string(today) + ") OR (PersonnelRowId IS NOT NULL AND Status <> 'Accepted')"),
      "0");
  EXPECT_EQ(text("SELECT group_concat(PersonID || ':' || (DoE - " + std::to_string(today) +
                 ")) FROM PersonnelUpdates WHERE PersonnelRowId IS NULL"),
            "4:1,7:1");
  EXPECT_EQ(text("SELECT Count(DISTINCT PersonnelRowId) = Count(*) FROM PersonnelUpdates WHERE "
                 "PersonnelRowId IS NOT NULL"),
            "1");
  // Each service known to CCMS, with the SPID of its person.
  EXPECT_EQ(text("SELECT Count(*) FROM ServicePersonnel AS S INNER JOIN Personnel AS P ON "
                 "P.PersonID = S.PersonID WHERE S.CCMSPersonnelId IS NULL OR S.CCMSHasSPID = 0 OR "
                 "P.SPPersonnelId IS NULL OR S.LastUpdatedBy <> 'demo' OR S.LastUpdatedOn = 0"),
            "0");

  // Per approval: two authorised persons and a current contact; one
  // current update per person and service.
  EXPECT_EQ(text("SELECT group_concat(N) FROM (SELECT Count(*) AS N FROM ServicePersonnel WHERE "
                 "AuthorisationStatus = 'Authorised' GROUP BY LocationID, CareType ORDER BY "
                 "LocationID, CareType)"),
            "2,2,2,2");
  EXPECT_EQ(text("SELECT Count(DISTINCT LocationID * 256 + CareType) FROM PersonnelUpdates "
                 "WHERE IsCurrent = 1 AND IsContact = 1"),
            "4");
  EXPECT_EQ(text("SELECT Count(*) FROM ServicePersonnel AS S WHERE (SELECT Count(*) FROM "
                 "PersonnelUpdates AS U WHERE U.LocationID = S.LocationID AND U.CareType = "
                 "S.CareType AND U.PersonID = S.PersonID AND U.IsCurrent = 1) <> 1"),
            "0");

  // Every current approval is vouched for by one of its authorised staff.
  EXPECT_EQ(text("SELECT Count(*) FROM Funding AS F WHERE CareType <> 0 AND IFNULL(EndDate, 0) = "
                 "0 AND NOT EXISTS (SELECT 1 FROM ServicePersonnel AS S WHERE S.PersonID = "
                 "F.DefaultAuthPersonID AND S.LocationID = F.LocationID AND S.CareType = "
                 "F.CareType AND S.AuthorisationStatus = 'Authorised')"),
            "0");

  EXPECT_EQ(text("SELECT PersonID || ' ' || ReturnError FROM UpdatePersonnelErrors"),
            "5 CCMS takes no change dated before today");
}

}  // namespace
}  // namespace qb
