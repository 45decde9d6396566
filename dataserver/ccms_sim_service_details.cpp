// What the simulated CCMS holds about a funding approval when the service
// first asks for it, made from the service's own data:
//   ServiceDetails  the care type's code as service type; CCB start and end
//                   dates from Funding (ApprovalDate, EndDate); "Approved",
//                   or "Ended" once the end date has passed, an end date
//                   still to come being the pending closure; the site's name
//                   (the service's when the site has none); the service's
//                   address from [User Details] (street before the first
//                   comma, then suburb and postcode, the site's postcode
//                   first, the state by its number) as both service and
//                   postal address; its ABN, phone and e-mail; the service
//                   as operator at that address;
//   ApprovalPlaces  Funding.Places spread evenly over the age groups the
//                   care type takes, the first groups taking what is left
//                   over; a group without a place is left out;
//   Accreditations  one service approval issued on the approval date.

#include <string>
#include <vector>

#include "core/message_table.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoApprovalText = 70640;

const char* const kCareTypeCodes[] = {"REG", "ASC", "BSC", "VAC", "LDC", "OCC"};
const char* const kStates[] = {"ACT", "NSW", "VIC", "QLD", "SA", "WA", "TAS", "NT"};

// CCMSAgeGroups: long day and occasional care take children below school
// age (Under 12 months to Preschool), the school-age care types school
// children (Kindergarten, Primary school).
constexpr int64_t kFirstBelowSchool = 1;
constexpr int64_t kLastBelowSchool = 5;
constexpr int64_t kFirstSchool = 6;
constexpr int64_t kLastSchool = 7;
constexpr int32_t kLongDayCare = 4;

struct TApprovalSource {
  std::string ApprovalId;
  int64_t ApprovalDate = 0;
  int64_t EndDate = 0;
  int64_t Places = 0;
  std::string Site;
  std::string SitePostcode;
};

struct TServiceSource {
  std::string Name, Phone, ABN, Email;
  std::string Street, Suburb, State, Postcode;
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "12 Banksia St, Sunnyside 2999": street, suburb and postcode.
void SplitAddress(const std::string& address, TServiceSource& service) {
  const size_t comma = address.find(',');
  service.Street = Trimmed(address.substr(0, comma));
  std::string rest =
      comma == std::string::npos ? std::string() : Trimmed(address.substr(comma + 1));
  const size_t space = rest.rfind(' ');
  const std::string last = space == std::string::npos ? rest : rest.substr(space + 1);
  if (AllDigits(last)) {
    service.Postcode = last;
    rest = space == std::string::npos ? std::string() : Trimmed(rest.substr(0, space));
  }
  service.Suburb = rest;
}

TApprovalSource ReadApproval(SqliteDb& db, int32_t locationID, int32_t careType) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(F.CCBApprovalId, ''), IFNULL(F.ApprovalDate, 0), IFNULL(F.EndDate, 0), "
      "IFNULL(F.Places, 0), IFNULL(L.Location, ''), IFNULL(L.PostCode, '') FROM Funding AS F "
      "LEFT JOIN Locations AS L ON L.LocationID = F.LocationID WHERE F.LocationID = ? AND "
      "F.CareType = ?");
  s.Bind(1, static_cast<int64_t>(locationID)).Bind(2, static_cast<int64_t>(careType));
  if (careType <= 0 || careType >= static_cast<int32_t>(std::size(kCareTypeCodes)) || !s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoApprovalText), locationID, careType));
  }
  return {s.Text(0), s.Int(1), s.Int(2), s.Int(3), Trimmed(s.Text(4)), Trimmed(s.Text(5))};
}

TServiceSource ReadService(SqliteDb& db) {
  TServiceSource service;
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(ServiceName, ''), IFNULL(Phone, ''), IFNULL(ABN, ''), IFNULL(ServiceEmail, "
      "''), IFNULL(Address, ''), IFNULL(State, 0) FROM [User Details] LIMIT 1");
  if (s.Step()) {
    service.Name = Trimmed(s.Text(0));
    service.Phone = Trimmed(s.Text(1));
    service.ABN = Trimmed(s.Text(2));
    service.Email = Trimmed(s.Text(3));
    SplitAddress(s.Text(4), service);
    const int64_t state = s.Int(5);
    if (state >= 1 && state <= static_cast<int64_t>(std::size(kStates))) {
      service.State = kStates[state - 1];
    }
  }
  return service;
}

void DeleteApprovalRows(SqliteDb& db, const char* table, int32_t locationID, int32_t careType) {
  db.Prepare(Format("DELETE FROM %s WHERE LocationID = ? AND CareType = ?", table))
      .Bind(1, static_cast<int64_t>(locationID))
      .Bind(2, static_cast<int64_t>(careType))
      .Run();
}

}  // namespace

void TCCMSSim::BuildServiceDetails(int32_t locationID, int32_t careType) {
  const TApprovalSource approval = ReadApproval(db_, locationID, careType);
  TServiceSource service = ReadService(db_);
  if (!approval.SitePostcode.empty()) {
    service.Postcode = approval.SitePostcode;
  }
  const int64_t today = ServerDayNo();
  const bool ended = approval.EndDate != 0 && approval.EndDate < today;
  const int64_t pendingClosure = approval.EndDate >= today ? approval.EndDate : 0;
  const std::string name = approval.Site.empty() ? service.Name : approval.Site;

  for (const char* table : {"ServiceDetails", "ApprovalPlaces", "Accreditations"}) {
    DeleteApprovalRows(db_, table, locationID, careType);
  }
  db_.Prepare(
         "INSERT INTO ServiceDetails (LocationID, CareType, ServiceType, CCBStartDate, CCBEndDate, "
         "CCBApprovalStatus, CCBPendingClosureDate, ServiceName, ServiceBuilding, ServiceStreet, "
         "ServiceSuburb, ServiceState, ServicePostcode, PostalBuilding, PostalStreet, "
         "PostalSuburb, PostalState, PostalPostcode, ServiceABN, ServicePhoneNumber, "
         "ServiceFaxNumber, ServiceEmail, ServiceWebAddress, OperatorName, OperatorBuilding, "
         "OperatorStreet, OperatorSuburb, OperatorState, OperatorPostCode) VALUES (?1, ?2, ?3, "
         "?4, ?5, ?6, ?7, ?8, '', ?9, ?10, ?11, ?12, '', ?9, ?10, ?11, ?12, ?13, ?14, '', ?15, '', "
         "?16, '', ?9, ?10, ?11, ?12)")
      .Bind(1, static_cast<int64_t>(locationID))
      .Bind(2, static_cast<int64_t>(careType))
      .Bind(3, std::string(kCareTypeCodes[careType]))
      .Bind(4, approval.ApprovalDate)
      .Bind(5, approval.EndDate)
      .Bind(6, std::string(ended ? "Ended" : "Approved"))
      .Bind(7, pendingClosure)
      .Bind(8, name)
      .Bind(9, service.Street)
      .Bind(10, service.Suburb)
      .Bind(11, service.State)
      .Bind(12, service.Postcode)
      .Bind(13, service.ABN)
      .Bind(14, service.Phone)
      .Bind(15, service.Email)
      .Bind(16, service.Name)
      .Run();

  const bool belowSchool = careType >= kLongDayCare;
  const int64_t first = belowSchool ? kFirstBelowSchool : kFirstSchool;
  const int64_t groups = (belowSchool ? kLastBelowSchool : kLastSchool) - first + 1;
  SqliteStatement place = db_.Prepare(
      "INSERT INTO ApprovalPlaces (LocationID, CareType, AgeGroupID, NumberOfPlaces) VALUES (?, "
      "?, ?, ?)");
  for (int64_t i = 0; i < groups; ++i) {
    const int64_t places = approval.Places / groups + (i < approval.Places % groups ? 1 : 0);
    if (places > 0) {
      place.Reset();
      place.Bind(1, static_cast<int64_t>(locationID))
          .Bind(2, static_cast<int64_t>(careType))
          .Bind(3, first + i)
          .Bind(4, places)
          .Run();
    }
  }

  db_.Prepare(
         "INSERT INTO Accreditations (LocationID, CareType, AccreditationNumber, "
         "AccreditationType, AccreditationName, Status, IssuedBy, IssuedDate) VALUES (?, ?, ?, "
         "'Service Approval', 'National Quality Framework', ?, ?, ?)")
      .Bind(1, static_cast<int64_t>(locationID))
      .Bind(2, static_cast<int64_t>(careType))
      .Bind(3, "SA-" + (approval.ApprovalId.empty() ? Format("%d-%d", locationID, careType)
                                                    : approval.ApprovalId))
      .Bind(4, std::string(ended ? "Ended" : "Current"))
      .Bind(5, Trimmed(service.State + " Regulatory Authority"))
      .Bind(6, approval.ApprovalDate)
      .Run();
}

}  // namespace qb
