/*
 * Shares a single constant contract, constructed when first asked for.
 */
#include "server/contracts/booking_services.h"

namespace qb::contracts {

const IBookingServices& IBookingServices::Get() {
  static const IBookingServices contract;
  return contract;
}

}  // namespace qb::contracts
