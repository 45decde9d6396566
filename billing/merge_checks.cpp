/*
 * Decides whether two family accounts, and then two child records within them, may be merged, and
 * supplies the lists to choose them from. Each check returns a refusal with its text, title and
 * icon, or nothing when the merge may go on. The checks run in a fixed order and stop at the first
 * refusal, so one problem is reported at a time. Missing data does not block a merge: a CRN or
 * date of birth counts against it only when both sides have one and they differ. Nothing here
 * changes the database.
 */
#include "billing/merge_checks.h"

#include <memory>

#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// CRNs are compared on at most this many characters.
constexpr int kCRNChars = 10;
constexpr int kChildTextChars = 36;

const char* const kFamiliesSql = "SELECT ParentID, FamilyName, AccountName\r\nFROM Parents;";
// This query and the next both give the CRN first and the date of birth second, because
// ReadIdentity reads them by position.
const char* const kParentSql = "SELECT CustomerCRN, DateOfBirth FROM Parents WHERE ParentID = %d;";
const char* const kChildSql = "SELECT ChildCRN, Birthdate FROM Child WHERE ChildID = %d;";
const char* const kChildrenSql =
    "SELECT ChildID, FirstName, LastName FROM Child WHERE ((Child.ParentID)=%d);";
// Pairs the first child's enrolments with the second's at the same location and care type. Two
// periods overlap when each starts no later than the other ends, both days included: days 1 to 10
// and 10 to 20 overlap, 1 to 9 and 10 to 20 do not. The grouping gives one row for an enrolment
// that meets several of the other child's.
const char* const kOverlapSql =
    "SELECT Enrolments.LocationID, Enrolments.CareType, Enrolments.StartDate, "
    "Enrolments.EndDate\r\nFROM Enrolments, Enrolments AS E_1\r\nWHERE (((Enrolments.ChildID)=%d) "
    "AND ((Enrolments.Status) Between 1 And 4) AND ((E_1.ChildID)=%d) AND ((E_1.Status) Between 1 "
    "And 4) AND ((E_1.LocationID)=[Enrolments].[LocationID]) AND "
    "((E_1.CareType)=[Enrolments].[CareType]) AND ((E_1.StartDate)<=[Enrolments].[EndDate]) AND "
    "((E_1.EndDate)>=[Enrolments].[StartDate]))\r\nGROUP BY Enrolments.LocationID, "
    "Enrolments.CareType, Enrolments.StartDate, Enrolments.EndDate;";
// Puts both children's bookings together and groups them by day and session type. A group of more
// than one row is a session that would be booked twice after the merge.
const char* const kDoubleBookingSql =
    "SELECT Bookings.SessionDate, Bookings.SessTypeID, Count(Bookings.ChildID) AS "
    "CountOfChildID\r\nFROM Bookings\r\nWHERE ((Bookings.ChildID) In (%d,%d))\r\nGROUP BY "
    "Bookings.SessionDate, Bookings.SessTypeID\r\nHAVING (((Count(Bookings.ChildID))>1));";
const char* const kSessionTypeSql =
    "SELECT SessionType FROM SessionTypes WHERE SessionTypes.SessTypeID = %d;";

const char* const kNotSelectedText =
    "One of the families is not correctly selected.\r\nPlease re-select families in each combo "
    "box";
const char* const kDifferentCustomersText =
    "This \"Amalgamation Wizard\" is for combining duplicate accounts for the SAME "
    "customer.\r\nIt is not for merging the accounts of different customers into a single "
    "on-going account.\r\n\r\nCentrelink has different Customer CRNs for these "
    "families.\r\nThese customers should NOT be merged.";
const char* const kParentDOBText =
    "You cannot merge customers that have different dates of birth.\r\nThis wizard is only for "
    "merging accounts for the same customer.\r\n\r\nCheck each of their dates of birth before "
    "reattempting merge.";
const char* const kOverlapText =
    "CCMS Enrolments for the selected child overlap in one\r\naccount against the other. (%s "
    "starting %s)\r\n\r\nYou will need the assistance of Tessaly Software\r\nto merge these "
    "duplicate child instances.";
const char* const kChildCRNText =
    "This child has different CRN's entered in each of their Child records.\r\n\r\nYou will need "
    "to:\r\n1) check they the same child\r\n2) determine the child's correct CRN, and\r\n3) fix "
    "the incorrect CRN in the child's record.\r\nso that this system knows which Child CRN to use "
    "in the combined account.\r\n\r\nPlease make the necessary change, then restart this wizard "
    "later.";
const char* const kChildDOBText =
    "The selected children have different dates of birth.\r\n\r\nIf these are the same child "
    "then correct their dates\r\nof birth before reattempting to merge the accounts.";

std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// The CRN and date of birth of one row; false when there is no row.
bool ReadIdentity(TVyDataModule& gateway, const std::string& sql, std::string& crn, int32_t& dob) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  if (rs->RecordCount() == 0) {
    return false;
  }
  rs->MoveFirst();
  // crn and dob are written only when a row exists; otherwise they keep what the caller put in
  // them.
  crn = CutToChars(TextOrEmpty(rs->Fields()[0]), kCRNChars);
  // A Null date becomes 0, which the checks below take as unknown.
  dob = rs->Fields()[1].IsNull() ? 0 : rs->Fields()[1].AsInteger();
  return true;
}

std::string CareTypeCode(int32_t careType) {
  static const char* const kCodes[] = {"REG", "ASC", "BSC", "VAC", "LDC", "OCC"};
  // The code's position in the table is the care type's number: 1 gives "ASC". A number outside 0
  // to 5 is shown as it is, so 7 gives "7".
  return careType >= 0 && careType < 6 ? kCodes[careType] : std::to_string(careType);
}

// Both texts present and different.
bool BothDiffer(bool has1, const std::string& a, bool has2, const std::string& b) {
  // An empty CRN proves no difference, so it does not lead to a refusal.
  return has1 && has2 && !a.empty() && !b.empty() && a != b;
}

}  // namespace

void LoadMergeFamilies(TVyDataModule& gateway, TShortStringList& families) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kFamiliesSql);
  // Set before the rows are added, so the families come out in order of their text and not of the
  // query.
  families.SetSorted(true);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // Stands in for a Null account name, as in "Lee: <no account name>", so such a family is still
    // recognisable in the list.
    const std::string account =
        rs->Fields()[2].IsNull() ? "<no account name>" : rs->Fields()[2].AsString();
    families.AddWithData(
        CutToChars(Format("%s: %s", TextOrEmpty(rs->Fields()[1]), account), kShortStringMax),
        rs->Fields()[0].AsInteger());
  }
}

bool GetParentCRN(TVyDataModule& gateway, int32_t parentID, std::string& crn) {
  int32_t dob = 0;
  // False for a missing row and also for a Null or empty CRN.
  return ReadIdentity(gateway, Format(kParentSql, parentID), crn, dob) && !crn.empty();
}

int32_t GetParentDOB(TVyDataModule& gateway, int32_t parentID) {
  std::string crn;
  int32_t dob = 0;
  // The result can be ignored, because dob stays 0 when there is no row.
  ReadIdentity(gateway, Format(kParentSql, parentID), crn, dob);
  return dob;
}

bool GetChildCRN(TVyDataModule& gateway, int32_t childID, std::string& crn) {
  int32_t dob = 0;
  // Same rule as for a parent: false means there is no CRN to compare.
  return ReadIdentity(gateway, Format(kChildSql, childID), crn, dob) && !crn.empty();
}

int32_t GetChildDOB(TVyDataModule& gateway, int32_t childID) {
  std::string crn;
  int32_t dob = 0;
  ReadIdentity(gateway, Format(kChildSql, childID), crn, dob);
  return dob;
}

std::vector<TMergeChild> ReadMergeChildren(TVyDataModule& gateway, int32_t parentID) {
  std::vector<TMergeChild> children;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kChildrenSql, parentID));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    std::string text = TextOrEmpty(rs->Fields()[1]);
    // The blank is added together with the last name, so a Null last name gives "Ann" without a
    // trailing space.
    if (!rs->Fields()[2].IsNull()) {
      text.append(" ").append(rs->Fields()[2].AsString());
    }
    children.push_back({rs->Fields()[0].AsInteger(), CutToChars(text, kChildTextChars)});
  }
  return children;
}

std::optional<TMergeRefusal> CheckMergeFamilies(TVyDataModule& gateway, int32_t parentID1,
                                                int32_t parentID2) {
  // An id of 0 means nothing is selected. This comes first, as the later checks would find no row
  // for it and let the merge pass.
  if (parentID1 == 0 || parentID2 == 0) {
    return TMergeRefusal{kNotSelectedText, "Incorrect Selections", MB_ICONWARNING};
  }
  std::string crn1, crn2;
  const bool has1 = GetParentCRN(gateway, parentID1, crn1);
  const bool has2 = GetParentCRN(gateway, parentID2, crn2);
  // CRNs are judged before dates of birth. A clash here means two different customers, so it alone
  // carries the error icon; the other refusals are warnings.
  if (BothDiffer(has1, crn1, has2, crn2)) {
    return TMergeRefusal{kDifferentCustomersText, "Cannot Combine Separate Customers",
                         MB_ICONERROR};
  }
  const int32_t dob1 = GetParentDOB(gateway, parentID1);
  const int32_t dob2 = GetParentDOB(gateway, parentID2);
  // For example, 0 against a known date passes, while two known dates that differ are refused.
  if (dob1 != 0 && dob2 != 0 && dob1 != dob2) {
    return TMergeRefusal{kParentDOBText, "Different Dates of Birth", MB_ICONWARNING};
  }
  return std::nullopt;
}

std::optional<TMergeRefusal> CheckMatchedChildren(TVyDataModule& gateway, int32_t childID1,
                                                  int32_t childID2) {
  {
    // The inner scope frees this recordset before the following checks open their own.
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kOverlapSql, childID1, childID2));
    if (rs->RecordCount() > 0) {
      rs->MoveFirst();
      // Names the first overlap found. Fields 1 and 2 are the care type and start date of the
      // first child's enrolment, in the order of the query's columns.
      return TMergeRefusal{Format(kOverlapText, CareTypeCode(rs->Fields()[1].AsInteger()),
                                  DayNoToText(rs->Fields()[2].AsInteger())),
                           "Overlapping Enrolments", MB_ICONWARNING};
    }
  }
  std::string crn1, crn2;
  const bool has1 = GetChildCRN(gateway, childID1, crn1);
  const bool has2 = GetChildCRN(gateway, childID2, crn2);
  // A merged child can keep one CRN, so two different ones must be settled in the records first.
  if (BothDiffer(has1, crn1, has2, crn2)) {
    return TMergeRefusal{kChildCRNText, "Different CRNs for Child", MB_ICONWARNING};
  }
  const int32_t dob1 = GetChildDOB(gateway, childID1);
  const int32_t dob2 = GetChildDOB(gateway, childID2);
  if (dob1 != 0 && dob2 != 0 && dob1 != dob2) {
    return TMergeRefusal{kChildDOBText, "Different Dates of Birth", MB_ICONWARNING};
  }
  // The bookings come last, once the two records have passed as the same child.
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(kDoubleBookingSql, childID1, childID2));
  // No shared session means the last check has passed and the children may be merged.
  if (rs->RecordCount() == 0) {
    return std::nullopt;
  }
  rs->MoveFirst();
  const int32_t sessionDate = rs->Fields()[0].AsInteger();
  // The booking row holds just the session type's id, so its name takes a second query.
  std::unique_ptr<Recordset> type =
      gateway.GetRecordset(Format(kSessionTypeSql, rs->Fields()[1].AsInteger()));
  // Stays empty when the type has no row or a Null name; the message then shows empty quotes but
  // still gives the date.
  std::string typeName;
  if (type->RecordCount() > 0) {
    type->MoveFirst();
    typeName = TextOrEmpty(type->Fields()[0]);
  }
  return TMergeRefusal{"This child is booked for \"" + typeName + "\" on " +
                           DayNoToText(sessionDate) +
                           " under BOTH names.\r\n\r\nPlease delete a booking for "
                           "one of the instances of this child before continuing.",
                       "Child Double-Booked", MB_ICONWARNING};
}

}  // namespace qb
