#pragma once
// BPAY customer references: the service's prefix, then a number counted from
// its start number and written at least as wide as the start number.

#include <cstdint>
#include <string>

namespace qb {

// The reference of the family at place n (0-based) in ParentID order.
std::string CustomerRefText(const std::string& prefix, const std::string& start, int64_t place);

// The start number must be digits; EDataServerError otherwise.
void CheckCustomerRefStart(const std::string& start);

}  // namespace qb
