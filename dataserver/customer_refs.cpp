/*
 * Builds a reference by adding the place to the start number, then restoring the leading zeros
 * lost in the conversion.
 */
#include "dataserver/customer_refs.h"

#include "dataserver/sqlite_db.h"

namespace qb {

std::string CustomerRefText(const std::string& prefix, const std::string& start, int64_t place) {
  // Start "0099" and place 1 give 100, padded to "0100"; start "99" gives "100".
  std::string number = std::to_string(std::stoll(start) + place);
  if (number.size() < start.size()) {
    number.insert(0, start.size() - number.size(), '0');
  }
  return prefix + number;
}

void CheckCustomerRefStart(const std::string& start) {
  if (start.empty() || start.find_first_not_of("0123456789") != std::string::npos) {
    throw EDataServerError("Set a BPAY start number of digits before making customer references");
  }
}

}  // namespace qb
