/*
 * Loads a child's notes into a list, reads one note for editing, and builds the statements that
 * update or delete it. The list carries the date, flags and topic; the note's text is fetched
 * through the gateway when a single note is read. An edit goes from ReadChildNote, which gives the
 * stored values, to ChildNoteUpdateSql, which compares them with the edited ones. The update and
 * delete functions return SQL without running it, so the caller must execute it and store the text
 * when textChanged is set.
 */
#include "families/child_notes.h"

#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlChildNotes =
    "SELECT ChildNotes.NoteID, ChildNotes.NoteDate, ChildNotes.Medical, ChildNotes.PriorityNote, "
    "ChildNotes.Topic\r\nFROM ChildNotes WHERE ((ChildNotes.ChildID)=%d);";

namespace {

const char* const kSqlNoteNames =
    "SELECT FirstName, LastName FROM Child\r\nWHERE ((Child.ChildID)=%d);";
const char* const kSqlReadNote =
    "SELECT ChildNotes.ChildID, ChildNotes.PriorityNote, ChildNotes.Medical, "
    "ChildNotes.Topic\r\nFROM ChildNotes\r\nWHERE (((ChildNotes.NoteID)=%d));";
const char* const kSqlDeleteNote =
    "DELETE *\r\nFROM ChildNotes\r\nWHERE (((ChildNotes.NoteID)=%d));";

}  // namespace

TChildNotesList::TChildNotesList() {
  // The load query has no ORDER BY, so the order of the list rests on this comparison.
  SetCompare(&TChildNotesList::CompareNotes);
}

int TChildNotesList::CompareNotes(const TChildNote* a, const TChildNote* b) {
  // Comparing instead of subtracting cannot overflow. IDs 7 and 9 give 1, which puts note 9 first.
  return a->NoteID > b->NoteID ? -1 : (a->NoteID < b->NoteID ? 1 : 0);
}

void TChildNotesThread::Load() {
  // The list exists before the query is looked at, so a child without notes gives an empty list,
  // not a null result.
  result_ = std::make_unique<TChildNotesList>();
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlChildNotes, ID));
  if (rs->RecordCount() == 0) {
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto note = std::make_unique<TChildNote>();
    // Fields are taken by position here, so these indexes must follow the column order of
    // kSqlChildNotes.
    note->NoteID = f[0].AsInteger();
    note->NoteDate = f[1].AsInteger();
    note->Medical = f[2].AsBoolean();
    note->PriorityNote = f[3].AsBoolean();
    note->Topic = f[4].IsNull() ? std::string() : CutToChars(f[4].AsString(), 50);
    result_->Add(std::move(note));
  }
}

void GetChildNoteNames(TVyDataModule& gateway, int32_t childID, std::string& firstName,
                       std::string& lastName) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlNoteNames, childID));
  // Set before the row count is tested, so the placeholders also serve when there is no such
  // child.
  firstName = "(no first name)";
  lastName = "(no last name)";
  if (rs->RecordCount() == 0) {
    return;
  }
  rs->MoveFirst();
  Fields& f = rs->Fields();
  if (!f["FirstName"].IsNull()) {
    firstName = CutToChars(f["FirstName"].AsString(), 15);
  }
  if (!f["LastName"].IsNull()) {
    lastName = CutToChars(f["LastName"].AsString(), 23);
  }
}

bool ReadChildNote(TVyDataModule& gateway, int32_t noteID, int32_t& childID, NoteParam& note) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlReadNote, noteID));
  if (rs->RecordCount() == 0) {
    // childID and note are left untouched in this case.
    return false;
  }
  rs->MoveFirst();
  Fields& f = rs->Fields();
  childID = f["ChildID"].AsInteger();
  note.PriorityNote = f["PriorityNote"].AsBoolean();
  note.MedicalNote = f["Medical"].AsBoolean();
  note.Topic = f["Topic"].IsNull() ? std::string() : f["Topic"].AsString();
  // Caption and EditMode are not filled here and keep what the caller put in them.
  note.NoteText = gateway.GetChildNoteText(noteID);
  return true;
}

std::optional<std::string> ChildNoteUpdateSql(int32_t noteID, int32_t today,
                                              const NoteParam& stored, const NoteParam& edited,
                                              bool& textChanged) {
  // NoteDate opens the SET list, so each later field can simply add itself after a comma, and the
  // statement stays valid when only the text changed.
  std::string sql = Format("UPDATE ChildNotes SET NoteDate = %d", today);
  bool changed = false;
  if (edited.PriorityNote != stored.PriorityNote) {
    sql += ", PriorityNote = " + BooleanText(edited.PriorityNote);
    changed = true;
  }
  if (edited.MedicalNote != stored.MedicalNote) {
    sql += ", Medical = " + BooleanText(edited.MedicalNote);
    changed = true;
  }
  if (edited.Topic != stored.Topic) {
    sql += ", Topic = " + QuotedStr(edited.Topic);
    changed = true;
  }
  // Any difference counts, letter case too: a corrected capital is kept.
  textChanged = edited.NoteText != stored.NoteText;
  // textChanged is already set at this point, so it can be read whether or not a statement comes
  // back. A change of text alone still returns one, which moves NoteDate to today.
  if (!changed && !textChanged) {
    return std::nullopt;
  }
  sql += "\r\nWHERE ((ChildNotes.NoteID)=" + std::to_string(noteID) + ");";
  return sql;
}

std::string ChildNoteDeleteSql(int32_t noteID) {
  return Format(kSqlDeleteNote, noteID);
}

}  // namespace qb
