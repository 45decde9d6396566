/*
 * Sorts extra charges into nested groups for a report. The locations of the session types are read
 * once, when the model is made, and serve each added charge from memory, so later changes in the
 * database are not seen, even after Clear. The child records are held by reference and must
 * outlive the model.
 */
#include "reports/extra_charges_model.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"
#include "sessions/child_records.h"

namespace qb {

namespace {

constexpr char kSessionLocationsSql[] = "SELECT SessTypeID, LocationID FROM SessionTypes;";

}  // namespace

TSessionLocationsList::TSessionLocationsList(TVyDataModule& gateway) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kSessionLocationsSql);
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    // A null location becomes 0, the same answer as for an unknown session type, so both kinds of
    // charge share one group.
    items_.push_back(
        {f["SessTypeID"].AsInteger(), f["LocationID"].IsNull() ? 0 : f["LocationID"].AsInteger()});
  }
  rs->Close();
}

int32_t TSessionLocationsList::LocationOfSessType(int32_t sessTypeID) const {
  const auto found = std::find_if(items_.begin(), items_.end(), [sessTypeID](const auto& item) {
    return item.SessTypeID == sessTypeID;
  });
  return found == items_.end() ? 0 : found->LocationID;
}

bool TExtChgsRptList::Before(const TExtChgsRptObj& a, const TExtChgsRptObj& b) const {
  const auto name = [this](int32_t childID) {
    const TChildRecord* child = FindChildRecord(*children_, childID);
    return child ? child->Name : std::string();
  };
  // Tuples compare from left to right, so the name counts only within one date and session type. A
  // child without a record has an empty name and comes first.
  return std::make_tuple(a.SessionDate, a.SessTypeID, name(a.ChildID), a.ChildID) <
         std::make_tuple(b.SessionDate, b.SessTypeID, name(b.ChildID), b.ChildID);
}

void TExtChgsRptList::Add(const TExtChgsRptObj& charge) {
  // upper_bound gives the place after equal entries; lower_bound would reverse the order of ties.
  const auto at = std::upper_bound(
      items_.begin(), items_.end(), charge,
      [this](const TExtChgsRptObj& a, const TExtChgsRptObj& b) { return Before(a, b); });
  items_.insert(at, charge);
}

Currency TExtChgsRptList::Total() const {
  Currency total;
  for (const TExtChgsRptObj& charge : items_) {
    total += charge.Amount;
  }
  return total;
}

TRptExtChgs::TRptExtChgs(TVyDataModule& gateway, const TChildRecordList& children)
    : children_(children), sessionLocations_(gateway) {}

void TRptExtChgs::AddExtraCharge(const TExtraChargeRow& row) {
  TChgTypeExtChgsList& chargeTypes =
      locations_[sessionLocations_.LocationOfSessType(row.SessTypeID)];
  auto chargeType = chargeTypes.find(row.ChargeID);
  if (chargeType == chargeTypes.end()) {
    // TExtChgsRptList has no default constructor, so operator[], which serves for the locations,
    // cannot make it.
    chargeType = chargeTypes.emplace(row.ChargeID, TExtChgsRptList(children_)).first;
  }
  chargeType->second.Add({row.SessionDate, row.SessTypeID, row.ChildID, row.Amount});
}

}  // namespace qb
