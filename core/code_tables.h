#pragma once
// The code tables the system shares: the texts by which the server stores
// attendance kinds, care types, payment methods and booking types, and the
// small display texts of flags. Callers index them with the integer codes
// held in the server's records; a code outside a table gives "".

#include <string>
#include <string_view>

namespace qb {

std::string_view YesNoText(bool value);   // "No", "Yes"
std::string_view ActiveText(bool value);  // "Inactive", "Active"

// 1 "PRES", 2 "ABST", 3 "LCAN", 4 "CANC", 5 "ADDT", 6 "CESS"
std::string_view AttendanceCodeText(int code);
// 1 "ASC", 2 "BSC", 3 "VAC", 4 "LDC", 5 "OCC"
std::string_view CareTypeCodeText(int code);
// 0 "Incomplete", 1 "Formal", 2 "Informal", 3 "AMEP/Other", 4 "Service Level"
std::string_view EnrolmentTypeText(int code);
// 1 "CASH", 2 "CHEQ", 3 "CARD", 4 "EFTP", 5 "BPAY", 6 "DDBT", 7 "DCRD", 8 "BANK"
std::string_view PaymentMethodText(int code);
// 1 "Permnt", 2 "Casual", 3 "MakeUp"
std::string_view BookingTypeText(int code);

// a + ", " + b, for SQL field lists.
std::string CommaJoin(std::string_view a, std::string_view b);

}  // namespace qb
