#pragma once
// How the customer page reads and writes some family fields as text.

#include <optional>
#include <string>

namespace qb {

// What the Customer tab reads of the family: its row, its category history
// (newest first) and, by a typed operation, its relationship text.
inline constexpr const char* kSqlFamilyDetails =
    "SELECT FirstName, MiddleName, LastName, CustomerCRN, DateOfBirth, Gender, AMEP_Other, "
    "MPlaceOfWork, MBusAddress1, MBusAddress2, MBusPhone, NoReminders, UseDirectDebit, "
    "BankAccountTitle, BSB, BankAccount, UseCreditCard, CreditCardNbr, CreditCardExpiry, "
    "InvoiceInterval, NameOnCreditCard, MaxDirectDebit, RequestJFA, ServiceSCCB\r\nFROM "
    "Parents\r\nWHERE (((Parents.ParentID)=%d));";
inline constexpr const char* kSqlParentCatHistory =
    "SELECT StartDate, CatID FROM ParentCatHistory\r\nWHERE ((ParentCatHistory.ParentID)=%d) "
    "ORDER BY StartDate DESC;";

// The card number as the Customer tab shows it: in full when showFull;
// otherwise twelve "X" and the last four of a 16-character number, or for
// another length twelve "X", the characters from the 13th on (at most four)
// and a blank.
std::string CardNumberDisplayText(const std::string& number, bool showFull);

// A percentage in general format with at most 5 significant digits and "%".
std::string StartingPctText(double percent);

// A typed starting percentage: trimmed, one trailing "%" dropped, empty as
// 0; none when the rest is no number.
std::optional<double> ReadStartingPct(std::string text);

}  // namespace qb
