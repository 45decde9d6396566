#pragma once
// The notes of a child (ChildNotes; the text is the server's, reached by
// NoteID), their load, and the reads and writes of the note commands.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/sorted_object_list.h"
#include "families/child_group_thread.h"

namespace qb {

extern const char* const kSqlChildNotes;

struct TChildNote {
  int32_t NoteID = 0;
  int32_t NoteDate = 0;
  bool Medical = false;
  bool PriorityNote = false;
  std::string Topic;  // at most 50 characters; empty when Null
};

// Newest note (highest NoteID) first.
class TChildNotesList : public TSortedObjectList<TChildNote> {
 public:
  TChildNotesList();
  static int CompareNotes(const TChildNote* a, const TChildNote* b);
};

class TChildNotesThread : public TChildGroupLoad<TChildNotesList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

// What the note dialog shows and hands back.
struct NoteParam {
  std::string Caption;  // at most 63 characters
  std::string Topic;    // at most 50 characters
  bool PriorityNote = false;
  bool MedicalNote = false;
  std::string NoteText;
  bool EditMode = false;
};

// The child's names for a dialog caption: "(no first name)" and "(no last
// name)" for Nulls, cut to 15 and 23 characters.
void GetChildNoteNames(TVyDataModule& gateway, int32_t childID, std::string& firstName,
                       std::string& lastName);

// The stored note of NoteID (flags, topic, text) and its ChildID; false
// when there is no such note.
bool ReadChildNote(TVyDataModule& gateway, int32_t noteID, int32_t& childID, NoteParam& note);

// The statement that writes an edited note with today's date, or nothing
// when neither a flag, the topic nor the text changed. textChanged tells
// whether the text must be stored too.
std::optional<std::string> ChildNoteUpdateSql(int32_t noteID, int32_t today,
                                              const NoteParam& stored, const NoteParam& edited,
                                              bool& textChanged);

// The statement that deletes a note.
std::string ChildNoteDeleteSql(int32_t noteID);

}  // namespace qb
