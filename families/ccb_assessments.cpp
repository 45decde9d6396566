/*
 * Reads the assessments of a set of children into sorted records, formats their values as cell
 * texts, and builds the SQL that stores a nomination. A record goes out to the dialog through
 * NominationOf; the answer comes back with that same record to NominationChanged and
 * NominationSql. The record must therefore still match the stored row, since its key fields pick
 * the row to update or copy. NominationSql only returns text, and the caller runs it.
 */
#include "families/ccb_assessments.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "core/integer_list.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

const char* const kSqlAssessments =
    "SELECT * FROM Assessments\r\nWHERE (((Assessments.ChildID) In (%s)) AND "
    "((Assessments.AsstType)<>1));";
// The hours are a %s because the value is either a number or the bare word Null, which clears the
// nomination.
const char* const kSqlSetNominatedHours =
    "UPDATE Assessments SET NominatedHours = %s\r\nWHERE (((Assessments.ChildID)=%d) AND "
    "((Assessments.LocationID)=%d) AND ((Assessments.CareType)=%d) AND "
    "((Assessments.StartDate)=%d) AND ((Assessments.AsstType)=0));";
// Head, one of the two middles and tail join into one INSERT ... SELECT. Values are matched to the
// 18 target columns by position, so a column added to the list needs its value at the same place
// in the pieces below.
const char* const kSqlCopyHead =
    "INSERT INTO Assessments ( ChildID, LocationID, CareType, StartDate, AsstType, EndDate, "
    "MaxCCBHours, SchoolChild, Child1, Child2, Child3, Child4, Unconfirmed1, Unconfirmed2, "
    "Unconfirmed3, Unconfirmed4, ConfirmedUpTo, NominatedHours )\r\nSELECT Assts.ChildID, "
    "Assts.LocationID, Assts.CareType, %d AS StartDate, Assts.AsstType, Assts.EndDate, "
    "Assts.MaxCCBHours, Assts.SchoolChild, Assts.Child1, Assts.Child2, Assts.Child3, "
    "Assts.Child4, ";
const char* const kSqlCopyConfirmed =
    "Assts.Unconfirmed1, Assts.Unconfirmed2, Assts.Unconfirmed3, Assts.Unconfirmed4, "
    "Assts.ConfirmedUpTo, ";
// Must supply the same five columns in the same order as kSqlCopyConfirmed, as either one fills
// the gap between head and tail.
const char* const kSqlCopyUnconfirmed =
    "True AS Unconfirmed1, True AS Unconfirmed2, True AS Unconfirmed3, True AS Unconfirmed4, 0 "
    "AS ConfirmedUpTo, ";
const char* const kSqlCopyTail =
    "%s AS NominatedHours\r\nFROM Assessments AS Assts\r\nWHERE (((Assts.ChildID)=%d) AND "
    "((Assts.LocationID)=%d) AND ((Assts.CareType)=%d) AND ((Assts.StartDate)=%d) AND "
    "((Assts.AsstType)=0));";

int32_t IntOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

double DoubleOrZero(const Field& field) {
  return field.IsNull() ? 0 : field.AsDouble();
}

auto SortKey(const TAssessmentRec& r) {
  return std::make_tuple(r.StartDate, r.LocationID, r.CareType, r.ChildID, r.AsstType);
}

}  // namespace

TAssessmentsRead ReadAssessments(TVyDataModule& gateway, const TIntegerList& childIDs) {
  TAssessmentsRead read;
  // An empty list would leave "In ()" in the statement, so the query is skipped.
  if (childIDs.Count() == 0) {
    return read;
  }
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(Format(kSqlAssessments, childIDs.GetCommaText()));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    auto rec = std::make_unique<TAssessmentRec>();
    rec->ChildID = IntOrZero(f["ChildID"]);
    rec->LocationID = IntOrZero(f["LocationID"]);
    rec->CareType = IntOrZero(f["CareType"]);
    rec->StartDate = IntOrZero(f["StartDate"]);
    rec->AsstType = IntOrZero(f["AsstType"]);
    rec->EndDate = IntOrZero(f["EndDate"]);
    rec->MaxCCBHours = DoubleOrZero(f["MaxCCBHours"]);
    // NominatedHours reads as 0 for Null too; this flag is what tells a nomination of 0 hours from
    // none at all.
    rec->HasNominatedHours = !f["NominatedHours"].IsNull();
    rec->NominatedHours = DoubleOrZero(f["NominatedHours"]);
    rec->SchoolChild = !f["SchoolChild"].IsNull() && f["SchoolChild"].AsBoolean();
    rec->ConfirmedUpTo = IntOrZero(f["ConfirmedUpTo"]);
    for (int k = 0; k < kPercentColumns; ++k) {
      const std::string n = std::to_string(k + 1);
      const Field& percent = f["Child" + n];
      if (!percent.IsNull()) {
        rec->Child[k] = percent.AsDouble();
        // Counts positions, not values: a row with Child1 and Child3 set and Child2 Null gives 3,
        // and a stored 0 counts as present.
        read.HighestPctIndex = std::max(read.HighestPctIndex, k + 1);
      }
      const Field& unconfirmed = f["Unconfirmed" + n];
      rec->Unconfirmed[k] = !unconfirmed.IsNull() && unconfirmed.AsBoolean();
    }
    read.Records.push_back(std::move(rec));
  }
  // The query has no ORDER BY, so the order is made here. Rows with equal keys stay as the server
  // sent them.
  std::stable_sort(read.Records.begin(), read.Records.end(),
                   [](const auto& a, const auto& b) { return SortKey(*a) < SortKey(*b); });
  return read;
}

std::string AsstTypeText(int asstType) {
  switch (asstType) {
    case kAsstTypeCCB:
      return "CCB";
    case kAsstTypeGCB:
      return "GCB";
    default:
      return Format("UNK%d", asstType);
  }
}

std::string AsstHoursText(double hours) {
  return FloatToStrF(hours, TFloatFormat::ffGeneral, 4, 1);
}

std::string AsstPercentText(double percent) {
  return FloatToStrF(percent, TFloatFormat::ffFixed, 5, 2) + "%";
}

int WholeHours(double hours) {
  // nearbyint follows the current rounding mode, by default halves to even, so 37.5 gives 38.
  return static_cast<int>(std::nearbyint(hours));
}

TNomination NominationOf(const TAssessmentRec& rec, std::string childName,
                         std::string fundingLabel) {
  TNomination n;
  n.ChildName = std::move(childName);
  n.FundingLabel = std::move(fundingLabel);
  n.StartDate = rec.StartDate;
  n.MaxHours = WholeHours(rec.MaxCCBHours);
  n.NominatedHours = WholeHours(rec.NominatedHours);
  n.Nominated = rec.HasNominatedHours;
  return n;
}

bool NominationChanged(const TAssessmentRec& rec, const TNomination& answer) {
  if (answer.StartDate != rec.StartDate) {
    return true;
  }
  if (answer.Nominated) {
    // Compared in whole hours because that is what the dialog was given: a stored 36.5 went out as
    // 36, so an answer of 36 is no change and the half hour stays stored.
    return !rec.HasNominatedHours || answer.NominatedHours != WholeHours(rec.NominatedHours);
  }
  return rec.HasNominatedHours;
}

std::string NominationSql(const TAssessmentRec& rec, const TNomination& answer) {
  const std::string value = answer.Nominated ? std::to_string(answer.NominatedHours) : "Null";
  if (answer.StartDate == rec.StartDate) {
    return Format(kSqlSetNominatedHours, value, rec.ChildID, rec.LocationID, rec.CareType,
                  rec.StartDate);
  }
  // The test is strict: with ConfirmedUpTo 45000, a start on 44999 keeps the confirmation and one
  // on 45000 loses it.
  const bool keepConfirmation = answer.StartDate < rec.ConfirmedUpTo;
  // The head takes the new start date, the tail the old one, which finds the row to copy. That row
  // itself is left as it was.
  return Format(kSqlCopyHead, answer.StartDate) +
         (keepConfirmation ? kSqlCopyConfirmed : kSqlCopyUnconfirmed) +
         Format(kSqlCopyTail, value, rec.ChildID, rec.LocationID, rec.CareType, rec.StartDate);
}

}  // namespace qb
