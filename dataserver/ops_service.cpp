/*
 * Registers small service-wide calls in the operation table: the service's name and state, the
 * server's clock, BPAY customer references, the backdate setting, new sites, and two CCMS funding
 * calls. Handlers that need stored data take the database from the call's context, so one
 * registration serves whichever service the caller belongs to. Refusals are thrown as
 * EDataServerError. Renumbering the references and adding a site run several statements that
 * belong together, so each opens a transaction and must reach its Commit.
 */
#include "dataserver/call_context.h"
#include "dataserver/customer_refs.h"
#include "dataserver/data_server.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/session_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

// The refusal text in AddNewLocation spells this number out, so change both together.
constexpr int kMaxSites = 12;

// BPAY customer references from the service's prefix and start number: the
// prefix, then the start number plus the family's place, as wide as the
// start number is written.
int32_t MakeCustomerRefs(SqliteDb& db) {
  SqliteStatement details =
      db.Prepare("SELECT IFNULL(BPAYPrefix, ''), IFNULL(BPAYStartNbr, '') FROM [User Details]");
  if (!details.Step()) {
    // Without a details row there is no prefix or start number to build from, so no family is
    // touched.
    return 0;
  }
  std::string prefix = details.Text(0);
  std::string start = details.Text(1);
  // Runs before the transaction opens, so a start number it throws on leaves the stored references
  // as they were.
  CheckCustomerRefStart(start);
  SqliteTransaction transaction(db);
  // The ids are read in full first, so the updates don't change Parents while a query is still
  // stepping through it.
  std::vector<int64_t> parents;
  SqliteStatement list = db.Prepare("SELECT ParentID FROM Parents ORDER BY ParentID");
  while (list.Step()) {
    parents.push_back(list.Int(0));
  }
  SqliteStatement update = db.Prepare("UPDATE Parents SET BPAYCustRef = ? WHERE ParentID = ?");
  // Places count from 0 in ParentID order: families 3, 7 and 9 get places 0, 1 and 2. If family 3
  // were gone, a new run would give family 7 place 0, and so another reference.
  for (size_t place = 0; place < parents.size(); ++place) {
    update.Bind(1, CustomerRefText(prefix, start, static_cast<int64_t>(place)))
        .Bind(2, parents[place]);
    update.Run();
    // SQLite refuses new bindings on a statement that has been stepped until it is reset.
    update.Reset();
  }
  transaction.Commit();
  return static_cast<int32_t>(parents.size());
}

}  // namespace

void RegisterServiceOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();
  table.Add(c.GetServiceName, [](CallContext& ctx) {
    SqliteStatement s = ctx.Service().Db().Prepare("SELECT ServiceName FROM [User Details]");
    return s.Step() ? s.Text(0) : std::string();
  });
  table.Add(c.SetServiceName, [](CallContext& ctx, std::string& name) {
    ctx.Service().Db().Prepare("UPDATE [User Details] SET ServiceName = ?").Bind(1, name).Run();
  });
  table.Add(c.GetAusState, [](CallContext& ctx, std::string& dataId) -> int32_t {
    std::string own = ctx.DataId();
    // An empty id means the caller's own service. Otherwise the result of CheckDataId is compared,
    // not the text as sent.
    if (!dataId.empty() && ServiceStore::CheckDataId(dataId) != own) {
      throw EDataServerError("The state of another service cannot be asked for");
    }
    return static_cast<int32_t>(
        ScalarInt(ctx.Service().Db(), "SELECT IFNULL(State, 0) FROM [User Details]"));
  });
  table.Add(c.ServerDate, [](CallContext&) { return ServerDayNo(); });
  table.Add(c.ServerLongTime, [](CallContext&) { return ServerLongTime(); });
  table.Add(c.SetCustRefs, [](CallContext& ctx, bool& makeNew) -> int32_t {
    SqliteDb& db = ctx.Service().Db();
    // True renumbers every family, including those that already have a reference; false only
    // counts the families that have one.
    if (makeNew) {
      return MakeCustomerRefs(db);
    }
    return static_cast<int32_t>(
        ScalarInt(db, "SELECT Count(*) FROM Parents WHERE IFNULL(BPAYCustRef, '') <> ''"));
  });
  table.Add(c.SetBackdatePass, [](CallContext& ctx, int32_t& backDate) {
    // The upsert relies on SettingName being unique: the first save inserts the row, later ones
    // overwrite its value.
    ctx.Service()
        .Db()
        .Prepare(
            "INSERT INTO ServerSettings (SettingName, SettingValue) VALUES ('BackdatePass', ?) "
            "ON CONFLICT (SettingName) DO UPDATE SET SettingValue = excluded.SettingValue")
        .Bind(1, static_cast<int64_t>(backDate))
        .Run();
  });
  table.Add(c.GetBackdatePass, [](CallContext& ctx) -> int32_t {
    return static_cast<int32_t>(BackdatePass(ctx.Service().Db()));
  });

  const auto& sessions = contracts::ISessionServices::Get();
  table.Add(sessions.AddNewLocation,
            [](CallContext& ctx, std::string& location, std::string& abbrev, std::string& postCode,
               std::string& carerCrn, int32_t& siteType) -> int32_t {
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              // Counted inside the transaction that inserts: with 11 sites the twelfth is added,
              // with 12 the call is refused.
              if (ScalarInt(db, "SELECT Count(*) FROM Locations") >= kMaxSites) {
                throw EDataServerError("A service has at most 12 sites");
              }
              if (location.empty()) {
                throw EDataServerError("A site needs a name");
              }
              // The new id is one above the highest: 1 in an empty table, 6 after sites 1, 2 and
              // 5, so gaps are not filled.
              db.Prepare(
                    "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType, "
                    "PostCode, RegCarerCRN) VALUES ((SELECT IFNULL(Max(LocationID), 0) + 1 "
                    "FROM Locations), ?, ?, ?, ?, ?)")
                  .Bind(1, location)
                  .Bind(2, abbrev)
                  .Bind(3, static_cast<int64_t>(siteType))
                  .Bind(4, postCode)
                  .Bind(5, carerCrn)
                  .Run();
              // This is SQLite's row id of the insert just run, which equals LocationID when that
              // column is the table's INTEGER PRIMARY KEY. Another insert placed in between would
              // change it.
              int32_t id = static_cast<int32_t>(db.LastInsertRowId());
              transaction.Commit();
              return id;
            });

  const auto& ccms = contracts::ICCMSServices::Get();
  table.Add(ccms.SetFundingEndDate,
            [](CallContext& ctx, int32_t& location, int32_t& careType, int32_t& endDate) {
              SqliteDb& db = ctx.Service().Db();
              db.Prepare("UPDATE Funding SET EndDate = ? WHERE LocationID = ? AND CareType = ?")
                  .Bind(1, static_cast<int64_t>(endDate))
                  .Bind(2, static_cast<int64_t>(location))
                  .Bind(3, static_cast<int64_t>(careType))
                  .Run();
              // SQLite counts the rows the WHERE clause matched, even when the date stays the
              // same, so zero means no such approval and repeating a call is no error.
              if (db.Changes() == 0) {
                throw EDataServerError("No funding approval for that site and care type");
              }
            });
  // CCMS is simulated: credentials that are present count as accepted and
  // the answer is the clock of the simulated CCMS.
  table.Add(ccms.TestCCMSCredentials,
            [](CallContext& ctx, int32_t& location, int32_t& careType) -> int32_t {
              SqliteStatement s = ctx.Service().Db().Prepare(
                  "SELECT IFNULL(CCMSLoginName, ''), IFNULL(CCMSPassword, '') FROM Funding WHERE "
                  "LocationID = ? AND CareType = ?");
              s.Bind(1, static_cast<int64_t>(location)).Bind(2, static_cast<int64_t>(careType));
              if (!s.Step()) {
                throw EDataServerError("No funding approval for that site and care type");
              }
              // NULL was read as empty text, so a login name or password never entered is refused
              // like a blank one.
              if (s.Text(0).empty() || s.Text(1).empty()) {
                throw EDataServerError("The CCMS login name or password is missing");
              }
              return ServerLongTime();
            });
}

}  // namespace qb
