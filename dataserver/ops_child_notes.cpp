// Child notes: adding a note, and the text of a note, kept apart from its
// heading in ChildNoteTexts (removed with the note by a trigger).

#include <string>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/server_clock.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoChildText = 70024;
constexpr int kNoChildNoteText = 70250;
constexpr int kNoTopicText = 70350;
constexpr int kTopicTooLongText = 70351;
constexpr int kTopicMax = 50;

void RequireRow(SqliteDb& db, const char* sql, int32_t id, int messageId) {
  SqliteStatement s = db.Prepare(sql);
  s.Bind(1, static_cast<int64_t>(id));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(messageId), id));
  }
}

}  // namespace

void RegisterChildNoteOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();

  // The note's text with CR LF line breaks; empty for a note without text.
  // Refuses an unknown NoteID. A read: no lock-out applies.
  table.Add(c.GetChildNoteText, [](CallContext& ctx, int32_t& noteID) {
    SqliteStatement s = ctx.Service().Db().Prepare(
        "SELECT IFNULL(T.NoteText, '') FROM ChildNotes AS N LEFT JOIN ChildNoteTexts AS T ON "
        "T.NoteID = N.NoteID WHERE N.NoteID = ?");
    s.Bind(1, static_cast<int64_t>(noteID));
    if (!s.Step()) {
      throw EDataServerError(Format(LoadStr(kNoChildNoteText), noteID));
    }
    return FixCRLFText(s.Text(0));
  });

  // A new note of the child with the next NoteID (one past the largest),
  // the server's date as NoteDate, the two flags and the topic as sent; no
  // text yet. Answers the NoteID. Refused: a blank topic, a topic over 50
  // characters, an unknown child. Several pages add notes, so no lock-out
  // applies.
  table.Add(c.AddChildNote,
            [](CallContext& ctx, int32_t& childID, bool& medical, bool& priority,
               std::string& topic) -> int32_t {
              std::string trimmed = topic;
              TrimPChar(trimmed);
              if (trimmed.empty()) {
                throw EDataServerError(LoadStr(kNoTopicText));
              }
              if (CutToChars(topic, kTopicMax) != topic) {
                throw EDataServerError(Format(LoadStr(kTopicTooLongText), kTopicMax));
              }
              SqliteDb& db = ctx.Service().Db();
              SqliteTransaction transaction(db);
              RequireRow(db, "SELECT 1 FROM Child WHERE ChildID = ?", childID, kNoChildText);
              SqliteStatement next =
                  db.Prepare("SELECT IFNULL(Max(NoteID), 0) + 1 FROM ChildNotes");
              next.Step();
              const int64_t noteID = next.Int(0);
              db.Prepare(
                    "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, PriorityNote, "
                    "Topic) VALUES (?, ?, ?, ?, ?, ?)")
                  .Bind(1, noteID)
                  .Bind(2, static_cast<int64_t>(childID))
                  .Bind(3, static_cast<int64_t>(ServerDayNo()))
                  .Bind(4, static_cast<int64_t>(medical ? 1 : 0))
                  .Bind(5, static_cast<int64_t>(priority ? 1 : 0))
                  .Bind(6, topic)
                  .Run();
              transaction.Commit();
              return static_cast<int32_t>(noteID);
            });

  // Stores the note's text as sent, replacing what it had; an empty text
  // leaves the note without one. Refused for an unknown NoteID. Several
  // pages write note texts, so no lock-out applies.
  table.Add(c.SetChildNoteText, [](CallContext& ctx, int32_t& noteID, std::string& noteText) {
    SqliteDb& db = ctx.Service().Db();
    SqliteTransaction transaction(db);
    RequireRow(db, "SELECT 1 FROM ChildNotes WHERE NoteID = ?", noteID, kNoChildNoteText);
    if (noteText.empty()) {
      db.Prepare("DELETE FROM ChildNoteTexts WHERE NoteID = ?")
          .Bind(1, static_cast<int64_t>(noteID))
          .Run();
    } else {
      db.Prepare("INSERT OR REPLACE INTO ChildNoteTexts (NoteID, NoteText) VALUES (?, ?)")
          .Bind(1, static_cast<int64_t>(noteID))
          .Bind(2, noteText)
          .Run();
    }
    transaction.Commit();
  });
}

}  // namespace qb
