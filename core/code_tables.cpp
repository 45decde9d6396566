/*
 * Turns integer codes into the fixed texts of their tables. The lookups go through Pick, which is
 * told the code of the table's first entry, so a text's position is its code: inserting or
 * reordering entries changes the meaning of codes already stored. The views returned point to
 * string literals and stay valid for the whole run.
 */
#include "core/code_tables.h"

#include <array>

namespace qb {

namespace {

// Attendance code 3 with first 1 gives index 2, "LCAN"; code 0 gives index -1 and so an empty
// view.
template <size_t N>
std::string_view Pick(const std::array<std::string_view, N>& table, int first, int code) {
  const int index = code - first;
  if (index < 0 || index >= static_cast<int>(N)) {
    return {};
  }
  return table[static_cast<size_t>(index)];
}

constexpr std::array<std::string_view, 6> kAttendanceCodes = {"PRES", "ABST", "LCAN",
                                                              "CANC", "ADDT", "CESS"};
constexpr std::array<std::string_view, 5> kCareTypeCodes = {"ASC", "BSC", "VAC", "LDC", "OCC"};
constexpr std::array<std::string_view, 5> kEnrolmentTypes = {"Incomplete", "Formal", "Informal",
                                                             "AMEP/Other", "Service Level"};
constexpr std::array<std::string_view, 8> kPaymentMethods = {"CASH", "CHEQ", "CARD", "EFTP",
                                                             "BPAY", "DDBT", "DCRD", "BANK"};
constexpr std::array<std::string_view, 3> kBookingTypes = {"Permnt", "Casual", "MakeUp"};

}  // namespace

std::string_view YesNoText(bool value) {
  return value ? "Yes" : "No";
}

std::string_view ActiveText(bool value) {
  return value ? "Active" : "Inactive";
}

std::string_view AttendanceCodeText(int code) {
  return Pick(kAttendanceCodes, 1, code);
}

std::string_view CareTypeCodeText(int code) {
  return Pick(kCareTypeCodes, 1, code);
}

std::string_view EnrolmentTypeText(int code) {
  return Pick(kEnrolmentTypes, 0, code);
}

std::string_view PaymentMethodText(int code) {
  return Pick(kPaymentMethods, 1, code);
}

std::string_view BookingTypeText(int code) {
  return Pick(kBookingTypes, 1, code);
}

// The separator is added even when a or b is empty.
std::string CommaJoin(std::string_view a, std::string_view b) {
  std::string text(a);
  text += ", ";
  text += b;
  return text;
}

}  // namespace qb
