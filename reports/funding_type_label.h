#pragma once
// The name a report gives a funding (a site's care type): the care type's
// full name, after the site's abbreviation and " - " unless the service has
// exactly one site.

#include <cstdint>
#include <string>

namespace qb {

class TLocations;

std::string FundingTypeLabel(const TLocations& locations, int32_t locationID, int32_t careType);

}  // namespace qb
