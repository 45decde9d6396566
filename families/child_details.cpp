/*
 * Loads the names of a family's children and the details of one child, and composes the Centrelink
 * name from those details. Both loads are run by Execute of the base class, which drops the partly
 * filled result if a query or field read throws a standard exception. ID is a ParentID for the
 * list and a ChildID for the details, so the two threads are not interchangeable.
 */
#include "families/child_details.h"

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlChildList =
    "SELECT Child.ChildID, Child.FirstName\r\nFROM Child\r\nWHERE ((Child.ParentID)=%d);";
const char* const kSqlChildDetails =
    "SELECT Child.FirstName, Child.LastName, Child.Sex, Child.Birthdate, Child.MiddleName, "
    "Child.Grade, Child.ChildCRN, Child.Active, Child.ClinkLastName, Child.ClinkFirstName, "
    "Child.IndigenousStatus, Child.Disability, Child.DisabilityDate, Child.SpecialNeeds, "
    "Child.SpecialNeedsDate\r\nFROM Child\r\nWHERE (((Child.ChildID)=%d));";

namespace {

// "n/a"
constexpr int kStrNotApplicable = 70360;

// Null becomes empty text, so a caller can't tell a missing value from a stored empty one.
std::string Text(Field& field, int maxChars) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
}

int32_t DayOrZero(Field& field) {
  return field.IsNull() ? 0 : field.AsInteger();
}

}  // namespace

void TChildPageThread::Load() {
  result_ = std::make_unique<TShortStringList>();
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlChildList, ID));
  // A family without children still gets one entry; its data of 0 marks that there is no child row
  // behind it.
  if (rs->RecordCount() == 0) {
    result_->AddWithData(kNewChildEntry, 0);
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // Only Null is replaced; a first name stored as empty text is listed as it is.
    const std::string name = f["FirstName"].IsNull() ? "<blank>" : f["FirstName"].AsString();
    result_->AddWithData(name, f["ChildID"].AsInteger());
  }
}

void TChildDetailsThread::Load() {
  result_ = std::make_unique<TChildDetails>();
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlChildDetails, ID));
  rs->MoveFirst();
  Fields& f = rs->Fields();
  TChildDetails& d = *result_;
  d.FirstName = Text(f["FirstName"], 50);
  d.LastName = Text(f["LastName"], 50);
  d.Sex = Text(f["Sex"], 1);
  d.Birthdate = DayOrZero(f["Birthdate"]);
  d.Grade = Text(f["Grade"], 10);
  d.ChildCRN = Text(f["ChildCRN"], 10);
  // The last name decides for all three: when it is Null, a stored middle name is left out as
  // well.
  if (!f["ClinkLastName"].IsNull()) {
    d.ClinkLastName = Text(f["ClinkLastName"], 50);
    d.ClinkFirstName = Text(f["ClinkFirstName"], 50);
    d.MiddleName = Text(f["MiddleName"], 50);
  }
  d.Active = f["Active"].AsBoolean();
  d.IndigenousStatus = f["IndigenousStatus"].AsInteger();
  d.Disability = f["Disability"].AsInteger();
  d.DisabilityDate = f["DisabilityDate"].AsInteger();
  d.SpecialNeeds = f["SpecialNeeds"].AsInteger();
  d.SpecialNeedsDate = f["SpecialNeedsDate"].AsInteger();
}

std::string CentrelinkNameText(const TChildDetails& d) {
  // Covers both a Null last name, where the load filled nothing, and one stored as empty text.
  if (d.ClinkLastName.empty()) {
    return LoadStr(kStrNotApplicable);
  }
  std::string text = d.ClinkLastName + ", ";
  // The placeholder takes the first name's place and the middle name still follows: "Smith", no
  // first name and "Ann" give "Smith, (no first name) Ann".
  text += d.ClinkFirstName.empty() ? std::string("(no first name)") : d.ClinkFirstName;
  if (!d.MiddleName.empty()) {
    text += ' ';
    text += d.MiddleName;
  }
  return text;
}

}  // namespace qb
