#pragma once
// A family's dated notes (ParentNotes rows): the statements that add, read,
// rewrite and delete one note.

#include <cstdint>
#include <optional>
#include <string>

namespace qb {

class TVyDataModule;

// What the note dialog shows and hands back; no text means the note was
// left (or made) empty.
struct TParentNoteParams {
  int32_t NoteDate = 0;
  bool Priority = false;
  std::optional<std::string> Text;
};

extern const char* const kSqlMaxParentNoteID;
extern const char* const kSqlInsertParentNote;
extern const char* const kSqlReadParentNote;
extern const char* const kSqlUpdateParentNote;
extern const char* const kSqlDeleteParentNote;

// One more than the highest NoteID of any family (1 for an empty table).
int32_t NextParentNoteID(TVyDataModule& gateway);
void InsertParentNote(TVyDataModule& gateway, int32_t noteID, int32_t parentID,
                      const TParentNoteParams& note);
// False when the note is gone; the text with bare line feeds made CR LF.
bool ReadParentNote(TVyDataModule& gateway, int32_t noteID, TParentNoteParams& note);
void UpdateParentNote(TVyDataModule& gateway, int32_t noteID, const TParentNoteParams& note);
void DeleteParentNote(TVyDataModule& gateway, int32_t noteID);

}  // namespace qb
