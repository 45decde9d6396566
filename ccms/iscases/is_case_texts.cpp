/*
 * Turns hours and numeric codes into display texts, using fixed tables for the codes.
 */
#include "ccms/iscases/is_case_texts.h"

#include "platform/rtl/float_text.h"
#include "server/lookup_lists.h"

namespace qb {

namespace {

constexpr int kHoursPrecision = 5;

const char* const kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
const char* const kServiceProvisions[] = {"Face-to-Face", "Non Face-to-Face", "Other"};

}  // namespace

std::string HoursText(double value) {
  return FloatToStrF(value, TFloatFormat::ffFixed, kHoursPrecision,
                     DecimalsNeeded(1, static_cast<float>(value)));
}

std::string DayName(int dayOfWeek) {
  // Codes start at 1 and the table at 0: 1 reads the first entry and 7 the last, while 0 or 8
  // gives an empty text instead of reading outside the table.
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? kDayNames[dayOfWeek - 1] : "";
}

std::string ServiceProvisionText(int serviceProvisionID) {
  return serviceProvisionID >= 1 && serviceProvisionID <= 3
             ? kServiceProvisions[serviceProvisionID - 1]
             : "";
}

}  // namespace qb
