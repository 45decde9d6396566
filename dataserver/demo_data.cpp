#include "dataserver/demo_data.h"

#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/service_store.h"
#include "dataserver/user_store.h"

namespace qb {

namespace {

// A small generator of our own, so that the same seed gives the same data
// whatever the standard library.
class DemoRandom {
 public:
  explicit DemoRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }

 private:
  uint32_t state_;
};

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
const char* const kFamilyNotes[] = {
    "Prefers contact by e-mail.", "Grandmother collects on Thursdays.",
    "Direct debit set up at enrolment.", "Asked about vacation care places.",
    "Court order on file - see director."};

struct SessionTypeDef {
  int id;
  const char* name;
  const char* abbrev;
  int location;
  int careType;
  int maxAttend;
  int start;  // seconds after midnight
  int end;
};

const SessionTypeDef kSessionTypes[] = {
    {1, "Before School Care", "BSC", 1, 2, 30, 7 * 3600, 9 * 3600},
    {2, "After School Care", "ASC", 1, 1, 45, 15 * 3600, 18 * 3600},
    {3, "Vacation Care", "VAC", 1, 3, 40, 7 * 3600 + 1800, 18 * 3600},
    {4, "Long Day Care", "LDC", 2, 4, 40, 7 * 3600, 18 * 3600},
    {5, "Half Day Morning", "LDCAM", 2, 4, 10, 7 * 3600, 12 * 3600 + 1800},
};

int32_t Easter(int year) {
  int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int month = (h + l - 7 * m + 114) / 31;
  int day = (h + l - 7 * m + 114) % 31 + 1;
  return EncodeDayNo(year, month, day);
}

int32_t NthMonday(int year, int month, int n) {
  int32_t day = EncodeDayNo(year, month, 1);
  while (WeekdayOfDayNo(day) != 1) {
    ++day;
  }
  return day + 7 * (n - 1);
}

std::string Phone(DemoRandom& rng, const char* prefix) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%04d %04d", prefix, rng.Below(10000), rng.Below(10000));
  return text;
}

void Run(SqliteDb& db, const std::string& sql) {
  db.ExecScript(sql);
}

std::string Q(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  return out + "'";
}

}  // namespace

void FillDemoService(ServiceStore& store, const std::string& dataId, const std::string& name,
                     int year, uint32_t seed, int familyCount, DemoSummary& summary) {
  store.CreateService(dataId, name);
  auto service = store.Open(dataId);
  SqliteDb& db = service->Db();
  DemoRandom rng(seed);
  SqliteTransaction transaction(db);

  Run(db,
      "UPDATE [User Details] SET Address = '12 Banksia St, Sunnyside 2999', Phone = '02 "
      "5550 1234', ABN = '12345678901', AbbrevName = 'SUNNY', ServiceEmail = "
      "'office@example.org', BSB = '062000', AccountNo = '123456789'");
  Run(db,
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) VALUES "
      "(1, 'Sunnyside Primary OSHC', 'SPOSHC', 1, '2999'), (2, 'Sunnyside Early Learning', "
      "'SEL', 2, '2999')");
  Run(db,
      "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places) VALUES "
      "(1, 1, '555000111A', 40179, 45), (1, 2, '555000111B', 40179, 30), (1, 3, "
      "'555000111C', 40179, 40), (2, 4, '555000222D', 40544, 40)");
  for (const SessionTypeDef& t : kSessionTypes) {
    Run(db,
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
        "MaxAttend, StartTime, EndTime, PrintStartTime, PrintEndTime, AllowPubHolSessions, "
        "SessionColor, SchoolAgeIncl, Child02Incl, RollType) VALUES (" +
            std::to_string(t.id) + ", " + Q(t.name) + ", " + Q(t.abbrev) + ", " +
            std::to_string(t.location) + ", " + std::to_string(t.careType) + ", " +
            std::to_string(t.maxAttend) + ", " + std::to_string(t.start) + ", " +
            std::to_string(t.end) + ", 1, 1, 0, " + std::to_string(0x40C0E0 + t.id * 0x101) + ", " +
            (t.location == 1 ? "1, 0" : "0, 1") + ", 1)");
  }

  // School terms and the breaks between them.
  const int terms[4][4] = {{1, 29, 4, 11}, {4, 29, 7, 4}, {7, 22, 9, 26}, {10, 13, 12, 18}};
  std::vector<std::pair<int32_t, int32_t>> termDays;
  for (int t = 0; t < 4; ++t) {
    int32_t first = EncodeDayNo(year, terms[t][0], terms[t][1]);
    int32_t last = EncodeDayNo(year, terms[t][2], terms[t][3]);
    termDays.emplace_back(first, last);
    Run(db,
        "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES "
        "('T', " +
            std::to_string(year) + ", " + std::to_string(t + 1) + ", " + std::to_string(first) +
            ", " + std::to_string(last) + ")");
  }
  int32_t yearStart = EncodeDayNo(year, 1, 1);
  int32_t yearEnd = EncodeDayNo(year, 12, 31);
  std::vector<std::pair<int32_t, int32_t>> breaks = {{yearStart, termDays[0].first - 1}};
  for (int t = 0; t < 3; ++t) {
    breaks.emplace_back(termDays[t].second + 1, termDays[t + 1].first - 1);
  }
  breaks.emplace_back(termDays[3].second + 1, yearEnd);
  for (size_t b = 0; b < breaks.size(); ++b) {
    Run(db,
        "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES "
        "('B', " +
            std::to_string(year) + ", " + std::to_string(b + 1) + ", " +
            std::to_string(breaks[b].first) + ", " + std::to_string(breaks[b].second) + ")");
  }
  Run(db, "INSERT INTO TermDates (PeriodType, TermYear, TermNo, StartDate, EndDate) VALUES ('P', " +
              std::to_string(year) + ", 1, " + std::to_string(yearStart) + ", " +
              std::to_string(yearEnd) + ")");

  int32_t easter = Easter(year);
  const std::pair<int32_t, const char*> holidays[] = {{EncodeDayNo(year, 1, 1), "New Year's Day"},
                                                      {EncodeDayNo(year, 1, 26), "Australia Day"},
                                                      {easter - 2, "Good Friday"},
                                                      {easter + 1, "Easter Monday"},
                                                      {EncodeDayNo(year, 4, 25), "Anzac Day"},
                                                      {NthMonday(year, 6, 2), "King's Birthday"},
                                                      {NthMonday(year, 10, 1), "Labour Day"},
                                                      {EncodeDayNo(year, 12, 25), "Christmas Day"},
                                                      {EncodeDayNo(year, 12, 26), "Boxing Day"}};
  std::set<int32_t> holidayDays;
  for (const auto& [day, reason] : holidays) {
    if (holidayDays.insert(day).second) {
      Run(db, "INSERT INTO PublicHolidays (PubHolDate, PubHolReason) VALUES (" +
                  std::to_string(day) + ", " + Q(reason) + ")");
    }
  }

  // Sessions on every working day that suits the session type.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int32_t today = EncodeDayNo(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  auto inTerm = [&termDays](int32_t day) {
    for (const auto& [first, last] : termDays) {
      if (day >= first && day <= last) {
        return true;
      }
    }
    return false;
  };
  std::vector<std::vector<int32_t>> sessionDays(6);
  SqliteStatement addSession = db.Prepare(
      "INSERT INTO Sessions (SessionDate, SessTypeID, RollMarked, DayOfWeek) VALUES (?, ?, ?, ?)");
  for (int32_t day = yearStart; day <= yearEnd; ++day) {
    int weekday = WeekdayOfDayNo(day);
    if (weekday > 5 || holidayDays.count(day)) {
      continue;
    }
    for (const SessionTypeDef& t : kSessionTypes) {
      bool runs = t.careType == 4 || (t.careType == 3 ? !inTerm(day) : inTerm(day));
      if (!runs) {
        continue;
      }
      addSession.Bind(1, static_cast<int64_t>(day))
          .Bind(2, static_cast<int64_t>(t.id))
          .Bind(3, static_cast<int64_t>(day < today ? 1 : 0))
          .Bind(4, static_cast<int64_t>(weekday));
      addSession.Run();
      addSession.Reset();
      sessionDays[t.id].push_back(day);
      ++summary.sessions;
    }
  }

  SqliteStatement addParent = db.Prepare(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName, FirstName, LastName, Gender, "
      "HomePhone, MMobile, HAddress1, HAddress2, MAddress1, MAddress2, EmailAddresses, "
      "BPAYCustRef, EmailInvoice, InvoiceInterval, RelationshipToChild) VALUES (?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)");
  SqliteStatement addChild = db.Prepare(
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Sex, Birthdate, Grade, Active, "
      "IndigenousStatus) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)");
  SqliteStatement addChildLocation =
      db.Prepare("INSERT INTO ChildLocations (ChildID, LocationID) VALUES (?, ?)");
  SqliteStatement addContact = db.Prepare(
      "INSERT INTO Contacts (ContactID, ParentID, ContactName, Relationship, Precedence) VALUES "
      "(?, ?, ?, ?, ?)");
  SqliteStatement addDetail = db.Prepare(
      "INSERT INTO ContactDetails (ContactID, Description, Details, SortOrder) VALUES (?, ?, ?, "
      "?)");
  SqliteStatement addBooking = db.Prepare(
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, FromTime, ToTime, BkgType, "
      "ISCaseDBID, AdditAbsCode) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0)");
  SqliteStatement addParentNote = db.Prepare(
      "INSERT INTO ParentNotes (NoteID, ParentID, NoteDate, PriorityNote, Notes) VALUES (?, ?, ?, "
      "?, ?)");
  SqliteStatement addChildNote = db.Prepare(
      "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, Topic) VALUES (?, "
      "?, ?, ?, ?, ?)");

  int childId = 0, contactId = 0, parentNoteId = 0, childNoteId = 0;
  for (int parentId = 1; parentId <= familyCount; ++parentId) {
    std::string surname = rng.Pick(kSurnames);
    std::string mother = rng.Pick(kMothers);
    std::string father = rng.Pick(kFathers);
    bool singleFather = rng.Chance(10);
    std::string first = singleFather ? father : mother;
    std::string street = std::to_string(1 + rng.Below(180)) + " " + rng.Pick(kStreets);
    std::string suburb = rng.Pick(kSuburbs);
    std::string email = first + "." + surname + std::to_string(parentId) + "@example.net";
    for (char& c : email) {
      c = c == '\'' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    char ref[16];
    std::snprintf(ref, sizeof ref, "%06d", 100000 + parentId);
    addParent.Bind(1, static_cast<int64_t>(parentId))
        .Bind(2, surname)
        .Bind(3, first + " " + surname)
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

    int contacts = 1 + rng.Below(2);
    for (int c = 0; c < contacts; ++c) {
      ++contactId;
      bool partner = c == 0 && !singleFather;
      std::string contactName = partner
                                    ? father + " " + surname
                                    : std::string(rng.Pick(kMothers)) + " " + rng.Pick(kSurnames);
      addContact.Bind(1, static_cast<int64_t>(contactId))
          .Bind(2, static_cast<int64_t>(parentId))
          .Bind(3, contactName)
          .Bind(4, std::string(partner ? "Father"
                               : c     ? "Neighbour"
                                       : "Grandparent"))
          .Bind(5, static_cast<int64_t>(c + 1));
      addContact.Run();
      addContact.Reset();
      addDetail.Bind(1, static_cast<int64_t>(contactId))
          .Bind(2, std::string("Mobile"))
          .Bind(3, Phone(rng, "04"))
          .Bind(4, static_cast<int64_t>(1));
      addDetail.Run();
      addDetail.Reset();
    }
    if (rng.Chance(25)) {
      addParentNote.Bind(1, static_cast<int64_t>(++parentNoteId))
          .Bind(2, static_cast<int64_t>(parentId))
          .Bind(3, static_cast<int64_t>(yearStart + rng.Below(200)))
          .Bind(4, static_cast<int64_t>(rng.Chance(20) ? 1 : 0))
          .Bind(5, std::string(rng.Pick(kFamilyNotes)));
      addParentNote.Run();
      addParentNote.Reset();
    }

    int kids = rng.Chance(45) ? 1 : rng.Chance(80) ? 2 : 3;
    for (int k = 0; k < kids; ++k) {
      ++childId;
      bool girl = rng.Chance(50);
      bool schoolAge = rng.Chance(55);
      int age = schoolAge ? 5 + rng.Below(7) : rng.Below(5);
      int32_t birth = EncodeDayNo(year - age - 1, 1 + rng.Below(12), 1 + rng.Below(28));
      std::string grade = schoolAge ? (age == 5 ? "K" : "Year " + std::to_string(age - 5)) : "";
      addChild.Bind(1, static_cast<int64_t>(childId))
          .Bind(2, static_cast<int64_t>(parentId))
          .Bind(3, std::string(girl ? rng.Pick(kGirls) : rng.Pick(kBoys)))
          .Bind(4, surname)
          .Bind(5, std::string(girl ? "F" : "M"))
          .Bind(6, static_cast<int64_t>(birth))
          .Bind(7, grade);
      addChild.Run();
      addChild.Reset();
      ++summary.children;
      int location = schoolAge ? 1 : 2;
      addChildLocation.Bind(1, static_cast<int64_t>(childId))
          .Bind(2, static_cast<int64_t>(location));
      addChildLocation.Run();
      addChildLocation.Reset();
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

      // A permanent weekly pattern per session type the child attends.
      std::vector<int> types = schoolAge ? std::vector<int>{2, 1, 3} : std::vector<int>{4};
      if (!schoolAge && rng.Chance(20)) {
        types = {5};
      }
      for (int type : types) {
        if (type == 1 && rng.Chance(50)) {
          continue;
        }
        int daysPerWeek = type == 3 ? 2 + rng.Below(3) : 1 + rng.Below(4);
        std::set<int> pattern;
        while (static_cast<int>(pattern.size()) < daysPerWeek) {
          pattern.insert(1 + rng.Below(5));
        }
        const SessionTypeDef& def = kSessionTypes[type - 1];
        for (int32_t day : sessionDays[type]) {
          if (!pattern.count(WeekdayOfDayNo(day))) {
            continue;
          }
          int status = day >= today ? 0 : rng.Chance(92) ? 1 : 2;
          addBooking.Bind(1, static_cast<int64_t>(day))
              .Bind(2, static_cast<int64_t>(type))
              .Bind(3, static_cast<int64_t>(childId))
              .Bind(4, static_cast<int64_t>(status))
              .Bind(5, static_cast<int64_t>(def.start))
              .Bind(6, static_cast<int64_t>(def.end));
          addBooking.Run();
          addBooking.Reset();
          ++summary.bookings;
        }
      }
    }
  }
  transaction.Commit();
}

DemoSummary CreateDemoInstallation(const std::string& dataDir, uint32_t seed) {
  ServiceStore store(dataDir);
  UserStore users(dataDir);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int year = local.tm_year + 1900;

  DemoSummary summary;
  FillDemoService(store, "SUNNY", "Sunnyside Children's Services", year, seed, 120, summary);
  DemoSummary second;
  FillDemoService(store, "RIVER", "Riverbend Early Learning", year, seed + 1, 30, second);

  static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  unsigned char random[14];
  if (RAND_bytes(random, sizeof random) != 1) {
    throw EDataServerError("No random bytes for the demo password");
  }
  summary.password.clear();
  for (unsigned char r : random) {
    summary.password += kAlphabet[r % (sizeof kAlphabet - 1)];
  }
  summary.userName = "demo";
  users.SetPassword(summary.userName, summary.password);
  users.SetKeyUser(summary.userName, true);
  users.SetServices(summary.userName, {"SUNNY", "RIVER"});
  return summary;
}

}  // namespace qb
