/*
 * Reads the Personnel table into a list keyed by PersonID, then hangs each ServicePersonnel row on
 * its person. The people must be loaded first, because a service row finds its owner through the
 * list. Each person owns the services added to it, so clearing the list invalidates pointers to
 * both.
 */
#include "ccms/service/personnel_list.h"

#include "ccms/service/recordset_rows.h"
#include "core/text_helpers.h"

namespace qb {

namespace {

const char kPersonnelSql[] = "SELECT * FROM Personnel;";
const char kServicePersonnelSql[] = "SELECT * FROM ServicePersonnel;";

// Checks for NULL before reading, and cuts the text to the width given by the caller.
std::string Text(const Field& field, int maxChars) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
}

int ComparePersons(const TPersonnel* a, const TPersonnel* b) {
  return a->PersonID < b->PersonID ? -1 : (a->PersonID > b->PersonID ? 1 : 0);
}

// Columns are found by name because the query selects all of them. The widths repeat those noted
// on TPersonnel and must be changed together with them.
void ReadPerson(Fields& f, TPersonnel& p) {
  p.PersonID = NumberOrZero(f["PersonID"]);
  p.FirstName = Text(f["FirstName"], 50);
  p.LastName = Text(f["LastName"], 50);
  p.Title = Text(f["Title"], 30);
  p.DOB = NumberOrZero(f["DOB"]);
  p.StartDate = NumberOrZero(f["StartDate"]);
  p.EndDate = NumberOrZero(f["EndDate"]);
  p.Relationship = Text(f["Relationship"], 50);
  p.PositionType = Text(f["PositionType"], 30);
  p.PositionTitle = Text(f["PositionTitle"], 100);
  p.PhoneNumber = Text(f["PhoneNumber"], 30);
  p.EmailAddress = Text(f["EmailAddress"], 100);
  p.NqaId = Text(f["NqaId"], 30);
  p.Qualification1 = Text(f["Qualification1"], 50);
  p.Qualification2 = Text(f["Qualification2"], 50);
  p.Qualification3 = Text(f["Qualification3"], 50);
  p.QualificationOther = Text(f["QualificationOther"], 255);
  p.SPPersonnelId = Text(f["SPPersonnelId"], 30);
}

void ReadService(Fields& f, TPersonService& s) {
  s.LocationID = NumberOrZero(f["LocationID"]);
  s.CareType = NumberOrZero(f["CareType"]);
  s.PersonID = NumberOrZero(f["PersonID"]);
  s.CCMSPersonnelId = Text(f["CCMSPersonnelId"], 15);
  s.AuthorisationStatus = Text(f["AuthorisationStatus"], 30);
  s.LastUpdatedOn = NumberOrZero(f["LastUpdatedOn"]);
  s.LastUpdatedBy = Text(f["LastUpdatedBy"], 30);
  // A NULL flag reads as false.
  s.CCMSHasSPID = !f["CCMSHasSPID"].IsNull() && f["CCMSHasSPID"].AsBoolean();
}

}  // namespace

TPersonnelList::TPersonnelList()
    : TSortedObjectList<TPersonnel>(true), probe_(std::make_unique<TPersonnel>()) {
  SetCompare(ComparePersons);
  SetUnique(true);
}

// Only PersonID is set on the probe, as ComparePersons looks at nothing else. The probe is
// overwritten by each call, so concurrent calls would disturb each other in spite of the const.
TPersonnel* TPersonnelList::Find(int32_t personID) const {
  probe_->PersonID = personID;
  const int index = IndexOfValue(probe_.get());
  return index < 0 ? nullptr : Items(index);
}

void LoadPersonnel(TPersonnelList& personnel, TVyDataModule& gateway) {
  personnel.Clear();
  ForEachRow(gateway, kPersonnelSql, [&personnel](Fields& f) {
    auto person = std::make_unique<TPersonnel>();
    ReadPerson(f, *person);
    personnel.Add(std::move(person));
  });
  ForEachRow(gateway, kServicePersonnelSql, [&personnel](Fields& f) {
    auto service = std::make_unique<TPersonService>();
    ReadService(f, *service);
    // Without a matching person the row is not moved, and is freed when the callback ends.
    if (TPersonnel* person = personnel.Find(service->PersonID)) {
      person->Services.Add(std::move(service));
    }
  });
}

// The blank is always put in, so a person without a first name gets a leading one.
std::string PersonName(const TPersonnel& person) {
  return person.FirstName + ' ' + person.LastName;
}

}  // namespace qb
