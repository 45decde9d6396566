#pragma once
// The sites at which a child may be booked (ChildLocations), their load and
// the statements of the Locations sheet's commands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sorted_object_list.h"
#include "families/child_group_thread.h"

namespace qb {

extern const char* const kSqlChildLocations;

struct TChildLocation {
  int32_t LocationID = 0;
  std::string SiteAbbrev;  // at most 4 characters; empty when Null
  std::string Location;    // at most 50 characters; "(location name blank)" when Null
};

// In the server's order.
class TChildLocationsList : public TSortedObjectList<TChildLocation> {};

class TChildLocationsThread : public TChildGroupLoad<TChildLocationsList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

// The text shown for a site without a name.
std::string BlankLocationName();

struct TSiteChoice {
  int32_t LocationID = 0;
  std::string Name;
};

// The service's sites the child is not linked to, in the server's order.
std::vector<TSiteChoice> OtherSitesForChild(TVyDataModule& gateway, int32_t childID);
void AddChildLocation(TVyDataModule& gateway, int32_t childID, int32_t locationID);
// Whether the child has any booking, past or future, in a session type of
// the site.
bool BookedAtLocation(TVyDataModule& gateway, int32_t childID, int32_t locationID);
void DeleteChildLocation(TVyDataModule& gateway, int32_t childID, int32_t locationID);
// The child's first name, empty when Null or no such child.
std::string ChildFirstName(TVyDataModule& gateway, int32_t childID);

}  // namespace qb
