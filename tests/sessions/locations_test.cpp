#include "sessions/locations.h"

#include <gtest/gtest.h>

#include "support/live_server_fixture.h"

namespace qb {
namespace {

std::unique_ptr<TLocationRec> Site(int32_t id, const char* abbrev, uint8_t type) {
  auto rec = std::make_unique<TLocationRec>();
  rec->LocationID = id;
  SetLocationAbbrev(*rec, abbrev);
  rec->SiteType = type;
  return rec;
}

TEST(LocationsTest, CareTypeCodesAndNames) {
  const struct {
    int careType;
    const char* code;
    const char* name;
  } cases[] = {{0, "REG", "Registered Care"}, {1, "ASC", "After School Care"},
               {3, "VAC", "Vacation Care"},   {5, "OCC", "Occasional Care"},
               {9, "UNK", "Unknown"},         {-1, "UNK", "Unknown"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(TLocations::CareTypeCode(c.careType), c.code) << c.careType;
    EXPECT_STREQ(TLocations::CareTypeName(c.careType), c.name) << c.careType;
  }
}

TEST(LocationsTest, LabelsCountsAndLimit) {
  TLocations locations;
  locations.Add(Site(7, "NTH", 1));
  EXPECT_EQ(locations.CareTypeLabel(99, 4), "LDC");
  locations.Add(Site(8, "STH", 3));
  locations.Add(Site(9, "DAY", 2));
  EXPECT_EQ(locations.CareTypeLabel(8, 3), "STH - VAC");
  EXPECT_EQ(locations.CountLocations(), 3);
  EXPECT_EQ(locations.CountLocations(0b1010), 2);
  EXPECT_EQ(locations.IndexOfID(9), 2);
  EXPECT_EQ(locations.IndexOfID(10), -1);
  EXPECT_EQ(locations.FindByID(10), nullptr);
  EXPECT_EQ(locations.CareGroups(0), 0);
  EXPECT_EQ(locations.CareTypeCount(7), 0);
  for (int id = 10; id < 19; ++id) {
    locations.Add(Site(id, "X", 1));
  }
  try {
    locations.Add(Site(30, "Y", 1));
    FAIL() << "a thirteenth site was accepted";
  } catch (const ELocationsError& e) {
    EXPECT_STREQ(e.what(), "Maximum Locations (12) exceeded");
  }
  EXPECT_EQ(locations.IndexOfID(30), -1);
}

TEST(LocationsTest, TextFieldsAreCutToTheirWidths) {
  TLocationRec rec;
  SetLocationName(rec, "A site name much longer than twenty-five");
  SetLocationAbbrev(rec, "ABCDEFGHIJ");
  SetLocationPostCode(rec, "123456");
  SetLocationCRN(rec, "123456789ABCDEF");
  EXPECT_EQ(LocationName(rec), "A site name much longer t");
  EXPECT_EQ(LocationAbbrev(rec), "ABCDEFG");
  EXPECT_EQ(LocationPostCode(rec), "1234");
  EXPECT_EQ(rec.PostCode[0], 4);
  EXPECT_EQ(LocationCRN(rec), "123456789A");
  SetLocationName(rec, "Café");
  EXPECT_EQ(static_cast<unsigned char>(rec.Location[3]), 0xE9);
  EXPECT_EQ(LocationName(rec), "Café");
}

class LocationsLoadTest : public test::LiveServerTest {};

TEST_F(LocationsLoadTest, LoadsSitesAndTheirFundedCareTypes) {
  LogOn();
  ExecuteSQL("DELETE FROM Funding;");
  ExecuteSQL("DELETE FROM Locations;");
  ExecuteSQL(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode, RegCarerCRN) "
      "VALUES (3, 'North', 'NTH', 1, '2999', Null), (5, 'Home', Null, 3, Null, '123456789K');");
  ExecuteSQL(
      "INSERT INTO Funding (LocationID, CareType) VALUES (3, 1), (3, 3), (3, 9), (42, 2), (5, 0);");
  auto locations = LoadLocations(Gateway());
  ASSERT_EQ(locations->CountLocations(), 2);
  const TLocationRec* north = locations->FindByID(3);
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(LocationName(*north), "North");
  EXPECT_EQ(LocationAbbrev(*north), "NTH");
  EXPECT_EQ(LocationPostCode(*north), "2999");
  EXPECT_EQ(LocationCRN(*north), "");
  EXPECT_EQ(north->SiteType, 1);
  EXPECT_EQ(locations->CareTypeCount(3), 2);
  EXPECT_EQ(north->CareTypes[1], 1);
  EXPECT_EQ(north->CareTypes[3], 1);
  EXPECT_EQ(locations->CareGroups(locations->IndexOfID(3)), 1);
  const TLocationRec* home = locations->FindByID(5);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(LocationAbbrev(*home), "");
  EXPECT_EQ(LocationCRN(*home), "123456789K");
  EXPECT_EQ(locations->CareGroups(locations->IndexOfID(5)), 4);
}

TEST_F(LocationsLoadTest, AThirteenthSiteFailsTheLoad) {
  LogOn();
  ExecuteSQL("DELETE FROM Locations;");
  for (int id = 1; id <= 13; ++id) {
    ExecuteSQL("INSERT INTO Locations (LocationID, Location, SiteType) VALUES (" +
               std::to_string(id) + ", 'S', 1);");
  }
  EXPECT_THROW(LoadLocations(Gateway()), ELocationsError);
}

}  // namespace
}  // namespace qb
