// Demo stage 2, families and children: customers with their notes, children
// with their sites and notes.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/demo_stages.h"

namespace qb {

namespace {

// Fills the demo database with families and their children, drawing names, addresses, notes and
// ages from the shared random generator. DemoFamiliesStage works family by family: it inserts the
// parent, then the family notes, then each child with its site and perhaps a medical note, reusing
// prepared statements and taking IDs from running counters. Fixed family numbers steer the special
// cases inside that loop. Two updates follow once the children exist: the last child loses its
// surname, then AddSameNamedChildren gives two children one name.
const char* const kSurnames[] = {
    "Smith",    "Jones",    "Williams",     "Brown",    "Wilson",  "Taylor",   "Nguyen",
    "Johnson",  "Martin",   "White",        "Anderson", "Walker",  "Thompson", "Thomas",
    "Lee",      "Ryan",     "Robinson",     "Kelly",    "King",    "Harris",   "Davis",
    "Wright",   "Mitchell", "Campbell",     "Hall",     "Clarke",  "Young",    "Scott",
    "Edwards",  "Murphy",   "Hughes",       "Patel",    "Chen",    "Singh",    "O'Brien",
    "McDonald", "Russo",    "Papadopoulos", "Kaur",     "Tran",    "Morgan",   "Bennett",
    "Cooper",   "Fraser",   "Gallagher",    "Hoang",    "Jackson", "Khan"};
const char* const kMothers[] = {"Sarah",  "Emma",    "Jessica", "Rebecca", "Melissa", "Rachel",
                                "Kate",   "Amy",     "Lauren",  "Hannah",  "Priya",   "Mei",
                                "Sophie", "Natalie", "Olivia",  "Chloe",   "Linh",    "Fatima"};
const char* const kFathers[] = {"James",  "Michael", "David", "Daniel", "Matthew", "Andrew",
                                "Chris",  "Ben",     "Luke",  "Sam",    "Raj",     "Wei",
                                "Thomas", "Nathan",  "Ahmed", "Josh",   "Duc",     "Liam"};
const char* const kGirls[] = {"Charlotte", "Amelia", "Isla",   "Mia",  "Ava",  "Grace",
                              "Willow",    "Harper", "Ella",   "Zoe",  "Ruby", "Evie",
                              "Matilda",   "Ivy",    "Sienna", "Lily", "Aria", "Maya"};
const char* const kBoys[] = {"Oliver", "Noah",   "Jack",     "Leo",    "William", "Henry",
                             "Lucas",  "Thomas", "Charlie",  "Hudson", "Archie",  "Oscar",
                             "Ethan",  "Max",    "Harrison", "Arlo",   "Finn",    "Isaac"};
const char* const kStreets[] = {"Banksia St", "Wattle Ave",  "Gum Tree Rd", "Ocean Pde",
                                "Hill St",    "River Rd",    "Station St",  "Park Lane",
                                "Church St",  "Bay View Tce"};
const char* const kSuburbs[] = {"Sunnyside 2999", "Riverbend 2998", "Eastwood 2997",
                                "Hilltop 2996"};
const char* const kNoteTopics[] = {"Asthma - puffer in bag", "Peanut allergy - EpiPen",
                                   "Eczema cream after lunch", "Hay fever in spring",
                                   "Lactose intolerant"};
const char* const kFamilyNotes[] = {"Prefers contact by e-mail.",
                                    "Grandmother collects on Thursdays.",
                                    "Direct debit set up at enrolment.",
                                    "Asked about vacation care places.",
                                    "Court order on file - see director.",
                                    "Phoned about the fee statement.",
                                    "Will pay the balance on Friday.",
                                    "New mobile number given at pick-up.",
                                    "Moving house next month.",
                                    "Gate code changed - told the family."};

// Families the customer page must cope with: no family name, an empty
// account name, a note that starts with blank lines, two notes written on one
// day and a child born on 29 February. About one family in ten has only
// children who have left. Every 25th child has no site of its own (it may
// go to any), and two children of different families share a name.
constexpr int kSameDayNotesFamily = 2;
constexpr int kBlankLinesNoteFamily = 3;
constexpr int kNullFamilyNameFamily = 5;
constexpr int kEmptyAccountNameFamily = 6;
constexpr int kLeapDayChildFamily = 7;
constexpr int kMaxParentNotes = 4;
constexpr int kChildrenPerSitelessChild = 25;

// Matches families 4, 14, 24 and so on, whose children are stored with Active 0. None of the
// special family numbers ends in 4, so their children stay active.
bool IsInactiveFamily(int parentId) {
  return parentId % 10 == 4;
}

// One to three lines of a family note; some were typed where lines end in a
// bare line feed.
std::string FamilyNoteText(DemoRandom& rng) {
  // Drawn once per note, so the lines added here all break the same way.
  const char* lineEnd = rng.Chance(25) ? "\n" : "\r\n";
  std::string text = rng.Pick(kFamilyNotes);
  // Below(3) adds zero, one or two further lines; a sentence may repeat.
  for (int lines = rng.Below(3); lines > 0; --lines) {
    text += lineEnd;
    text += rng.Pick(kFamilyNotes);
  }
  return text;
}

// The prefix brings its own spacing: "02 " gives the form 02 1234 5678, while "04" gives 041234
// 5678. The zero padding keeps the length fixed even for small draws.
std::string Phone(DemoRandom& rng, const char* prefix) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%04d %04d", prefix, rng.Below(10000), rng.Below(10000));
  return text;
}

// The first two active day-care children of ordinary families (none of the
// awkward ones above) that belong to different families get the same name and
// are marked DuplicateName; the second one's parent has no first name.
void AddSameNamedChildren(SqliteDb& db) {
  // The inner join leaves out children without a site, and location 2 is where the stage puts
  // children below school age.
  SqliteStatement find = db.Prepare(
      "SELECT Child.ChildID, Child.ParentID FROM Child INNER JOIN ChildLocations ON "
      "ChildLocations.ChildID = Child.ChildID WHERE ChildLocations.LocationID = 2 AND "
      "Child.Active <> 0 AND Child.LastName Is Not Null AND Child.ParentID > ? ORDER BY "
      "Child.ChildID");
  // This works as a lower bound because 7 is the highest special family number; a special case
  // given a higher number could be picked here.
  find.Bind(1, static_cast<int64_t>(kLeapDayChildFamily));
  int64_t first = 0, firstParent = 0, second = 0, secondParent = 0;
  // Siblings of the first child are passed over. With children 10 and 11 in family 8 and child 12
  // in family 9, the pair is 10 and 12.
  while (find.Step() && second == 0) {
    if (first == 0) {
      first = find.Int(0);
      firstParent = find.Int(1);
    } else if (find.Int(1) != firstParent) {
      second = find.Int(0);
      secondParent = find.Int(1);
    }
  }
  // A small demo may hold no such pair; then no child or parent is changed.
  if (second == 0) {
    return;
  }
  // The first child is in the update too, because it needs the DuplicateName mark; its name is
  // merely set to itself, so the order in which the two rows are updated does not matter.
  db.Prepare(
        "UPDATE Child SET FirstName = (SELECT FirstName FROM Child WHERE ChildID = ?1), LastName "
        "= (SELECT LastName FROM Child WHERE ChildID = ?1), DuplicateName = 1 WHERE ChildID IN "
        "(?1, ?2)")
      .Bind(1, first)
      .Bind(2, second)
      .Run();
  db.Prepare("UPDATE Parents SET FirstName = NULL WHERE ParentID = ?").Bind(1, secondParent).Run();
}

}  // namespace

void DemoFamiliesStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  DemoRandom& rng = demo.rng;
  DemoSummary& summary = demo.summary;
  const int year = demo.year;
  const int32_t yearStart = EncodeDayNo(year, 1, 1);
  // InvoiceInterval is the literal 1 and takes no parameter, so parameter 16 is
  // RelationshipToChild.
  SqliteStatement addParent = db.Prepare(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName, FirstName, LastName, Gender, "
      "HomePhone, MMobile, HAddress1, HAddress2, MAddress1, MAddress2, EmailAddresses, "
      "BPAYCustRef, EmailInvoice, InvoiceInterval, RelationshipToChild) VALUES (?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)");
  SqliteStatement addChild = db.Prepare(
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Sex, Birthdate, Grade, Active, "
      "IndigenousStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)");
  SqliteStatement addChildLocation =
      db.Prepare("INSERT INTO ChildLocations (ChildID, LocationID) VALUES (?, ?)");
  SqliteStatement addParentNote = db.Prepare(
      "INSERT INTO ParentNotes (NoteID, ParentID, NoteDate, PriorityNote, Notes) VALUES (?, ?, ?, "
      "?, ?)");
  SqliteStatement addChildNote = db.Prepare(
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES (?, "
      "?, ?, ?, ?, ?)");

  // These run on across families and are raised before use, so IDs start at 1. childId also
  // decides which children get no site.
  int childId = 0, parentNoteId = 0, childNoteId = 0;
  // The special cases need at least seven families, and the same-named pair needs two more
  // families above number 7 with suitable children.
  for (int parentId = 1; parentId <= demo.familyCount; ++parentId) {
    std::string surname = rng.Pick(kSurnames);
    std::string mother = rng.Pick(kMothers);
    std::string father = rng.Pick(kFathers);
    // Both first names are drawn before this choice, so either outcome uses up the same number of
    // draws.
    bool singleFather = rng.Chance(10);
    std::string first = singleFather ? father : mother;
    std::string street = std::to_string(1 + rng.Below(180)) + " " + rng.Pick(kStreets);
    std::string suburb = rng.Pick(kSuburbs);
    std::string email = first + "." + surname + std::to_string(parentId) + "@example.net";
    for (char& c : email) {
      // The apostrophe in O'Brien becomes a hyphen, so family 12 gets o-brien12 before the at
      // sign. The cast to unsigned char is needed because tolower is undefined for negative
      // values.
      c = c == '\'' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    char ref[16];
    // Family 12 gets the reference 100012.
    std::snprintf(ref, sizeof ref, "%06d", 100000 + parentId);
    addParent.Bind(1, static_cast<int64_t>(parentId));
    // Only FamilyName is left null; LastName below still receives the surname.
    if (parentId == kNullFamilyNameFamily) {
      addParent.BindNull(2);
    } else {
      addParent.Bind(2, surname);
    }
    // The account name is an empty string here, not null, so it is a different case from the
    // missing family name.
    addParent.Bind(3, parentId == kEmptyAccountNameFamily ? std::string() : first + " " + surname)
        .Bind(4, first)
        .Bind(5, surname)
        .Bind(6, std::string(singleFather ? "M" : "F"))
        .Bind(7, Phone(rng, "02 "))
        .Bind(8, Phone(rng, "04"))
        .Bind(9, street)
        .Bind(10, suburb)
        .Bind(11, street)
        .Bind(12, suburb)
        .Bind(13, email)
        .Bind(14, std::string(ref))
        .Bind(15, static_cast<int64_t>(rng.Chance(70) ? 1 : 0))
        .Bind(16, std::string(singleFather ? "Father" : "Mother"));
    addParent.Run();
    addParent.Reset();
    ++summary.families;

    int notes = rng.Below(kMaxParentNotes + 1);
    // The draw may give no notes at all, so these two families are raised to the number their
    // special case needs.
    if (parentId == kSameDayNotesFamily) {
      notes = std::max(notes, 2);
    } else if (parentId == kBlankLinesNoteFamily) {
      notes = std::max(notes, 1);
    }
    // Declared outside the loop so that the second note of the same-day family can reuse the first
    // one's date.
    int32_t noteDate = 0;
    for (int n = 0; n < notes; ++n) {
      const bool sameDay = parentId == kSameDayNotesFamily && n == 1;
      // Other notes fall between 299 days ago and today, in no particular order by NoteID.
      noteDate = sameDay ? noteDate : demo.today - rng.Below(300);
      std::string text = FamilyNoteText(rng);
      if (parentId == kBlankLinesNoteFamily && n == 0) {
        text = "\r\n\r\n" + text;
      }
      addParentNote.Bind(1, static_cast<int64_t>(++parentNoteId))
          .Bind(2, static_cast<int64_t>(parentId))
          .Bind(3, static_cast<int64_t>(noteDate))
          .Bind(4, static_cast<int64_t>(rng.Chance(20) ? 1 : 0))
          .Bind(5, text);
      addParentNote.Run();
      addParentNote.Reset();
    }

    // The second draw applies only to the 55% left over, so about 45% of families have one child,
    // 44% two and 11% three.
    int kids = rng.Chance(45) ? 1 : rng.Chance(80) ? 2 : 3;
    for (int k = 0; k < kids; ++k) {
      ++childId;
      bool girl = rng.Chance(50);
      bool schoolAge = rng.Chance(55);
      // School children are 5 to 11, the others 0 to 4.
      int age = schoolAge ? 5 + rng.Below(7) : rng.Below(5);
      // The age is the one reached by the end of the year before the demo year, so a child of 5
      // turns 6 during the demo year. Days stop at 28 so that the date is valid in February too.
      int32_t birth = EncodeDayNo(year - age - 1, 1 + rng.Below(12), 1 + rng.Below(28));
      if (parentId == kLeapDayChildFamily && k == 0) {
        int leapYear = year - age - 1;
        // Steps back to the nearest leap year, for example from 2022 to 2020. The grade and site
        // still follow the drawn age, so this child can be older than they suggest.
        while (!IsLeapYear(leapYear)) {
          --leapYear;
        }
        birth = EncodeDayNo(leapYear, 2, 29);
      }
      // Age 5 gives K, 6 gives Year 1 and 11 gives Year 6; younger children get an empty string.
      std::string grade = schoolAge ? (age == 5 ? "K" : "Year " + std::to_string(age - 5)) : "";
      addChild.Bind(1, static_cast<int64_t>(childId))
          .Bind(2, static_cast<int64_t>(parentId))
          .Bind(3, std::string(girl ? rng.Pick(kGirls) : rng.Pick(kBoys)))
          .Bind(4, surname)
          .Bind(5, std::string(girl ? "F" : "M"))
          .Bind(6, static_cast<int64_t>(birth))
          .Bind(7, grade)
          .Bind(8, static_cast<int64_t>(IsInactiveFamily(parentId) ? 0 : 1));
      addChild.Run();
      addChild.Reset();
      ++summary.children;
      // Children 25, 50 and so on get no row here. The others go to site 1 if of school age,
      // otherwise to site 2.
      if (childId % kChildrenPerSitelessChild != 0) {
        addChildLocation.Bind(1, static_cast<int64_t>(childId))
            .Bind(2, static_cast<int64_t>(schoolAge ? 1 : 2));
        addChildLocation.Run();
        addChildLocation.Reset();
      }
      // About one child in eight has a note. It is marked medical and dated within the first
      // hundred days of the demo year.
      if (rng.Chance(12)) {
        addChildNote.Bind(1, static_cast<int64_t>(++childNoteId))
            .Bind(2, static_cast<int64_t>(childId))
            .Bind(3, static_cast<int64_t>(yearStart + rng.Below(100)))
            .Bind(4, static_cast<int64_t>(1))
            .Bind(5, static_cast<int64_t>(rng.Chance(50) ? 1 : 0))
            .Bind(6, std::string(rng.Pick(kNoteTopics)));
        addChildNote.Run();
        addChildNote.Reset();
      }
    }
  }
  // One child whose surname was never given.
  db.ExecScript(
      "UPDATE Child SET LastName = NULL WHERE ChildID = (SELECT Max(ChildID) FROM Child)");
  // Must come after the surname is cleared: the search skips children without a last name, so the
  // last child cannot be picked and then lose the shared name.
  AddSameNamedChildren(db);
}

}  // namespace qb
