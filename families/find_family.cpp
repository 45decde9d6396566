/*
 * Turns a search choice into an SQL condition and lists the families that meet it. CheckFindCRN
 * tidies a typed CRN, FindFamilyCondition builds the condition from the checked text, and
 * FindFamilyMatches puts that condition into the WHERE clause of kSqlFindFamilies and reads the
 * rows.
 */
#include "families/find_family.h"

#include "core/sql_text.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlFindFamilies =
    "SELECT Parents.ParentID, Parents.FamilyName, Parents.AccountName\r\nFROM "
    "Parents\r\nWHERE (%s);";

namespace {

const char* ParentColumn(int field) {
  switch (field) {
    case ffFirstName:
      return "FirstName";
    case ffCRN:
      return "CustomerCRN";
    case ffDateOfBirth:
      return "DateOfBirth";
    default:
      return "LastName";
  }
}

const char* ChildColumn(int field) {
  switch (field) {
    case ffFirstName:
      return "FirstName";
    case ffCRN:
      return "ChildCRN";
    case ffDateOfBirth:
      return "Birthdate";
    default:
      return "LastName";
  }
}

}  // namespace

bool CheckFindCRN(std::string& text) {
  std::string kept;
  int digits = 0;
  bool letter = false;
  // Characters that do not fit the next place are skipped, not refused, so "123 456 789-A" becomes
  // "123456789A". A letter before the ninth digit is dropped too. On failure the caller's text
  // stays as it was, since only kept has changed.
  for (char c : text) {
    if (digits < 9 && c >= '0' && c <= '9') {
      kept += c;
      ++digits;
    } else if (digits == 9 && !letter && c >= 'A' && c <= 'Z') {
      kept += c;
      letter = true;
    }
  }
  if (kept.size() != 10 || !letter) {
    return false;
  }
  text = kept;
  return true;
}

std::string FindFamilyCondition(int search, int field, const std::string& value) {
  // A customer ID has one column, so field plays no part here.
  if (search == fsCustomerID) {
    return Format("(Parents.%s)=%s", "BPAYCustRef", QuotedStr(value));
  }
  // A date of birth is the parsed day number, written unquoted.
  const std::string literal = field == ffDateOfBirth ? value : QuotedStr(value);
  // The subquery only supplies ParentIDs to test with IN, so a family with two matching children
  // is still found once.
  if (search == fsChildren) {
    return Format(
        "(Parents.ParentID) IN (SELECT DISTINCT Child.ParentID FROM Child WHERE ((Child.%s)=%s))",
        ChildColumn(field), literal);
  }
  return Format("(Parents.%s)=%s", ParentColumn(field), literal);
}

std::vector<TFamilyMatch> FindFamilyMatches(TVyDataModule& gateway, const std::string& condition) {
  std::vector<TFamilyMatch> matches;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlFindFamilies, condition));
  if (rs->RecordCount() == 0) {
    return matches;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const std::string family = f[1].IsNull() ? std::string() : f[1].AsString();
    const std::string account = f[2].IsNull() ? "<account name blank>" : f[2].AsString();
    matches.push_back({Format("%s: %s", family, account), f[0].AsInteger()});
  }
  return matches;
}

}  // namespace qb
