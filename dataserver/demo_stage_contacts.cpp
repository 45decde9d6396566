// Demo stage of the families' emergency contacts: one to four a family in
// their order of precedence, each with one to four detail lines. A family
// whose customer is the mother lists the father first and names him as its
// second parent or guardian.

#include <algorithm>
#include <string>
#include <vector>

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

// Fills Contacts and ContactDetails for each row of Parents, drawing names, relationships and
// details from the small tables below with the stage's random source. For each contact it inserts
// the row, takes the new row's ID, links that ID back to Parents when the contact is the father,
// and then stores the detail lines under it. The first contact of one fixed family also gets a
// note with markup characters, whatever the draws gave.
const char* const kMen[] = {"Peter", "Robert", "Greg",  "Tony",  "Mark",
                            "Steve", "Hamish", "Quang", "Arjun", "Paul"};
const char* const kWomen[] = {"Margaret", "Helen", "Julie", "Karen", "Anh",
                              "Deepa",    "Fiona", "Lucy",  "Joanne"};
const char* const kSurnames[] = {"Morris", "Baker", "Reid", "Lam", "Sharma", "Doyle", "Carter"};
// Other relationships, and whether they are a man's (1), a woman's (0) or
// either (-1).
const struct {
  const char* relation;
  int man;
} kOthers[] = {{"Grandmother", 0}, {"Grandfather", 1}, {"Aunt", 0},
               {"Uncle", 1},       {"Neighbour", -1},  {"Family Friend", -1}};
const char* const kNotes[] = {"Only after 3pm", "Call before coming", "Works night shift",
                              "Has a car seat", "Speaks Vietnamese"};

// The detail that shows a page keeps markup characters as text.
constexpr int kMarkupFamily = 1;
constexpr const char* kMarkupNote = "Mon & Wed <3pm only";

std::string Phone(DemoRandom& rng, const char* prefix) {
  return prefix + std::to_string(1000 + rng.Below(9000)) + " " +
         std::to_string(1000 + rng.Below(9000));
}

struct DemoDetail {
  const char* description;
  std::string details;
};

// One to four of the usual details, in a random order.
std::vector<DemoDetail> ContactDetailLines(DemoRandom& rng) {
  // All four kinds are made first and cut down later, so no kind can appear twice for a contact.
  std::vector<DemoDetail> all = {{"Home Phone", Phone(rng, "02 ")},
                                 {"Mobile Phone", Phone(rng, "04")},
                                 {"Can Collect", rng.Chance(70) ? "Yes" : "No"},
                                 {"Note", rng.Pick(kNotes)}};
  // Shuffles from the back: with four lines, i = 3 swaps with one of 0 to 3, then i = 2 with one
  // of 0 to 2, then i = 1 with 0 or 1.
  for (size_t i = all.size() - 1; i > 0; --i) {
    std::swap(all[i], all[static_cast<size_t>(rng.Below(static_cast<int>(i) + 1))]);
  }
  // Keeps at least one line, which DemoContactsStage relies on when it turns the last one into the
  // markup note.
  all.resize(static_cast<size_t>(1 + rng.Below(4)));
  return all;
}

}  // namespace

void DemoContactsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  DemoRandom& rng = demo.rng;
  SqliteStatement families = db.Prepare(
      "SELECT ParentID, IFNULL(LastName, ''), IFNULL(RelationshipToChild, '') FROM Parents ORDER "
      "BY ParentID");
  SqliteStatement addContact = db.Prepare(
      "INSERT INTO Contacts (ParentID, ContactName, Relationship, Precedence) VALUES (?, ?, ?, ?)");
  SqliteStatement addDetail = db.Prepare(
      "INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) VALUES (?, ?, ?, "
      "?)");
  SqliteStatement setParent2 =
      db.Prepare("UPDATE Parents SET Parent2ContactID = ? WHERE ParentID = ?");
  while (families.Step()) {
    const int64_t parentId = families.Int(0);
    const std::string surname = families.Text(1);
    const bool partner = families.Text(2) == "Mother";
    const int contacts = 1 + rng.Below(4);
    for (int c = 0; c < contacts; ++c) {
      std::string name, relation;
      if (c == 0 && partner) {
        name = std::string(rng.Pick(kMen)) + " " + surname;
        relation = "Father";
      } else {
        const auto& other = rng.Pick(kOthers);
        relation = other.relation;
        // -1 is settled by a coin flip, so a Neighbour can be Greg or Helen; an Aunt (0) always
        // gets a woman's name.
        const bool man = other.man < 0 ? rng.Chance(50) : other.man == 1;
        name = std::string(man ? rng.Pick(kMen) : rng.Pick(kWomen)) + " " + rng.Pick(kSurnames);
      }
      addContact.Bind(1, parentId).Bind(2, name).Bind(3, relation).Bind(4, int64_t{c + 1});
      addContact.Run();
      addContact.Reset();
      // Read before the detail inserts below, as they move the connection's last row ID on.
      const int64_t contactId = db.LastInsertRowId();
      if (c == 0 && partner) {
        setParent2.Bind(1, contactId).Bind(2, parentId);
        setParent2.Run();
        setParent2.Reset();
      }
      std::vector<DemoDetail> lines = ContactDetailLines(rng);
      if (parentId == kMarkupFamily && c == 0) {
        auto note = std::find_if(lines.begin(), lines.end(), [](const DemoDetail& line) {
          return std::string(line.description) == "Note";
        });
        // With no Note among the lines kept, the last one is turned into it: Home Phone, Can
        // Collect becomes Home Phone, Note.
        if (note == lines.end()) {
          note = lines.end() - 1;
          note->description = "Note";
        }
        note->details = kMarkupNote;
      }
      int64_t order = 0;
      for (const DemoDetail& line : lines) {
        // SortOrder counts from 1 and keeps the shuffled order.
        addDetail.Bind(1, contactId)
            .Bind(2, std::string(line.description))
            .Bind(3, line.details)
            .Bind(4, ++order);
        addDetail.Run();
        addDetail.Reset();
      }
    }
  }
}

}  // namespace qb
