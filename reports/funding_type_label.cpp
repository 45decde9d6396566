/*
 * Puts the site abbreviation before the care type name unless exactly one location is counted;
 * zero locations still take the prefix.
 */
#include "reports/funding_type_label.h"

#include "sessions/locations.h"

namespace qb {

std::string FundingTypeLabel(const TLocations& locations, int32_t locationID, int32_t careType) {
  const std::string name = TLocations::CareTypeName(careType);
  if (locations.CountLocations() == 1) {
    return name;
  }
  return locations.SiteAbbrev(locationID) + " - " + name;
}

}  // namespace qb
