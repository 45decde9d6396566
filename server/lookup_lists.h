#pragma once
// Lookup lists: small stateless loaders that turn a server lookup table into
// a list for a combo box, a list box or a later lookup, and the text and
// number helpers that go with them. Each loader sends one SELECT through the
// gateway and reads the columns by position; the caller owns the result.
// Server and conversion failures pass to the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "platform/rtl/exception.h"

namespace qb {

class EDivByZero : public Exception {
 public:
  EDivByZero() : Exception("Division by zero") {}
};

class EIntOverflow : public Exception {
 public:
  EIntOverflow() : Exception("Integer overflow") {}
};

class TVyDataModule;

// Names with integer ids in the order the server returned them; duplicates
// allowed. Widgets show it through Count/Name/ID.
class TIDNameList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  int Add(std::string name, int32_t id);
  // Index errors raise EListError.
  const std::string& Name(int index) const;
  int32_t ID(int index) const;
  void SetName(int index, std::string name);
  // Index of the first item with that id, -1 when none has it.
  int IndexOfID(int32_t id) const;

 private:
  struct TItem {
    std::string Name;
    int32_t ID;
  };
  void CheckIndex(int index) const;

  std::vector<TItem> items_;
};

// Two-column SELECT: column 0 the id, column 1 the name.
std::unique_ptr<TIDNameList> LoadIDNameList(TVyDataModule& dm, const std::string& sql);

std::unique_ptr<TIDNameList> LoadCCMSMessageTypes(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadCCMSMessageSources(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadPaymentTypes(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadAttendanceStatuses(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadAdvanceStatuses(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadParentChildStatuses(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadEnrolmentStatuses(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadCCBTypes(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadAdditionalAbsenceReasons(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadServiceExemptions(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadISCases(TVyDataModule& dm);
// IS cases funded for the site and care type that span the day and cover
// any of the children. Callers pass a non-empty list.
std::unique_ptr<TIDNameList> LoadISCasesForChildren(TVyDataModule& dm, int32_t locationID,
                                                    int32_t careType, int32_t date,
                                                    const TIntegerList& childIDs);
std::unique_ptr<TIDNameList> LoadCCRMethods(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadISPaymentTypes(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadISCaseClaimStatuses(TVyDataModule& dm);
std::unique_ptr<TIDNameList> LoadCPOFRStatuses(TVyDataModule& dm);

// Site abbreviations by LocationID; a site without one is "N/A".
std::unique_ptr<TIDNameList> LoadLocationAbbrevs(TVyDataModule& dm);
// "Last, First" by ChildID (a name never given reads as empty); children
// flagged DuplicateName get their parent's first name in parentheses. An
// empty list asks nothing.
std::unique_ptr<TIDNameList> LoadChildNames(TVyDataModule& dm, const TIntegerList& childIDs);
// The family's children's first names (at most 50 characters, "<blank>"
// for none) with ChildID as Data.
std::unique_ptr<TShortStringList> LoadParentChildren(TVyDataModule& dm, int32_t parentID);
// "First Last" of the authorised persons (at most 100 characters) with
// PersonID as Data.
std::unique_ptr<TShortStringList> LoadAuthorisedPersonNames(TVyDataModule& dm);
// "First Last" (each at most 50, the whole at most 100 characters) with
// PersonID as Data. Callers pass a non-empty list.
std::unique_ptr<TShortStringList> LoadPersonnelNames(TVyDataModule& dm,
                                                     const TIntegerList& personIDs);

// The default when id is 0, else the first name with that id or "".
std::string LookupNameByID(const TIDNameList& list, int32_t id, const std::string& defaultName);
// The first name with that id, or "<unspecified>".
std::string LookupNameOrUnspecified(const TIDNameList& list, int32_t id);

// Splits combined keys (LocationID * 256 + CareType and the like). Raises
// EDivByZero for a divisor of 0 and EIntOverflow when the quotient does
// not fit 16 bits.
void DivMod(uint32_t dividend, uint16_t divisor, uint16_t& result, uint16_t& remainder);

// Decimals needed to show the value: defaultDecimals for a whole number,
// else 1, 2 or at most 3 (negative values alike).
int DecimalsNeeded(int defaultDecimals, float value);

// The first line of a text for a one-line list column: the first 50
// characters, trimmed of blanks, tabs, CR and LF, cut before the first CR.
std::string FirstLineMax50(std::string_view text);

}  // namespace qb
