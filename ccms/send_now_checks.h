#pragma once
// What Send Now checks before it sends anything: that each current funding
// approval set up for CCMS has a default authorised person and service
// details read from CCMS of the right service type, that the carer timings
// of every IS case week with bookings up to the cut-off week are
// confirmed, and (a notice only) that each approval's places agree with
// its session types' maximum attendees. Each check answers the box to show
// when it does not pass.

#include <cstdint>
#include <optional>
#include <string>

namespace qb {

class TIntegerList;
class TLocations;
class TVyDataModule;

struct TSendCheckBox {
  std::string Caption;
  std::string Text;
  unsigned Flags = 0;
};

// The current approvals set up for CCMS go into the key list (LocationID *
// 256 + CareType); a box when any of them has no default authorised person.
std::optional<TSendCheckBox> CheckAuthorisedPersons(TVyDataModule& gateway, TIntegerList& keys);

// Each service details row must carry its care type's service type (case
// ignored; rows of care types outside 1 to 5 are skipped) and takes its
// approval off the key list; a box for the first mismatch, or else for the
// first approval left without service details.
std::optional<TSendCheckBox> CheckServiceDetails(TVyDataModule& gateway,
                                                 const TLocations& locations, TIntegerList& keys);

// A box naming the first IS case week up to the cut-off week whose carer
// timings are not confirmed although the case's children were booked in it.
// A case without an end date runs to the cut-off week.
std::optional<TSendCheckBox> CheckISCaseCarerTimings(TVyDataModule& gateway, int32_t cutOffWeekEnd);

// An information box about the first approval whose places disagree with
// its session types' maximum attendees; the send goes on after it.
std::optional<TSendCheckBox> CheckFundingPlaces(TVyDataModule& gateway,
                                                const TLocations& locations);

}  // namespace qb
