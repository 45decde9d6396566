// Demo data, staff: eight staff members of the service and, later, what
// CCMS made of their personnel updates.
//
// Enrolment and staff stage: the staff records (titles, birth dates,
// positions, NQA ids, phones, e-mails and qualifications from CCMS's list;
// one with only an other qualification, one who has left, one not yet on a
// service), each person's services among the four approvals and the dated
// role changes of each service, none sent yet.
//
// CCMS stage: every update dated up to today sent as it was made, through
// CCMS's acceptance rule (row ids, CCMS's ids, authorisation, contacts),
// so that each approval has two authorised persons and a current contact;
// the two updates dated tomorrow stay unsent for the next CCMS tasks run
// (a demo folder kept for days sees them rejected, as CCMS would); and one
// change CCMS rejected for being dated in the past.

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/demo_stages.h"
#include "dataserver/personnel_sending.h"

namespace qb {

namespace {

constexpr int kRetrospectiveError = 71338;
const char kSentBy[] = "demo";

struct DemoPerson {
  const char* title;
  const char* first;
  const char* last;
  int birthYear;
  int startBefore;  // days before today
  int endBefore;    // days before today; 0 = still working
  const char* relationship;
  const char* positionType;
  const char* positionTitle;
  const char* nqaId;
  const char* qualification1;
  const char* qualification2;
  const char* other;
};

// PersonIDs 1-8 in order.
const DemoPerson kStaff[] = {
    {"Ms", "Karen", "Whitfield", 1974, 3000, 0, "Staff", "Director", "Director of Services",
     "NQA-100231", "Bach of Early Childhd Educ", "Dip of Child Services", ""},
    {"Mr", "David", "Okafor", 1986, 1500, 0, "Staff", "Coordinator", "OSHC Coordinator",
     "NQA-100874", "Dip in Outside School Hrs Care", "", ""},
    {"Mrs", "Priya", "Raman", 1981, 1200, 0, "Staff", "Team Leader", "Early Learning Room Leader",
     "NQA-101102", "Bach of Educ-Erly Chldhd Educ", "Cert III Child Services", ""},
    {"Miss", "Chloe", "Bennett", 1999, 700, 0, "Staff", "Not Specified", "Educator", "",
     "Cert III Child Services", "", ""},
    {"Mr", "Tom", "Nguyen", 1990, 900, 0, "Staff", "Administration", "Office Administrator",
     "NQA-102560", "Dip of Commty Services", "", ""},
    {"Ms", "Rachel", "Dunn", 1968, 2000, 90, "Staff", "Program Leader", "Vacation Care Leader",
     "NQA-099412", "Grad Dip Erly Childhd Educ", "Cert IV Outside Schl Hrs Care", ""},
    {"Dr", "Hannah", "Cole", 1979, 150, 0, "Affiliate", "Consultant", "Inclusion Consultant", "",
     "", "", "Master of Speech Pathology"},
    {"Mr", "James", "Porter", 2001, 5, 0, "Additional Educator", "Not Specified",
     "Additional Educator", "", "Cert IV Outside Schl Hrs Care", "", ""},
};

// One role from a day: days before today (negative: after today), or the
// person's start when 0 is given with fromStart.
struct DemoRoleChange {
  int personID;
  int locationID, careType;
  bool fromStart;
  int daysBefore;
  int roleID;  // 1 nominated supervisor, 2 responsible person, 3 educator, 4 administrator
};

const DemoRoleChange kRoleChanges[] = {
    {1, 1, 1, true, 0, 1},    {1, 1, 2, true, 0, 1},    {1, 1, 3, true, 0, 1},
    {1, 2, 4, true, 0, 1},    {2, 1, 1, true, 0, 3},    {2, 1, 1, false, 400, 2},
    {2, 1, 2, true, 0, 3},    {2, 1, 2, false, 400, 2}, {2, 1, 3, true, 0, 3},
    {2, 1, 3, false, 380, 2}, {3, 2, 4, true, 0, 3},    {3, 2, 4, false, 600, 2},
    {4, 2, 4, true, 0, 3},    {4, 2, 4, false, -1, 2},  {5, 1, 1, true, 0, 4},
    {5, 1, 2, true, 0, 4},    {5, 1, 3, false, 200, 3}, {6, 1, 2, true, 0, 3},
    {6, 1, 3, true, 0, 3},    {7, 2, 4, true, 0, 3},    {7, 2, 4, false, -1, 4},
};

// The services of the person, as the changes name them.
void AddServices(DemoStageContext& demo, int personID) {
  demo.db
      .Prepare(
          "INSERT OR IGNORE INTO ServicePersonnel (LocationID, CareType, PersonID, CCMSHasSPID) "
          "SELECT DISTINCT LocationID, CareType, ?1, 0 FROM PersonnelUpdates WHERE PersonID = ?1")
      .Bind(1, int64_t{personID})
      .Run();
}

// Each current approval vouched for by the first of its staff CCMS has as
// an authorised person who has not left.
void DemoDefaultAuthPersons(DemoStageContext& demo) {
  demo.db.ExecScript(
      "UPDATE Funding SET DefaultAuthPersonID = IFNULL((SELECT Min(S.PersonID) FROM "
      "ServicePersonnel AS "
      "S INNER JOIN Personnel AS P ON P.PersonID = S.PersonID WHERE S.LocationID = "
      "Funding.LocationID AND S.CareType = Funding.CareType AND S.AuthorisationStatus = "
      "'Authorised' AND IFNULL(P.EndDate, 0) = 0), 0) WHERE CareType <> 0 AND IFNULL(EndDate, 0) = "
      "0;");
}

}  // namespace

void DemoStaffStage(DemoStageContext& demo) {
  int personID = 0;
  for (const DemoPerson& p : kStaff) {
    ++personID;
    const int32_t start = demo.today - p.startBefore;
    demo.db
        .Prepare(
            "INSERT INTO Personnel (PersonID, FirstName, LastName, Title, DOB, StartDate, "
            "EndDate, Relationship, PositionType, PositionTitle, PhoneNumber, EmailAddress, "
            "NqaId, Qualification1, Qualification2, Qualification3, QualificationOther) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), NULLIF(?, ''), "
            "NULL, NULLIF(?, ''))")
        .Bind(1, int64_t{personID})
        .Bind(2, std::string(p.first))
        .Bind(3, std::string(p.last))
        .Bind(4, std::string(p.title))
        .Bind(5, int64_t{EncodeDayNo(p.birthYear, 1 + demo.rng.Below(12), 1 + demo.rng.Below(28))})
        .Bind(6, int64_t{start})
        .Bind(7, int64_t{p.endBefore == 0 ? 0 : demo.today - p.endBefore})
        .Bind(8, std::string(p.relationship))
        .Bind(9, std::string(p.positionType))
        .Bind(10, std::string(p.positionTitle))
        .Bind(11, "04" + std::to_string(10 + demo.rng.Below(90)) + " " +
                      std::to_string(100 + demo.rng.Below(900)) + " " +
                      std::to_string(100 + demo.rng.Below(900)))
        .Bind(12, std::string(p.first) + "." + p.last + "@sunnyside.example.org")
        .Bind(13, std::string(p.nqaId))
        .Bind(14, std::string(p.qualification1))
        .Bind(15, std::string(p.qualification2))
        .Bind(16, std::string(p.other))
        .Run();
    for (const DemoRoleChange& change : kRoleChanges) {
      if (change.personID != personID) {
        continue;
      }
      demo.db
          .Prepare(
              "INSERT INTO PersonnelUpdates (LocationID, CareType, PersonID, DoE, RoleID, "
              "IsCurrent, IsContact) VALUES (?, ?, ?, ?, ?, 0, 0)")
          .Bind(1, int64_t{change.locationID})
          .Bind(2, int64_t{change.careType})
          .Bind(3, int64_t{personID})
          .Bind(4, int64_t{change.fromStart ? start : demo.today - change.daysBefore})
          .Bind(5, int64_t{change.roleID})
          .Run();
    }
    AddServices(demo, personID);
  }
}

void DemoStaffUpdatesStage(DemoStageContext& demo) {
  struct TUpdate {
    int32_t LocationID, CareType, PersonID;
    TPendingUpdate Update;
  };
  std::vector<TUpdate> sent;
  SqliteStatement s = demo.db.Prepare(
      "SELECT LocationID, CareType, PersonID, DoE, RoleID FROM PersonnelUpdates WHERE "
      "PersonnelRowId IS NULL AND DoE <= ? ORDER BY DoE, PersonID, LocationID, CareType");
  s.Bind(1, int64_t{demo.today});
  while (s.Step()) {
    sent.push_back({static_cast<int32_t>(s.Int(0)),
                    static_cast<int32_t>(s.Int(1)),
                    static_cast<int32_t>(s.Int(2)),
                    {static_cast<int32_t>(s.Int(3)), s.Int(4)}});
  }
  TCCMSSim sim(demo.db, "UpdatePersonnel");
  for (const TUpdate& u : sent) {
    // A service's first role is sent on its day, a later change two days
    // ahead of it.
    SqliteStatement known = demo.db.Prepare(
        "SELECT CCMSPersonnelId IS NULL FROM ServicePersonnel WHERE LocationID = ? AND CareType "
        "= ? AND PersonID = ?");
    known.Bind(1, int64_t{u.LocationID}).Bind(2, int64_t{u.CareType}).Bind(3, int64_t{u.PersonID});
    const bool first = known.Step() && known.Int(0) != 0;
    const int32_t sentOn = first ? u.Update.DoE : u.Update.DoE - 2;
    AcceptPersonnelUpdates(demo.db, sim, u.LocationID, u.CareType, u.PersonID, {u.Update},
                           DayNoToLongTime(sentOn) + 9 * 3600 + u.PersonID * 60, kSentBy);
  }
  // A change of Tom Nguyen's at before school care sent two days after its
  // date, which CCMS rejected; the office then deleted it.
  AddPersonnelError(demo.db, 1, 2, 5, demo.today - 21, LoadStr(kRetrospectiveError),
                    DayNoToLongTime(demo.today - 19) + 15 * 3600);
  SqliteStatement approvals =
      demo.db.Prepare("SELECT DISTINCT LocationID, CareType FROM ServicePersonnel");
  while (approvals.Step()) {
    RefreshCurrentPersonnel(demo.db, static_cast<int32_t>(approvals.Int(0)),
                            static_cast<int32_t>(approvals.Int(1)));
  }
  DemoDefaultAuthPersons(demo);
}

}  // namespace qb
