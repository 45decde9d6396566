/*
 * Builds the service records in four passes: the stored rows, the pending detail changes laid over
 * them, then the accreditations and the places. The stored rows must come first, since the other
 * passes find their record through TServicesList::Find and drop rows that have none. Pending
 * values overwrite the loaded fields in memory, so a reader of a record cannot tell a pending
 * value from a stored one.
 */
#include "ccms/service/services_list.h"

#include "ccms/service/recordset_rows.h"
#include "core/text_helpers.h"

namespace qb {

namespace {

const char kServiceDetailsSql[] = "SELECT * FROM ServiceDetails;";
const char kAccreditationsSql[] = "SELECT * FROM Accreditations;";
const char kApprovalPlacesSql[] = "SELECT * FROM ApprovalPlaces;";
// Detail changes attached to an operational profile that no current
// profile CCMS has processed (status above 2) has overtaken yet; a later
// profile's change comes later and wins.
const char kPendingDetailsSql[] =
    "SELECT OperationalProfiles.LocationID, OperationalProfiles.CareType, "
    "NewServiceDetails.OperationalProfileID, NewServiceDetails.DetailID, "
    "NewServiceDetails.DetailValue\r\n"
    "FROM OperationalProfiles INNER JOIN NewServiceDetails ON "
    "OperationalProfiles.OperationalProfileID = NewServiceDetails.OperationalProfileID\r\n"
    "WHERE (((Exists (SELECT OP.OperationalProfileID FROM OperationalProfiles AS OP WHERE "
    "(OP.LocationID = OperationalProfiles.LocationID) AND (OP.CareType = "
    "OperationalProfiles.CareType) AND (OP.IsCurrent = True) AND (OP.StatusID > 2) AND "
    "(OP.OperationalProfileID >= NewServiceDetails.OperationalProfileID)))=False))\r\n"
    "ORDER BY NewServiceDetails.OperationalProfileID;";

// The cut keeps a text within the width noted for its field; NULL becomes an empty text.
std::string Text(const Field& field, int maxChars) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
}

// Location decides first, and care type only between records of the same location. Both are
// needed, as one location can hold several approvals.
int CompareApprovals(const TServiceDetails* a, const TServiceDetails* b) {
  if (a->LocationID != b->LocationID) {
    return a->LocationID < b->LocationID ? -1 : 1;
  }
  return a->CareType < b->CareType ? -1 : (a->CareType > b->CareType ? 1 : 0);
}

// The widths of the name and address fields appear again in PendingField. Keep the two in step, or
// a pending value would be cut differently from the stored one it replaces.
void ReadDetails(Fields& f, TServiceDetails& d) {
  d.LocationID = NumberOrZero(f["LocationID"]);
  d.CareType = NumberOrZero(f["CareType"]);
  d.ServiceType = Text(f["ServiceType"], 30);
  d.CCBStartDate = NumberOrZero(f["CCBStartDate"]);
  d.CCBEndDate = NumberOrZero(f["CCBEndDate"]);
  d.CCBApprovalStatus = Text(f["CCBApprovalStatus"], 30);
  d.CCBPendingClosureDate = NumberOrZero(f["CCBPendingClosureDate"]);
  d.ServiceName = Text(f["ServiceName"], 255);
  d.ServiceBuilding = Text(f["ServiceBuilding"], 60);
  d.ServiceStreet = Text(f["ServiceStreet"], 100);
  d.ServiceSuburb = Text(f["ServiceSuburb"], 50);
  d.ServiceState = Text(f["ServiceState"], 10);
  d.ServicePostcode = Text(f["ServicePostcode"], 30);
  d.PostalBuilding = Text(f["PostalBuilding"], 60);
  d.PostalStreet = Text(f["PostalStreet"], 100);
  d.PostalSuburb = Text(f["PostalSuburb"], 50);
  d.PostalState = Text(f["PostalState"], 10);
  d.PostalPostcode = Text(f["PostalPostcode"], 30);
  d.ServiceABN = Text(f["ServiceABN"], 15);
  d.ServicePhoneNumber = Text(f["ServicePhoneNumber"], 30);
  d.ServiceFaxNumber = Text(f["ServiceFaxNumber"], 30);
  d.ServiceEmail = Text(f["ServiceEmail"], 50);
  d.ServiceWebAddress = Text(f["ServiceWebAddress"], 100);
  d.OperatorName = Text(f["OperatorName"], 255);
  d.OperatorBuilding = Text(f["OperatorBuilding"], 60);
  d.OperatorStreet = Text(f["OperatorStreet"], 100);
  d.OperatorSuburb = Text(f["OperatorSuburb"], 50);
  d.OperatorState = Text(f["OperatorState"], 10);
  d.OperatorPostCode = Text(f["OperatorPostCode"], 30);
}

// The field a pending change replaces, by its DetailID (1-11), with its
// width; null for other ids.
std::string* PendingField(TServiceDetails& d, int32_t detailID, int& width) {
  struct TField {
    std::string TServiceDetails::*Member;
    int Width;
  };
  // The place in the table is the DetailID less one: id 4 takes entry 3, ServiceSuburb with width
  // 50. Entries must therefore keep their order, and a new one can only go at the end.
  static const TField kFields[] = {
      {&TServiceDetails::ServiceName, 255},   {&TServiceDetails::ServiceBuilding, 60},
      {&TServiceDetails::ServiceStreet, 100}, {&TServiceDetails::ServiceSuburb, 50},
      {&TServiceDetails::ServiceState, 10},   {&TServiceDetails::ServicePostcode, 30},
      {&TServiceDetails::PostalBuilding, 60}, {&TServiceDetails::PostalStreet, 100},
      {&TServiceDetails::PostalSuburb, 50},   {&TServiceDetails::PostalState, 10},
      {&TServiceDetails::PostalPostcode, 30},
  };
  // The id comes from the database, so it is checked before it is used as an index. In that case
  // width is left as the caller set it.
  if (detailID < 1 || detailID > static_cast<int32_t>(std::size(kFields))) {
    return nullptr;
  }
  const TField& field = kFields[detailID - 1];
  width = field.Width;
  return &(d.*field.Member);
}

}  // namespace

TServicesList::TServicesList()
    : TSortedObjectList<TServiceDetails>(true), probe_(std::make_unique<TServiceDetails>()) {
  SetCompare(CompareApprovals);
  SetUnique(true);
}

// Sets just the two fields CompareApprovals reads and searches with the probe. All calls share
// that probe, so the method is const but not fit for use from several threads at once.
TServiceDetails* TServicesList::Find(int32_t locationID, int32_t careType) const {
  probe_->LocationID = locationID;
  probe_->CareType = careType;
  const int index = IndexOfValue(probe_.get());
  return index < 0 ? nullptr : Items(index);
}

void LoadServiceRecords(TServicesList& services, TVyDataModule& gateway) {
  // Frees the old records, so pointers got from Find before a reload are no longer valid.
  services.Clear();
  ForEachRow(gateway, kServiceDetailsSql, [&services](Fields& f) {
    auto details = std::make_unique<TServiceDetails>();
    ReadDetails(f, *details);
    services.Add(std::move(details));
  });
  // Rows come in order of profile id, so the last write wins: if profiles 7 and 8 both change
  // detail 1, the name from 8 stays. If the current profile 6 has status 3, the query has already
  // left out changes from profiles up to 6 for that approval.
  ForEachRow(gateway, kPendingDetailsSql, [&services](Fields& f) {
    TServiceDetails* d = services.Find(NumberOrZero(f[0]), NumberOrZero(f[1]));
    int width = 0;
    // Columns go by position: 0 and 1 are the approval, 3 the DetailID and 4 the value. Column 2,
    // the profile id, is not read. An unknown approval or DetailID changes nothing, while a NULL
    // value empties the field.
    if (std::string* field = d ? PendingField(*d, NumberOrZero(f[3]), width) : nullptr) {
      *field = Text(f[4], width);
    }
  });
  // The record is looked up before anything is created, so a row without one costs no allocation.
  ForEachRow(gateway, kAccreditationsSql, [&services](Fields& f) {
    if (TServiceDetails* d =
            services.Find(NumberOrZero(f["LocationID"]), NumberOrZero(f["CareType"]))) {
      auto a = std::make_unique<TAccreditation>();
      a->AccreditationNumber = Text(f["AccreditationNumber"], 50);
      a->AccreditationType = Text(f["AccreditationType"], 30);
      a->AccreditationName = Text(f["AccreditationName"], 100);
      a->Status = Text(f["Status"], 30);
      a->IssuedBy = Text(f["IssuedBy"], 100);
      a->IssuedDate = NumberOrZero(f["IssuedDate"]);
      d->Accreditations.Add(std::move(a));
    }
  });
  // Each row becomes an entry of its own; rows for the same age group are not added together here.
  ForEachRow(gateway, kApprovalPlacesSql, [&services](Fields& f) {
    if (TServiceDetails* d =
            services.Find(NumberOrZero(f["LocationID"]), NumberOrZero(f["CareType"]))) {
      d->Places.Add(std::make_unique<TAgeGroupPlaces>(
          TAgeGroupPlaces{NumberOrZero(f["AgeGroupID"]), NumberOrZero(f["NumberOfPlaces"])}));
    }
  });
}

}  // namespace qb
