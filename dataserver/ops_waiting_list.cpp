// The permanent waiting list's notes. The page writes the ChildWaiting rows
// itself by SQL; a child's note is kept apart, in ChildWaitingNotes, as the
// client sends it (Base64 of raw DEFLATE text), so that the page's
// "SELECT * FROM ChildWaiting" keeps the table's own columns. Deleting a
// ChildWaiting row takes its note with it (a trigger).

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoWaitingChildText = 70290;

bool WaitingChildExists(SqliteDb& db, int32_t childWaitingID) {
  SqliteStatement s = db.Prepare("SELECT 1 FROM ChildWaiting WHERE ChildWaitingID = ?");
  s.Bind(1, static_cast<int64_t>(childWaitingID));
  return s.Step();
}

}  // namespace

void RegisterWaitingListOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // The note stored for the waiting child, empty when it has none (or when
  // there is no such child).
  table.Add(c.GetChildWaitingNote, [](CallContext& ctx, int32_t& childWaitingID) {
    SqliteStatement s =
        ctx.Service().Db().Prepare("SELECT Note FROM ChildWaitingNotes WHERE ChildWaitingID = ?");
    s.Bind(1, static_cast<int64_t>(childWaitingID));
    return s.Step() ? s.Text(0) : std::string();
  });

  // Stores the note of a waiting child, replacing the one it had; an empty
  // text removes the note. Refused, writing nothing, when no ChildWaiting
  // row has that id. Only the waiting list page writes it, and that page has
  // no lock-out of its own.
  table.Add(c.SetChildWaitingNote,
            [](CallContext& ctx, int32_t& childWaitingID, std::string& note) {
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              if (!WaitingChildExists(db, childWaitingID)) {
                throw EDataServerError(Format(LoadStr(kNoWaitingChildText), childWaitingID));
              }
              if (note.empty()) {
                db.Prepare("DELETE FROM ChildWaitingNotes WHERE ChildWaitingID = ?")
                    .Bind(1, static_cast<int64_t>(childWaitingID))
                    .Run();
              } else {
                db.Prepare(
                      "INSERT OR REPLACE INTO ChildWaitingNotes (ChildWaitingID, Note) "
                      "VALUES (?, ?)")
                    .Bind(1, static_cast<int64_t>(childWaitingID))
                    .Bind(2, note)
                    .Run();
              }
              transaction.Commit();
            });
}

}  // namespace qb
