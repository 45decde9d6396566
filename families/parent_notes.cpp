/*
 * Builds and runs the SQL for single notes, each found by its NoteID alone. Adding takes two
 * steps: NextParentNoteID gives a number and InsertParentNote stores the note under it.
 * ReadParentNote fills the same structure that the insert and update write from.
 */
#include "families/parent_notes.h"

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlMaxParentNoteID = "SELECT Max(NoteID) AS MaxOfNoteID\r\nFROM ParentNotes;";
// No columns are named, so the five values must stay in the column order of the table.
const char* const kSqlInsertParentNote = "INSERT INTO ParentNotes VALUES (%d, %d, %d, %s, %s);";
const char* const kSqlReadParentNote =
    "SELECT NoteDate, PriorityNote, Notes FROM ParentNotes\r\nWHERE "
    "((ParentNotes.NoteID)=%d);";
const char* const kSqlUpdateParentNote =
    "UPDATE ParentNotes SET NoteDate = %d, PriorityNote = %s, Notes = %s\r\nWHERE "
    "((ParentNotes.NoteID)=%d);";
const char* const kSqlDeleteParentNote =
    "DELETE * FROM ParentNotes\r\nWHERE ((ParentNotes.NoteID)=%d);";

int32_t NextParentNoteID(TVyDataModule& gateway) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(kSqlMaxParentNoteID);
  if (rs->RecordCount() == 0) {
    return 1;
  }
  rs->MoveFirst();
  Field& max = rs->Fields()[0];
  // Max over an empty table gives one row holding Null, hence the test here besides the row count.
  // If notes 7, 8 and 9 exist and 9 is deleted, the next number is 9 again.
  return max.IsNull() ? 1 : max.AsInteger() + 1;
}

void InsertParentNote(TVyDataModule& gateway, int32_t noteID, int32_t parentID,
                      const TParentNoteParams& note) {
  gateway.ExecuteSQL(Format(kSqlInsertParentNote, noteID, parentID, note.NoteDate,
                            BooleanText(note.Priority), QuotedStr(note.Text.value_or(""))));
}

bool ReadParentNote(TVyDataModule& gateway, int32_t noteID, TParentNoteParams& note) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlReadParentNote, noteID));
  if (rs->RecordCount() == 0) {
    // The caller's note is left unchanged when the row is not found.
    return false;
  }
  rs->MoveFirst();
  Fields& f = rs->Fields();
  note.NoteDate = f["NoteDate"].IsNull() ? 0 : f["NoteDate"].AsInteger();
  note.Priority = !f["PriorityNote"].IsNull() && f["PriorityNote"].AsBoolean();
  if (f["Notes"].IsNull()) {
    note.Text.reset();
  } else {
    note.Text = FixCRLFText(f["Notes"].AsString());
  }
  return true;
}

void UpdateParentNote(TVyDataModule& gateway, int32_t noteID, const TParentNoteParams& note) {
  // The arguments follow the placeholders, so noteID comes last here, though it is first in the
  // insert.
  gateway.ExecuteSQL(Format(kSqlUpdateParentNote, note.NoteDate, BooleanText(note.Priority),
                            QuotedStr(note.Text.value_or("")), noteID));
}

void DeleteParentNote(TVyDataModule& gateway, int32_t noteID) {
  gateway.ExecuteSQL(Format(kSqlDeleteParentNote, noteID));
}

}  // namespace qb
