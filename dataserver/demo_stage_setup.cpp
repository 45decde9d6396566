// Demo stage 1, set-up: the service's details (in New South Wales, with
// customer references made from the BPAY start number, as the families
// stage writes them), its sites, funding approvals and session types, whose
// rolls print in several layouts: by grade before school, by child group
// after school, one roll per group in vacation care, the long day care roll
// and the day-release roll for the half day morning. A service with
// registered care has it at the second site, under the carer's reference
// number, with a session type of its own.

#include <string>

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

struct SessionTypeDef {
  int id;
  const char* name;
  const char* abbrev;
  int location;
  int careType;
  int maxAttend;
  int start;  // seconds after midnight
  int end;
  int rollType;  // the layout of its attendance roll
};

const SessionTypeDef kSessionTypes[] = {
    {1, "Before School Care", "BSC", 1, 2, 30, 7 * 3600, 9 * 3600, 6},
    {2, "After School Care", "ASC", 1, 1, 45, 15 * 3600, 18 * 3600, 5},
    {3, "Vacation Care", "VAC", 1, 3, 40, 7 * 3600 + 1800, 18 * 3600, 9},
    {4, "Long Day Care", "LDC", 2, 4, 40, 7 * 3600, 18 * 3600, 2},
    {5, "Half Day Morning", "LDCAM", 2, 4, 10, 7 * 3600, 12 * 3600 + 1800, 11},
};

const SessionTypeDef kRegisteredCareType = {6, "Registered Care", "REG",     2, 0,
                                            5, 8 * 3600,          16 * 3600, 2};

}  // namespace

std::string DemoQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') {
      out += '\'';
    }
  }
  return out + "'";
}

void DemoSetUpStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  db.ExecScript(
      "UPDATE [User Details] SET Address = '12 Banksia St, Sunnyside 2999', Phone = '02 "
      "5550 1234', ABN = '12345678901', AbbrevName = 'SUNNY', ServiceEmail = "
      "'office@example.org', BSB = '062000', AccountNo = '123456789', State = 2, "
      "BPAYBiller = '123456', AutoCustRef = 1, BPAYPrefix = '', BPAYStartNbr = '100001'");
  db.ExecScript(
      "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, PostCode) VALUES "
      "(1, 'Sunnyside Primary OSHC', 'SPOSHC', 1, '2999'), (2, 'Sunnyside Early Learning', "
      "'SEL', 2, '2999')");
  db.ExecScript(
      "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places) VALUES "
      "(1, 1, '555000111A', 40179, 45), (1, 2, '555000111B', 40179, 30), (1, 3, "
      "'555000111C', 40179, 40), (2, 4, '555000222D', 40544, 40)");
  if (demo.registeredCare) {
    db.ExecScript(
        "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places) VALUES "
        "(2, 0, 'RC555000333', 40544, 5)");
  }
  db.Prepare("UPDATE Funding SET Places = Places * ?").Bind(1, int64_t{demo.placeScale}).Run();
  SqliteStatement add = db.Prepare(
      "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
      "MaxAttend, StartTime, EndTime, PrintStartTime, PrintEndTime, AllowPubHolSessions, "
      "SessionColor, SchoolAgeIncl, Child02Incl, RollType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, "
      "0, ?, ?, ?, ?)");
  const auto addType = [&](const SessionTypeDef& t) {
    bool schoolAge = t.location == 1;
    add.Bind(1, static_cast<int64_t>(t.id))
        .Bind(2, std::string(t.name))
        .Bind(3, std::string(t.abbrev))
        .Bind(4, static_cast<int64_t>(t.location))
        .Bind(5, static_cast<int64_t>(t.careType))
        .Bind(6, static_cast<int64_t>(t.maxAttend) * demo.placeScale)
        .Bind(7, static_cast<int64_t>(t.start))
        .Bind(8, static_cast<int64_t>(t.end))
        .Bind(9, static_cast<int64_t>(0x40C0E0 + t.id * 0x101))
        .Bind(10, static_cast<int64_t>(schoolAge ? 1 : 0))
        .Bind(11, static_cast<int64_t>(schoolAge ? 0 : 1))
        .Bind(12, static_cast<int64_t>(t.rollType));
    add.Run();
    add.Reset();
  };
  for (const SessionTypeDef& t : kSessionTypes) {
    addType(t);
  }
  if (demo.registeredCare) {
    addType(kRegisteredCareType);
  }
  DemoSessionTypeProperties(demo);
  DemoCCBRates(demo);
}

}  // namespace qb
