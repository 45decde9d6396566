// Child notes: the text of a note, kept apart from its heading in
// ChildNoteTexts.

#include <string>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/call_context.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "platform/rtl/format.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoChildNoteText = 70250;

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
}

}  // namespace qb
