/*
 * Reads and edits the links between children and sites held in ChildLocations. The thread loads a
 * child's linked sites for display, while the free functions run their statements directly on the
 * gateway they are given. OtherSitesForChild offers the sites that AddChildLocation can still
 * link, and BookedAtLocation tells whether bookings exist for a link that DeleteChildLocation
 * would remove. Neither of the two writing functions makes these checks itself.
 */
#include "families/child_locations.h"

#include <algorithm>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlChildLocations =
    "SELECT Locations.LocationID, Locations.Location, Locations.SiteAbbrev\r\nFROM Locations "
    "INNER JOIN ChildLocations ON Locations.LocationID = ChildLocations.LocationID\r\nWHERE "
    "(((ChildLocations.ChildID)=%d));";

namespace {

// "(location name blank)"
constexpr int kStrLocationNameBlank = 70361;

const char* const kSqlChildSites =
    "SELECT ChildLocations.LocationID FROM ChildLocations\r\nWHERE ((ChildLocations.ChildID)=%d);";
const char* const kSqlAllSites =
    "SELECT Locations.LocationID, Locations.Location\r\nFROM Locations;";
const char* const kSqlAddLocation =
    "INSERT INTO ChildLocations (ChildID, LocationID) VALUES (%d, %d);";
// Exists yields a single flag, and no column of [User Details] is used; the table only gives the
// outer SELECT a row to return.
const char* const kSqlBookedAtLocation =
    " SELECT Exists (SELECT * FROM SessionTypes INNER JOIN Bookings ON SessionTypes.SessTypeID = "
    "Bookings.SessTypeID WHERE (((SessionTypes.LocationID)=%d) AND ((Bookings.ChildID)=%d))) AS "
    "BookedAtLocn\r\nFROM [User Details];";
const char* const kSqlDeleteLocation =
    "DELETE FROM ChildLocations\r\nWHERE (((ChildLocations.ChildID)=%d) AND "
    "((ChildLocations.LocationID)=%d));";
const char* const kSqlChildNames =
    "SELECT FirstName, LastName FROM Child\r\nWHERE ((Child.ChildID)=%d);";

}  // namespace

std::string BlankLocationName() {
  return LoadStr(kStrLocationNameBlank);
}

void TChildLocationsThread::Load() {
  result_ = std::make_unique<TChildLocationsList>();
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlChildLocations, ID));
  // Leaves an empty list rather than a null result, so a child without sites differs from a failed
  // load, whose result is dropped.
  if (rs->RecordCount() == 0) {
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto site = std::make_unique<TChildLocation>();
    site->LocationID = f["LocationID"].AsInteger();
    site->SiteAbbrev =
        f["SiteAbbrev"].IsNull() ? std::string() : CutToChars(f["SiteAbbrev"].AsString(), 4);
    // The substitute text is used for a Null name only, and it is not cut to 50 characters as a
    // stored name is.
    site->Location =
        f["Location"].IsNull() ? BlankLocationName() : CutToChars(f["Location"].AsString(), 50);
    result_->Add(std::move(site));
  }
}

std::vector<TSiteChoice> OtherSitesForChild(TVyDataModule& gateway, int32_t childID) {
  std::vector<int32_t> linked;
  {
    // The inner block destroys this recordset before the query for all sites is made; only the ids
    // are carried over.
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlChildSites, childID));
    if (rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        linked.push_back(rs->Fields()["LocationID"].AsInteger());
      }
    }
  }
  std::vector<TSiteChoice> sites;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kSqlAllSites);
  if (rs->RecordCount() == 0) {
    return sites;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const int32_t id = f["LocationID"].AsInteger();
    // Keeps the sites the child is not linked to: with links to 2 and 5 and sites 1, 2 and 5, only
    // 1 is offered.
    if (std::find(linked.begin(), linked.end(), id) == linked.end()) {
      sites.push_back(
          {id, f["Location"].IsNull() ? BlankLocationName() : f["Location"].AsString()});
    }
  }
  return sites;
}

void AddChildLocation(TVyDataModule& gateway, int32_t childID, int32_t locationID) {
  gateway.ExecuteSQL(Format(kSqlAddLocation, childID, locationID));
}

bool BookedAtLocation(TVyDataModule& gateway, int32_t childID, int32_t locationID) {
  // The location comes first here, unlike in the other statements. Both are %d, so swapped
  // arguments would compile and test the wrong pair.
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(kSqlBookedAtLocation, locationID, childID));
  rs->MoveFirst();
  return rs->Fields()["BookedAtLocn"].AsBoolean();
}

// Removes the link whether or not bookings exist at the site, and leaves the bookings themselves
// alone.
void DeleteChildLocation(TVyDataModule& gateway, int32_t childID, int32_t locationID) {
  gateway.ExecuteSQL(Format(kSqlDeleteLocation, childID, locationID));
}

std::string ChildFirstName(TVyDataModule& gateway, int32_t childID) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlChildNames, childID));
  // An unknown child and a Null first name both give empty text, so the result doesn't show
  // whether the child exists.
  if (rs->RecordCount() == 0) {
    return {};
  }
  rs->MoveFirst();
  Field& first = rs->Fields()["FirstName"];
  return first.IsNull() ? std::string() : first.AsString();
}

}  // namespace qb
