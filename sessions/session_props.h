#pragma once
// One session type's properties as its properties dialog edits them: read
// from its SessionTypes row and its site's funding places, and written back
// as one UPDATE of the columns that changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sessions/day_boxes.h"
#include "sessions/locations.h"

namespace qb {

class TVyDataModule;

inline constexpr int kRollTypeCount = 13;
// The attendance roll layouts by RollType (0-12).
const char* RollTypeName(int rollType);

struct TSessionProps {
  int32_t LocationID = 0;
  std::string SessionType;  // at most 30 characters entered
  std::string AbbrevName;   // at most 5 characters entered
  int32_t StartTime = 0, EndTime = 0;
  bool PrintStartTime = false, PrintEndTime = false;
  int16_t CareType = 0, MaxAttend = 0;
  TColor SessionColor = 0;
  bool PromptShortStay = false;
  bool Child02Incl = false, Child2Only = false, Child3Up = false, SchoolAgeIncl = false;
  int32_t RollType = 0;
  int32_t Places = 0;
  // 0 none, 1 in-house, 2 off-site, -1 nothing chosen.
  int32_t PreschoolIndicator = 0;
  float PreschoolHours = 0;
  bool AllowPubHolSessions = false;
};

struct TLoadedSessionProps {
  TSessionProps Props;
  // Servers of older versions keep no AllowPubHolSessions column.
  bool HasAllowPubHolSessions = false;
  std::unique_ptr<TLocations> Locations;
};

// The session type's row, its approval's places and the sites; a type that
// does not exist raises an exception.
TLoadedSessionProps LoadSessionProps(TVyDataModule& gateway, int32_t sessTypeID);

// One "column = value" per changed column, in the table's order of
// properties; AllowPubHolSessions only when the column exists. Numbers use
// "." as decimal point whatever the locale.
std::vector<std::string> SessionPropsAssignments(const TSessionProps& before,
                                                 const TSessionProps& after,
                                                 bool hasAllowPubHolSessions);

// Runs the UPDATE of the changed columns; nothing when none changed.
void SaveSessionProps(TVyDataModule& gateway, int32_t sessTypeID, const TSessionProps& before,
                      const TSessionProps& after, bool hasAllowPubHolSessions);

}  // namespace qb
