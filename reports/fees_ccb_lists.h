#pragma once
// The week's attendance records as the fees and CCB report lists them: each
// uncancelled record with its gross fee and charged hours and the fee
// reductions of its latest history entry, and the totals of each funding
// (site and care type) with the site's abbreviation.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/currency.h"

namespace qb {

class TVyDataModule;

struct TAttRec {
  int32_t RecordNo = 0;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  int32_t ChildID = 0;
  Currency TotalFee;
  float ChargedStandardHours = 0;
  // Of the latest history entry; zero without one.
  float CCBTotalHours = 0;
  float CCBPercentage = 0;
  Currency CCBTotalFeeReduction;
  Currency JFATotalEntitlement;
  Currency CCRTotalFeeReduction;
};

struct TFunding {
  int32_t LocationID = 0;
  int32_t CareType = 0;
  std::string SiteAbbrev;  // at most 4 characters
  Currency GrossFee;
  float ChargedHours = 0;
  Currency CCB;
  Currency JFA;
  Currency CCR;
};

// By LocationID, then CareType.
using TFundingList = std::map<std::pair<int32_t, int32_t>, TFunding>;

struct TFeesCCBWeek {
  // One per child and funding, by LocationID, CareType and ChildID.
  std::vector<TAttRec> AttRecs;
  // The totals count every record.
  TFundingList Fundings;
  // "LastName, FirstName" by ChildID.
  std::map<int32_t, std::string> ChildNames;
};

// The week ending on the Sunday.
TFeesCCBWeek LoadFeesCCBWeek(TVyDataModule& gateway, int32_t weekEnd);

// The abbreviation of a site: its own (4 characters at most), else "OSH",
// "LDC" or "REG" by site type with the LocationID.
std::string FundingSiteAbbrev(const std::string* siteAbbrev, int32_t siteType, int32_t locationID);

// "Registered Care" to "Occasional Care" for care types 0 to 5, else
// "Unknown Care Type".
std::string FundingCareTypeName(int32_t careType);

}  // namespace qb
