// Demo stage, the permanent waiting list: about thirty children waiting for
// a permanent place, spread over every session type, with priorities, needs,
// weekdays, application dates over the past year and required dates ahead;
// contact details from complete to none, and notes for about a third of
// them (one of several paragraphs). It reads only the set-up stage's
// session types.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/windows_1252.h"
#include "dataserver/demo_stages.h"
#include "dataserver/payload.h"

namespace qb {

namespace {

// Writes thirty rows to ChildWaiting and, for every third child, a compressed note to
// ChildWaitingNotes. The session type ids are read first and dealt out in turn, so the session
// types must be in the database before this runs. Whatever needs even coverage (type, last name,
// priority, amount of contact detail, choice of note) follows from the loop index, and the rest is
// drawn from the demo's shared generator. Adding, removing or moving a draw therefore shifts the
// values drawn after it.
constexpr int kWaitingChildren = 30;

const char* const kFirstNames[] = {"Ava",   "Noah",  "Isla", "Liam",   "Mia",   "Oliver",
                                   "Zoe",   "Jack",  "Ruby", "Henry",  "Chloe", "Leo",
                                   "Grace", "Oscar", "Ella", "Archie", "Lily",  "Hugo"};
// Some names hold an apostrophe. They reach the database as bound parameters, so they need no
// quoting, but the e-mail address has it removed.
const char* const kLastNames[] = {"O'Brien", "Nguyen", "Smith",    "D'Angelo", "Patel",
                                  "Walker",  "O'Neil", "Kowalski", "Brown",    "Tran",
                                  "Murphy",  "Singh",  "Wilson",   "Chen",     "Taylor"};
const char* const kParentFirst[] = {"Sarah", "Michael", "Priya", "Tom", "Mei", "Kate", "Sean"};
const char* const kStreets[] = {"Wattle Rd", "Banksia St", "Gum Tree Ave", "Creek Lane",
                                "Harbour View Pde"};
const char* const kSuburbs[] = {"Sunnyside NSW", "Riverbend NSW", "Hillview NSW"};

const char* const kNotes[] = {
    "Older sibling already attends.",
    "Mother returning to work in the new year; flexible on days.",
    "Family has moved into the area; would accept a casual place meanwhile.",
    "Needs a place close to the primary school.",
    "Referred by the family support service.",
    "Father works shifts; asked to be called after 3pm.",
    "Would take any two days to start with.",
    "Allergic to peanuts: plan to be provided on enrolment.",
    "Parents separated; both may call about the application.",
};

const char* const kLongNote =
    "Spoke with the grandmother, who cares for the child two days a week.\r\n\r\n"
    "The family would prefer Mondays and Wednesdays, but could change to Tuesdays "
    "once the mother's roster is known.\r\n\r\n"
    "Follow up in six weeks; the family asked to stay on the list even if a place "
    "is offered at another centre first.";

// The text is converted to Windows-1252 before it is compressed, so the stored bytes unpack to
// that code page and not to UTF-8.
std::string Compressed(const std::string& utf8) {
  return CompressedPayload(Utf8ToWin1252(utf8));
}

}  // namespace

void DemoWaitingListStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  std::vector<int64_t> sessTypes;
  SqliteStatement types = db.Prepare("SELECT SessTypeID FROM SessionTypes ORDER BY SessTypeID");
  while (types.Step()) {
    sessTypes.push_back(types.Int(0));
  }
  // Without a session type the remainder by the list's size below would divide by zero.
  if (sessTypes.empty()) {
    return;
  }
  SqliteStatement add = db.Prepare(
      "INSERT INTO ChildWaiting (ChildWaitingID, FirstName, LastName, DateOfBirth, Gender, "
      "MobilePhone, HomePhone, WorkPhone, HAddress1, HAddress2, EmailAddress, Priority, "
      "SessTypeID, DateApplied, ExpectedStart, DaysOfWeekNeeded, NeedsCategories, ParentName) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  SqliteStatement note =
      db.Prepare("INSERT INTO ChildWaitingNotes (ChildWaitingID, Note) VALUES (?, ?)");
  DemoRandom& rng = demo.rng;
  for (int i = 0; i < kWaitingChildren; ++i) {
    // The ids run from 1 to 30 and are set here, so the note can name its child without reading an
    // id back.
    const int64_t id = i + 1;
    const std::string first = rng.Pick(kFirstNames);
    const std::string last = kLastNames[i % std::size(kLastNames)];
    // Dealt in turn: five types get six children each, six types get five each.
    const int64_t sessType = sessTypes[static_cast<size_t>(i) % sessTypes.size()];
    // Babies for the long day care types, school children for the others.
    const int ageDays = sessType >= 4 ? 200 + rng.Below(1200) : 1900 + rng.Below(1800);
    add.Bind(1, id).Bind(2, first).Bind(3, last);
    if (i % 11 == 5) {
      add.Bind(4, static_cast<int64_t>(0));  // three without a date of birth
    } else {
      add.Bind(4, static_cast<int64_t>(demo.today - ageDays));
    }
    add.Bind(5, std::string(rng.Chance(50) ? "F" : "M"));
    // Contact details: all of them, only a mobile, or none at all.
    const int contact = i % 5;
    const std::string parent = std::string(rng.Pick(kParentFirst)) + " " + last;
    // The number added has eight digits at both ends of its range, so the mobile number has ten.
    const std::string mobile = "04" + std::to_string(10000000 + rng.Below(89999999));
    if (contact == 3) {
      add.Bind(6, mobile).BindNull(7).BindNull(8).BindNull(9).BindNull(10).BindNull(11);
    } else if (contact == 4) {
      add.BindNull(6).BindNull(7).BindNull(8).BindNull(9).BindNull(10).BindNull(11);
    } else {
      // "Sean O'Neil" becomes "sean.oneil" before the domain is added.
      std::string email = parent;
      for (char& c : email) {
        c = c == ' ' ? '.' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      std::erase(email, '\'');
      add.Bind(6, mobile)
          .Bind(7, "02 5550 " + std::to_string(1000 + rng.Below(9000)))
          .Bind(8, "02 5551 " + std::to_string(1000 + rng.Below(9000)))
          .Bind(9, std::to_string(1 + rng.Below(120)) + " " + rng.Pick(kStreets))
          .Bind(10, std::string(rng.Pick(kSuburbs)))
          .Bind(11, email + "@example.net");
    }
    add.Bind(12, static_cast<int64_t>(i % 4))
        .Bind(13, sessType)
        .Bind(14, static_cast<int64_t>(demo.today - 5 - rng.Below(360)))
        .Bind(15, static_cast<int64_t>(demo.today + 14 + rng.Below(300)))
        .Bind(16, static_cast<int64_t>(1 + rng.Below(31)))
        .Bind(17, static_cast<int64_t>(rng.Chance(40) ? 0 : rng.Below(64)));
    if (contact == 4) {
      add.BindNull(18);
    } else {
      add.Bind(18, parent);
    }
    add.Run();
    add.Reset();
    if (i % 3 == 0) {
      // Child 0 gets the long note; i = 3 to 27 gives 1 to 9, and 9 wraps to 0, so each short note
      // is used once.
      const std::string text = i == 0 ? kLongNote : kNotes[(i / 3) % std::size(kNotes)];
      note.Bind(1, id).Bind(2, Compressed(text)).Run();
      note.Reset();
    }
  }
}

}  // namespace qb
