#pragma once
// Texts the IS case pages show for numbers and codes.

#include <string>

namespace qb {

// Hours with as few decimals as show them (at least one): 7 gives "7.0",
// 7.25 gives "7.25".
std::string HoursText(double value);
// "Monday" for 1 to "Sunday" for 7; empty for any other number.
std::string DayName(int dayOfWeek);
// "Face-to-Face" (1), "Non Face-to-Face" (2), "Other" (3); else empty.
std::string ServiceProvisionText(int serviceProvisionID);

}  // namespace qb
