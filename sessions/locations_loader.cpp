// The service's sites and their care types, read through the gateway. Kept
// apart from TLocations, which the invoice report library compiles too.

#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

std::unique_ptr<TLocations> LoadLocations(TVyDataModule& gateway) {
  auto locations = std::make_unique<TLocations>();
  {
    auto rs = gateway.GetRecordset("SELECT * FROM Locations;");
    while (!rs->Eof()) {
      auto& f = rs->Fields();
      auto rec = std::make_unique<TLocationRec>();
      rec->LocationID = f["LocationID"].AsInteger();
      SetLocationName(*rec, f["Location"].AsString());
      if (!f["SiteAbbrev"].IsNull()) {
        SetLocationAbbrev(*rec, f["SiteAbbrev"].AsString());
      }
      rec->SiteType = static_cast<uint8_t>(f["SiteType"].AsInteger());
      if (!f["PostCode"].IsNull()) {
        SetLocationPostCode(*rec, f["PostCode"].AsString());
      }
      if (!f["RegCarerCRN"].IsNull()) {
        SetLocationCRN(*rec, f["RegCarerCRN"].AsString());
      }
      locations->Add(std::move(rec));
      rs->MoveNext();
    }
    rs->Close();
  }
  auto rs = gateway.GetRecordset("SELECT Funding.LocationID, Funding.CareType\r\nFROM Funding;");
  while (!rs->Eof()) {
    int32_t careType = rs->Fields()[1].AsInteger();
    TLocationRec* rec = locations->FindByID(rs->Fields()[0].AsInteger());
    if (rec && careType >= 0 && careType < kCareTypeCount) {
      rec->CareTypes[careType] = 1;
    }
    rs->MoveNext();
  }
  rs->Close();
  return locations;
}

}  // namespace qb
