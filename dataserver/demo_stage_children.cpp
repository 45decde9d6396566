// Demo data for the customer page's children tab: census choices for every
// child (most "none") and Centrelink names for about a third; note texts
// that begin with blank lines; one or two other items for about a quarter of
// the children, and a blank value of one item for three; checklist values for about half, with a
// checklist item that defaults to "no"; counts of children at other services for a few families;
// and documents for about one child in ten. The documents' files are made by scripts/run-demo from
// the list this stage gives the summary; one document has no file, one file carries two
// descriptions and one path was stored with backslashes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

const char* const kMiddleNames[] = {"James", "Rose", "Lee", "Marie", "Alexander", "Jane", "Kai"};

struct OtherItem {
  const char* name;
  const char* values[3];
};

const OtherItem kOtherItems[] = {
    {"Doctor", {"Dr Lee, Sunnyside Medical", "Dr Patel, Riverbend Clinic", "Dr Nguyen"}},
    {"Pick-up password", {"Wombat", "Blue gate", "Tuesday"}},
    {"Swimming level", {"Level 1", "Level 2", "Level 3"}},
    {"Dietary needs", {"Vegetarian", "Halal", "No pork"}},
    {"Bus route", {"Route 12", "Route 7", "School bus"}},
};

struct DocumentKind {
  const char* description;
  const char* fileName;
};

const DocumentKind kDocuments[] = {
    {"Immunisation record", "immunisation record.html"},
    {"Enrolment form", "enrolment form.html"},
    {"Medical action plan", "medical action plan.html"},
    {"Birth certificate", "birth certificate.txt"},
};

constexpr int kCensusPercent = 33;
constexpr int kOtherItemsPercent = 25;
constexpr int kChecklistPercent = 50;
constexpr int kDocumentsPercent = 10;
constexpr int kExternalFamilyEvery = 15;
constexpr int64_t kNoPhotoOption = 1;
constexpr int64_t kDefaultFalseOption = 4;

struct DemoChild {
  int64_t childID;
  int64_t parentID;
  std::string firstName;
  std::string familyName;
};

std::vector<DemoChild> Children(SqliteDb& db) {
  std::vector<DemoChild> children;
  SqliteStatement s = db.Prepare(
      "SELECT C.ChildID, C.ParentID, IFNULL(C.FirstName, 'Child'), IFNULL(P.FamilyName, "
      "'Family') FROM Child AS C INNER JOIN Parents AS P ON P.ParentID = C.ParentID ORDER BY "
      "C.ChildID");
  while (s.Step()) {
    children.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3)});
  }
  return children;
}

// The census columns the children tab reads without a Null test are 0
// ("none") for every child; about a third of the children have a
// Centrelink name (a few without a first name, some with a middle name) and
// some of them census choices with their dates.
void AddCensus(DemoStageContext& demo, const std::vector<DemoChild>& children) {
  SqliteDb& db = demo.db;
  db.ExecScript(
      "UPDATE Child SET IndigenousStatus = IFNULL(IndigenousStatus, 0), Disability = "
      "IFNULL(Disability, 0), DisabilityDate = IFNULL(DisabilityDate, 0), SpecialNeeds = "
      "IFNULL(SpecialNeeds, 0), SpecialNeedsDate = IFNULL(SpecialNeedsDate, 0)");
  SqliteStatement clink = db.Prepare(
      "UPDATE Child SET ClinkLastName = IFNULL(LastName, ?2), ClinkFirstName = ?3, MiddleName = "
      "?4, IndigenousStatus = ?5, Disability = ?6, DisabilityDate = ?7, SpecialNeeds = ?8, "
      "SpecialNeedsDate = ?9 WHERE ChildID = ?1");
  bool firstNameless = true;
  for (const DemoChild& child : children) {
    if (!demo.rng.Chance(kCensusPercent)) {
      continue;
    }
    clink.Bind(1, child.childID).Bind(2, child.familyName);
    if (firstNameless) {
      clink.BindNull(3);
      firstNameless = false;
    } else {
      clink.Bind(3, child.firstName);
    }
    if (demo.rng.Chance(40)) {
      clink.Bind(4, std::string(demo.rng.Pick(kMiddleNames)));
    } else {
      clink.BindNull(4);
    }
    const int32_t noticed = demo.today - 30 - demo.rng.Below(600);
    const int64_t disability = demo.rng.Chance(15) ? 1 + demo.rng.Below(6) : 0;
    const int64_t needs = demo.rng.Chance(15) ? 1 + demo.rng.Below(5) : 0;
    clink.Bind(5, static_cast<int64_t>(demo.rng.Chance(20) ? 1 + demo.rng.Below(4) : 0))
        .Bind(6, disability)
        .Bind(7, static_cast<int64_t>(disability != 0 ? noticed : 0))
        .Bind(8, needs)
        .Bind(9, static_cast<int64_t>(needs != 0 ? noticed + 7 : 0))
        .Run();
    clink.Reset();
  }
}

// Every fourth note with a text begins with blank lines; one of them was
// typed where lines end in a bare line feed.
void AddBlankLinesToNotes(DemoStageContext& demo) {
  demo.db.ExecScript(
      "UPDATE ChildNoteTexts SET NoteText = char(13, 10, 13, 10) || NoteText WHERE NoteText <> "
      "'' AND NoteID % 4 = 1;"
      "UPDATE ChildNoteTexts SET NoteText = char(10) || NoteText WHERE NoteID = (SELECT "
      "Min(NoteID) FROM ChildNoteTexts WHERE NoteText <> '' AND NoteID % 4 = 1)");
}

int64_t AddOptionName(SqliteDb& db, const std::string& name) {
  db.Prepare(
        "INSERT INTO ChildStringOptionNames (OptionID, OptionName) SELECT IFNULL(Max(OptionID), "
        "0) + 1, ? FROM ChildStringOptionNames")
      .Bind(1, name)
      .Run();
  return db.LastInsertRowId();
}

// One or two items besides the school or group for about a quarter of the
// children, their values shared among children.
void AddOtherItems(DemoStageContext& demo, const std::vector<DemoChild>& children) {
  SqliteDb& db = demo.db;
  std::vector<int64_t> optionIDs;
  for (const OtherItem& item : kOtherItems) {
    optionIDs.push_back(AddOptionName(db, item.name));
  }
  SqliteStatement findValue = db.Prepare(
      "SELECT ValueID FROM ChildStringOptionValues WHERE OptionID = ? AND OptionValue = ?");
  SqliteStatement addValue = db.Prepare(
      "INSERT INTO ChildStringOptionValues (ValueID, OptionID, OptionValue) SELECT "
      "IFNULL(Max(ValueID), 0) + 1, ?, ? FROM ChildStringOptionValues");
  SqliteStatement assign = db.Prepare(
      "INSERT OR REPLACE INTO ChildStringOptions (ChildID, OptionID, ValueID) VALUES (?, ?, ?)");
  const int kinds = static_cast<int>(std::size(kOtherItems));
  for (const DemoChild& child : children) {
    if (!demo.rng.Chance(kOtherItemsPercent)) {
      continue;
    }
    const int first = demo.rng.Below(kinds);
    const int count = demo.rng.Chance(40) ? 2 : 1;
    for (int i = 0; i < count; ++i) {
      const int kind = (first + i * 2) % kinds;
      const int64_t optionID = optionIDs[static_cast<size_t>(kind)];
      const std::string value = kOtherItems[kind].values[demo.rng.Below(3)];
      findValue.Bind(1, optionID).Bind(2, value);
      int64_t valueID = 0;
      if (findValue.Step()) {
        valueID = findValue.Int(0);
      } else {
        addValue.Bind(1, optionID).Bind(2, value).Run();
        addValue.Reset();
        valueID = db.LastInsertRowId();
      }
      findValue.Reset();
      assign.Bind(1, child.childID).Bind(2, optionID).Bind(3, valueID).Run();
      assign.Reset();
    }
  }
}

// A blank value of the first other item, kept by three active children
// who have no other item, as values cleared outside the program are.
void AddBlankItemValues(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  db.ExecScript(
      "INSERT INTO ChildStringOptionValues (ValueID, OptionID, OptionValue) SELECT "
      "IFNULL(Max(ValueID), 0) + 1, (SELECT OptionID FROM ChildStringOptionNames WHERE OptionName "
      "= 'Doctor'), '' FROM ChildStringOptionValues;"
      "INSERT INTO ChildStringOptions (ChildID, OptionID, ValueID) SELECT ChildID, V.OptionID, "
      "V.ValueID FROM Child, ChildStringOptionValues AS V WHERE V.ValueID = (SELECT Max(ValueID) "
      "FROM ChildStringOptionValues) AND Child.Active <> 0 AND Child.ChildID % 7 = 0 AND Not "
      "Exists (SELECT * FROM ChildStringOptions AS O WHERE O.ChildID = Child.ChildID AND "
      "O.OptionID <> 3) ORDER BY ChildID LIMIT 3;");
}

// A checklist item that new children have as "no", and yes or no values of
// the checklist items for about half of the children ("No Photo" is left as
// the activities stage set it).
void AddChecklistValues(DemoStageContext& demo, const std::vector<DemoChild>& children) {
  SqliteDb& db = demo.db;
  db.Prepare(
        "INSERT INTO ChildBooleanOptionNames (OptionID, OptionName, DefaultToFalse) VALUES (?, "
        "'Sunscreen supplied', 1)")
      .Bind(1, kDefaultFalseOption)
      .Run();
  SqliteStatement set = db.Prepare(
      "INSERT OR IGNORE INTO ChildBooleanOptions (ChildID, OptionID, OptionValue) VALUES (?, ?, "
      "?)");
  for (const DemoChild& child : children) {
    if (!demo.rng.Chance(kChecklistPercent)) {
      continue;
    }
    for (int64_t option = kNoPhotoOption + 1; option <= kDefaultFalseOption; ++option) {
      if (demo.rng.Chance(60)) {
        const int64_t value = demo.rng.Chance(option == 2 ? 10 : 80) ? 1 : 2;
        set.Bind(1, child.childID).Bind(2, option).Bind(3, value).Run();
        set.Reset();
      }
    }
  }
}

// Every fifteenth family has children in care elsewhere: a count from last
// financial year and, for some, a later change (once to none).
void AddExternalChildren(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  SqliteStatement add = db.Prepare(
      "INSERT INTO ExternalChildren (ParentID, StartDate, NumExternal) VALUES (?, ?, ?)");
  const int32_t lastYear = FinancialYearStart(FinancialYearStart(demo.today) - 1);
  bool oneToNone = true;
  for (int parentID = kExternalFamilyEvery; parentID <= demo.familyCount;
       parentID += kExternalFamilyEvery) {
    const int64_t first = 1 + demo.rng.Below(2);
    add.Bind(1, static_cast<int64_t>(parentID))
        .Bind(2, static_cast<int64_t>(lastYear + 7 * demo.rng.Below(20)))
        .Bind(3, first)
        .Run();
    add.Reset();
    if (demo.rng.Chance(60)) {
      const int64_t later = oneToNone ? 0 : first + 1;
      oneToNone = false;
      add.Bind(1, static_cast<int64_t>(parentID))
          .Bind(2, static_cast<int64_t>(demo.today - 7 * (1 + demo.rng.Below(12))))
          .Bind(3, later)
          .Run();
      add.Reset();
    }
  }
}

std::string FolderName(const DemoChild& child) {
  std::string folder = child.familyName + "-" + std::to_string(child.parentID);
  for (char& c : folder) {
    c = c == ' ' ? '-' : c;
  }
  return folder;
}

// Documents for about one child in ten, in a folder of the family; the
// file list (with "/" separators) goes to the summary for the demo script.
// The first child with documents has one file under two descriptions and
// the second one path stored with backslashes; the last document added has
// no file.
void AddDocuments(DemoStageContext& demo, const std::vector<DemoChild>& children) {
  SqliteStatement add = demo.db.Prepare(
      "INSERT INTO ChildDocuments (ChildID, RelativePath, Description) VALUES (?, ?, ?)");
  const auto store = [&](int64_t childID, const std::string& path, const std::string& description) {
    add.Bind(1, childID).Bind(2, path).Bind(3, description).Run();
    add.Reset();
  };
  int withDocuments = 0;
  const DemoChild* last = nullptr;
  for (const DemoChild& child : children) {
    if (!demo.rng.Chance(kDocumentsPercent)) {
      continue;
    }
    ++withDocuments;
    last = &child;
    const std::string folder = FolderName(child);
    const int kinds = static_cast<int>(std::size(kDocuments));
    const int first = demo.rng.Below(kinds);
    const int count = 1 + demo.rng.Below(2);
    for (int i = 0; i < count; ++i) {
      const DocumentKind& kind = kDocuments[(first + i) % kinds];
      const std::string file = folder + "/" + child.firstName + " " + kind.fileName;
      std::string stored = file;
      if (withDocuments == 2 && i == 0) {
        stored = folder + "\\" + child.firstName + " " + kind.fileName;
      }
      store(child.childID, stored, kind.description);
      demo.summary.documentFiles.push_back(file);
    }
    if (withDocuments == 1) {
      const std::string orders = folder + "/" + child.firstName + " court orders.txt";
      store(child.childID, orders, "Court order");
      store(child.childID, orders, "Parenting plan");
      demo.summary.documentFiles.push_back(orders);
    }
  }
  if (last != nullptr) {
    store(last->childID, FolderName(*last) + "/" + last->firstName + " old enrolment form.html",
          "Enrolment form (previous year)");
  }
}

}  // namespace

void DemoChildrenTabStage(DemoStageContext& demo) {
  const std::vector<DemoChild> children = Children(demo.db);
  AddCensus(demo, children);
  AddBlankLinesToNotes(demo);
  AddOtherItems(demo, children);
  AddBlankItemValues(demo);
  AddChecklistValues(demo, children);
  AddExternalChildren(demo);
  AddDocuments(demo, children);
}

}  // namespace qb
