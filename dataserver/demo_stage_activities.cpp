// Demo activities and child options: a catalogue of ten activities, three
// or four of them running at each vacation-care session with half of its
// booked children in one; five child groups for about 70% of the children of
// school-age sites; "No Photo" for a few children.

#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

const char* const kActivities[] = {
    "Craft Corner",  "Soccer Skills",    "Cooking Club", "Drama Games", "Nature Walk",
    "Lego Builders", "Music & Movement", "Science Lab",  "Board Games", "Kite Making"};

const char* const kGroups[] = {"Koalas", "Wombats", "Possums", "Echidnas", "Platypus"};

constexpr int kVacationCare = 3;
constexpr int kSchoolAgeSite = 1;

std::vector<int64_t> Column(SqliteDb& db, const std::string& sql) {
  std::vector<int64_t> values;
  SqliteStatement s = db.Prepare(sql);
  while (s.Step()) {
    values.push_back(s.Int(0));
  }
  return values;
}

void AddActivities(DemoStageContext& demo) {
  SqliteStatement add =
      demo.db.Prepare("INSERT INTO Activities (ActivityID, Activity) VALUES (?, ?)");
  int64_t id = 0;
  for (const char* name : kActivities) {
    add.Bind(1, ++id).Bind(2, std::string(name)).Run();
    add.Reset();
  }
}

// Each vacation-care session runs three or four activities; half of its
// booked children are booked into one of them.
void RunActivitiesAtSessions(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  SqliteStatement sessions = db.Prepare(
      "SELECT S.SessionDate, S.SessTypeID FROM Sessions AS S INNER JOIN SessionTypes AS T ON "
      "T.SessTypeID = S.SessTypeID WHERE T.CareType = ? ORDER BY S.SessionDate, S.SessTypeID");
  sessions.Bind(1, static_cast<int64_t>(kVacationCare));
  SqliteStatement runs = db.Prepare(
      "INSERT INTO SessionActivities (SessionDate, SessTypeID, ActivityID) VALUES (?, ?, ?)");
  SqliteStatement children = db.Prepare(
      "SELECT ChildID FROM Bookings WHERE SessionDate = ? AND SessTypeID = ? ORDER BY ChildID");
  SqliteStatement book = db.Prepare(
      "INSERT INTO SessionActivityBookings (SessionDate, SessTypeID, ChildID, ActivityID) VALUES "
      "(?, ?, ?, ?)");
  const int count = static_cast<int>(std::size(kActivities));
  while (sessions.Step()) {
    const int64_t date = sessions.Int(0);
    const int64_t type = sessions.Int(1);
    // A run of three or four neighbouring activities from a random start.
    std::vector<int64_t> running;
    const int wanted = 3 + demo.rng.Below(2);
    const int start = demo.rng.Below(count);
    for (int i = 0; i < wanted; ++i) {
      running.push_back(1 + (start + i) % count);
      runs.Bind(1, date).Bind(2, type).Bind(3, running.back()).Run();
      runs.Reset();
    }
    children.Bind(1, date).Bind(2, type);
    std::vector<int64_t> booked;
    while (children.Step()) {
      booked.push_back(children.Int(0));
    }
    children.Reset();
    for (size_t i = 0; i < booked.size(); ++i) {
      if (!demo.rng.Chance(50)) {
        continue;
      }
      book.Bind(1, date)
          .Bind(2, type)
          .Bind(3, booked[i])
          .Bind(4, running[static_cast<size_t>(demo.rng.Below(static_cast<int>(running.size())))]);
      book.Run();
      book.Reset();
    }
  }
}

// Five groups (string option 3) for about 70% of the school-age children,
// and "No Photo" (boolean option 1) for about one child in twenty-five, with
// a few more stored as "no".
void AddChildOptions(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  SqliteStatement group = db.Prepare(
      "INSERT INTO ChildStringOptionValues (ValueID, OptionID, OptionValue) VALUES (?, 3, ?)");
  int64_t valueId = 0;
  for (const char* name : kGroups) {
    group.Bind(1, ++valueId).Bind(2, std::string(name)).Run();
    group.Reset();
  }
  const std::vector<int64_t> schoolAge =
      Column(db,
             "SELECT DISTINCT CL.ChildID FROM ChildLocations AS CL INNER JOIN Locations AS L ON "
             "L.LocationID = CL.LocationID WHERE L.SiteType = " +
                 std::to_string(kSchoolAgeSite) + " ORDER BY CL.ChildID");
  SqliteStatement assign =
      db.Prepare("INSERT INTO ChildStringOptions (ChildID, OptionID, ValueID) VALUES (?, 3, ?)");
  for (int64_t child : schoolAge) {
    if (demo.rng.Chance(70)) {
      assign.Bind(1, child).Bind(2, static_cast<int64_t>(1 + demo.rng.Below(5))).Run();
      assign.Reset();
    }
  }
  SqliteStatement photo = db.Prepare(
      "INSERT INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES (?, 1, ?)");
  for (int64_t child : Column(db, "SELECT ChildID FROM Child ORDER BY ChildID")) {
    const int draw = demo.rng.Below(100);
    if (draw < 4 || draw >= 96) {
      photo.Bind(1, child).Bind(2, static_cast<int64_t>(draw < 4 ? 1 : 2)).Run();
      photo.Reset();
    }
  }
}

}  // namespace

void DemoActivitiesStage(DemoStageContext& demo) {
  AddActivities(demo);
  RunActivitiesAtSessions(demo);
  AddChildOptions(demo);
}

}  // namespace qb
