#pragma once
// The service's sites (at most twelve) and the care types each offers; the
// one place where care-type numbers become codes, names and labels. The site
// record's byte layout is fixed: the invoice report library reads it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/exception.h"

namespace qb {

class TVyDataModule;

inline constexpr int kMaxLocations = 12;
inline constexpr int kCareTypeCount = 6;

#pragma pack(push, 1)
struct TLocationRec {
  int32_t LocationID = 0;
  char Location[26] = {};   // Windows-1252, NUL-terminated
  char SiteAbbrev[8] = {};  // Windows-1252, NUL-terminated
  uint8_t SiteType = 0;     // 1 school age, 2 day care, 3 unfunded/registered
  uint8_t CareTypes[kCareTypeCount] = {};
  uint8_t PostCode[5] = {};  // length byte, then up to 4 characters
  uint8_t RegCarerCRN[11] = {};
  uint8_t Padding[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(TLocationRec) == 64);
static_assert(offsetof(TLocationRec, SiteType) == 38);
static_assert(offsetof(TLocationRec, PostCode) == 45);
static_assert(offsetof(TLocationRec, RegCarerCRN) == 50);

// Text of the record's fields as UTF-8, and the setters that cut to width.
std::string LocationName(const TLocationRec& rec);
std::string LocationAbbrev(const TLocationRec& rec);
std::string LocationPostCode(const TLocationRec& rec);
std::string LocationCRN(const TLocationRec& rec);
void SetLocationName(TLocationRec& rec, std::string_view utf8);
void SetLocationAbbrev(TLocationRec& rec, std::string_view utf8);
void SetLocationPostCode(TLocationRec& rec, std::string_view utf8);
void SetLocationCRN(TLocationRec& rec, std::string_view utf8);

class ELocationsError : public Exception {
 public:
  using Exception::Exception;
};

// Bit n set = site type n; the empty set means every site.
using TSiteTypes = uint8_t;

class TLocations {
 public:
  TLocations() = default;
  TLocations(const TLocations&) = delete;
  TLocations& operator=(const TLocations&) = delete;

  // nullptr for an empty slot or a position outside 0-11.
  TLocationRec* GetLocation(int index) const;
  int IndexOfID(int32_t locationID) const;
  TLocationRec* FindByID(int32_t locationID) const;
  int CountLocations(TSiteTypes siteTypes = 0) const;
  // Empty for a site that is not loaded.
  std::string SiteAbbrev(int32_t locationID) const;
  static const char* CareTypeCode(int careType);
  static const char* CareTypeName(int careType);
  // The bare code with fewer than two sites, else "ABBR - CODE".
  std::string CareTypeLabel(int32_t locationID, int careType) const;
  // 1 school age, 2 day care, 4 registered care.
  uint8_t CareGroups(int index) const;
  int CareTypeCount(int32_t locationID) const;
  // Takes ownership; raises ELocationsError when twelve are held.
  void Add(std::unique_ptr<TLocationRec> rec);

 private:
  std::array<std::unique_ptr<TLocationRec>, kMaxLocations> items_;
};

std::unique_ptr<TLocations> LoadLocations(TVyDataModule& gateway);

}  // namespace qb
