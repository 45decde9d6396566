/*
 * Builds the fee figures of one week in passes that rely on each other. The first query fills the
 * records and adds fees and hours to the totals by location and care type; the second finds each
 * record by RecordNo and adds its reductions to record and total. Only then are the records
 * thinned to one per child and funding, as thinning earlier would lose reductions from the totals.
 * The last passes add the site texts and the names of the children seen.
 */
#include "reports/fees_ccb_lists.h"

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kAttRecsSql = 71726;
constexpr int kLatestHistorySql = 71727;
constexpr int kChildNamesSql = 71725;
constexpr char kLocationsSql[] = "SELECT LocationID, SiteAbbrev, SiteType FROM Locations;";
constexpr int kSiteAbbrevChars = 4;

Currency MoneyOf(const Field& f) {
  return f.IsNull() ? Currency() : f.AsCurrency();
}

float FloatOf(const Field& f) {
  return f.IsNull() ? 0.0F : static_cast<float>(f.AsDouble());
}

std::string TextOf(const Field& f) {
  return f.IsNull() ? std::string() : f.AsString();
}

template <class RowReader>
void ReadRows(TVyDataModule& gateway, const std::string& sql, RowReader&& read) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  Fields& f = rs->Fields();
  for (; !rs->Eof(); rs->MoveNext()) {
    read(f);
  }
  rs->Close();
}

bool ByRecordNo(const TAttRec& a, const TAttRec& b) {
  return a.RecordNo < b.RecordNo;
}

auto FundingAndChild(const TAttRec& r) {
  return std::make_tuple(r.LocationID, r.CareType, r.ChildID);
}

}  // namespace

std::string FundingSiteAbbrev(const std::string* siteAbbrev, int32_t siteType, int32_t locationID) {
  // A null pointer means that the site has no abbreviation; an empty string counts as its own and
  // is returned empty.
  if (siteAbbrev) {
    return CutToChars(*siteAbbrev, kSiteAbbrevChars);
  }
  const char* prefix = siteType == 1 ? "OSH" : siteType == 2 ? "LDC" : "REG";
  // The cut covers prefix and number together: location 7 of type 1 gives "OSH7", and location 12
  // of type 2 gives "LDC1".
  return CutToChars(Format("%s%d", prefix, locationID), kSiteAbbrevChars);
}

std::string FundingCareTypeName(int32_t careType) {
  return careType >= 0 && careType <= 5 ? TLocations::CareTypeName(careType) : "Unknown Care Type";
}

TFeesCCBWeek LoadFeesCCBWeek(TVyDataModule& gateway, int32_t weekEnd) {
  TFeesCCBWeek week;
  std::set<int32_t> childIDs;
  ReadRows(gateway, Format(LoadStr(kAttRecsSql), weekEnd), [&](Fields& f) {
    TAttRec r;
    r.RecordNo = f["RecordNo"].AsInteger();
    r.ChildID = f["ChildID"].AsInteger();
    r.LocationID = f["LocationID"].AsInteger();
    r.CareType = f["CareType"].AsInteger();
    r.TotalFee = MoneyOf(f["TotalFee"]);
    r.ChargedStandardHours = FloatOf(f["ChargedStandardHours"]);
    week.AttRecs.push_back(r);
    // The first record of a location and care type makes a zeroed total, and later ones add to it:
    // fees of 40 and 60 give a GrossFee of 100.
    TFunding& funding = week.Fundings[{r.LocationID, r.CareType}];
    funding.LocationID = r.LocationID;
    funding.CareType = r.CareType;
    funding.GrossFee += r.TotalFee;
    funding.ChargedHours += r.ChargedStandardHours;
    childIDs.insert(r.ChildID);
  });
  std::sort(week.AttRecs.begin(), week.AttRecs.end(), ByRecordNo);

  ReadRows(gateway, Format(LoadStr(kLatestHistorySql), weekEnd), [&](Fields& f) {
    TAttRec key;
    key.RecordNo = f["RecordNo"].AsInteger();
    // The binary search needs the RecordNo order made just above. It gives the first record not
    // below the key, so the number is compared again; history of a record that was not loaded is
    // skipped.
    const auto found = std::lower_bound(week.AttRecs.begin(), week.AttRecs.end(), key, ByRecordNo);
    if (found == week.AttRecs.end() || found->RecordNo != key.RecordNo) {
      return;
    }
    found->CCBTotalHours = FloatOf(f["CCBTotalHours"]);
    found->CCBPercentage = FloatOf(f["CCBPercentage"]);
    found->CCBTotalFeeReduction = MoneyOf(f["CCBTotalFeeReduction"]);
    found->JFATotalEntitlement = MoneyOf(f["JFATotalEntitlement"]);
    found->CCRTotalFeeReduction = MoneyOf(f["CCRTotalFeeReduction"]);
    TFunding& funding = week.Fundings[{found->LocationID, found->CareType}];
    // The record's own fields are overwritten but the totals grow with each row, so the SQL text
    // must return at most one row per RecordNo.
    funding.CCB += found->CCBTotalFeeReduction;
    funding.JFA += found->JFATotalEntitlement;
    funding.CCR += found->CCRTotalFeeReduction;
  });

  // One record per child and funding in the rows; the totals keep them all.
  std::stable_sort(
      week.AttRecs.begin(), week.AttRecs.end(),
      [](const TAttRec& a, const TAttRec& b) { return FundingAndChild(a) < FundingAndChild(b); });
  week.AttRecs.erase(std::unique(week.AttRecs.begin(), week.AttRecs.end(),
                                 [](const TAttRec& a, const TAttRec& b) {
                                   return FundingAndChild(a) == FundingAndChild(b);
                                 }),
                     week.AttRecs.end());

  ReadRows(gateway, kLocationsSql, [&](Fields& f) {
    const std::string abbrev = TextOf(f["SiteAbbrev"]);
    const int32_t location = f["LocationID"].AsInteger();
    const std::string text =
        FundingSiteAbbrev(f["SiteAbbrev"].IsNull() ? nullptr : &abbrev,
                          f["SiteType"].IsNull() ? 0 : f["SiteType"].AsInteger(), location);
    // One location can have several totals, one per care type, so the loop does not stop at the
    // first match. A total whose location has no row keeps an empty abbreviation.
    for (auto& [key, funding] : week.Fundings) {
      if (key.first == location) {
        funding.SiteAbbrev = text;
      }
    }
  });

  // Without children the ID list would be empty, so the query is left out. The set drops repeats
  // and sorts: children 9, 4 and 9 give "4,9".
  if (!childIDs.empty()) {
    std::string ids;
    for (int32_t id : childIDs) {
      ids += (ids.empty() ? "" : ",") + std::to_string(id);
    }
    ReadRows(gateway, Format(LoadStr(kChildNamesSql), ids), [&](Fields& f) {
      week.ChildNames[f["ChildID"].AsInteger()] =
          TextOf(f["LastName"]) + ", " + TextOf(f["FirstName"]);
    });
  }
  return week;
}

}  // namespace qb
