#include "sessions/locations.h"

#include <algorithm>
#include <cstring>

#include "core/windows_1252.h"

namespace qb {

namespace {

// Cut by bytes of the 8-bit form: every Windows-1252 character is one byte.
void PutZ(char* dest, size_t size, std::string_view utf8) {
  std::string ansi = Utf8ToWin1252(utf8);
  size_t n = std::min(ansi.size(), size - 1);
  std::memset(dest, 0, size);
  std::memcpy(dest, ansi.data(), n);
}

void PutShort(uint8_t* dest, size_t size, std::string_view utf8) {
  std::string ansi = Utf8ToWin1252(utf8);
  size_t n = std::min(ansi.size(), size - 1);
  std::memset(dest, 0, size);
  dest[0] = static_cast<uint8_t>(n);
  std::memcpy(dest + 1, ansi.data(), n);
}

std::string GetZ(const char* src, size_t size) {
  return Win1252ToUtf8(std::string_view(src, strnlen(src, size)));
}

std::string GetShort(const uint8_t* src, size_t size) {
  size_t n = std::min<size_t>(src[0], size - 1);
  return Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(src + 1), n));
}

}  // namespace

std::string LocationName(const TLocationRec& rec) {
  return GetZ(rec.Location, sizeof rec.Location);
}
std::string LocationAbbrev(const TLocationRec& rec) {
  return GetZ(rec.SiteAbbrev, sizeof rec.SiteAbbrev);
}
std::string LocationPostCode(const TLocationRec& rec) {
  return GetShort(rec.PostCode, sizeof rec.PostCode);
}
std::string LocationCRN(const TLocationRec& rec) {
  return GetShort(rec.RegCarerCRN, sizeof rec.RegCarerCRN);
}
void SetLocationName(TLocationRec& rec, std::string_view utf8) {
  PutZ(rec.Location, sizeof rec.Location, utf8);
}
void SetLocationAbbrev(TLocationRec& rec, std::string_view utf8) {
  PutZ(rec.SiteAbbrev, sizeof rec.SiteAbbrev, utf8);
}
void SetLocationPostCode(TLocationRec& rec, std::string_view utf8) {
  PutShort(rec.PostCode, sizeof rec.PostCode, utf8);
}
void SetLocationCRN(TLocationRec& rec, std::string_view utf8) {
  PutShort(rec.RegCarerCRN, sizeof rec.RegCarerCRN, utf8);
}

TLocationRec* TLocations::GetLocation(int index) const {
  if (index < 0 || index >= kMaxLocations) {
    return nullptr;
  }
  return items_[index].get();
}

int TLocations::IndexOfID(int32_t locationID) const {
  for (int i = 0; i < kMaxLocations && items_[i]; ++i) {
    if (items_[i]->LocationID == locationID) {
      return i;
    }
  }
  return -1;
}

TLocationRec* TLocations::FindByID(int32_t locationID) const {
  return GetLocation(IndexOfID(locationID));
}

int TLocations::CountLocations(TSiteTypes siteTypes) const {
  int count = 0;
  for (int i = 0; i < kMaxLocations && items_[i]; ++i) {
    uint8_t type = items_[i]->SiteType;
    if (siteTypes == 0 || (type < 8 && (siteTypes & (1u << type)) != 0)) {
      ++count;
    }
  }
  return count;
}

std::string TLocations::SiteAbbrev(int32_t locationID) const {
  const TLocationRec* rec = FindByID(locationID);
  return rec ? LocationAbbrev(*rec) : std::string();
}

const char* TLocations::CareTypeCode(int careType) {
  static const char* const kCodes[kCareTypeCount] = {"REG", "ASC", "BSC", "VAC", "LDC", "OCC"};
  return careType >= 0 && careType < kCareTypeCount ? kCodes[careType] : "UNK";
}

const char* TLocations::CareTypeName(int careType) {
  static const char* const kNames[kCareTypeCount] = {"Registered Care",    "After School Care",
                                                     "Before School Care", "Vacation Care",
                                                     "Long Day Care",      "Occasional Care"};
  return careType >= 0 && careType < kCareTypeCount ? kNames[careType] : "Unknown";
}

std::string TLocations::CareTypeLabel(int32_t locationID, int careType) const {
  if (CountLocations() < 2) {
    return CareTypeCode(careType);
  }
  return SiteAbbrev(locationID) + " - " + CareTypeCode(careType);
}

uint8_t TLocations::CareGroups(int index) const {
  const TLocationRec* rec = GetLocation(index);
  if (!rec) {
    return 0;
  }
  uint8_t groups = 0;
  if (rec->CareTypes[0]) {
    groups |= 4;
  }
  if (rec->CareTypes[1] || rec->CareTypes[2] || rec->CareTypes[3]) {
    groups |= 1;
  }
  if (rec->CareTypes[4] || rec->CareTypes[5]) {
    groups |= 2;
  }
  return groups;
}

int TLocations::CareTypeCount(int32_t locationID) const {
  const TLocationRec* rec = FindByID(locationID);
  if (!rec) {
    return 0;
  }
  return static_cast<int>(std::count_if(std::begin(rec->CareTypes), std::end(rec->CareTypes),
                                        [](uint8_t f) { return f != 0; }));
}

void TLocations::Add(std::unique_ptr<TLocationRec> rec) {
  int count = CountLocations();
  if (count >= kMaxLocations) {
    throw ELocationsError("Maximum Locations (" + std::to_string(kMaxLocations) + ") exceeded");
  }
  items_[count] = std::move(rec);
}

}  // namespace qb
