#pragma once
// Each family's own invoice note (table InvoiceNotes, at most one row per
// family): the families with a mark for those that have one, and reading
// and rewriting a note.

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TInvMsgParent {
  int32_t ParentID = 0;
  std::string Name;  // "<family name>: <account name>", at most 127 characters
  bool HasNote = false;
};

// Owning; after loading ordered by name (character codes, case counting),
// then ParentID.
class TInvMsgParentsList : public TSortedObjectList<TInvMsgParent> {
 public:
  static int CompareByParentID(const TInvMsgParent* a, const TInvMsgParent* b);
  static int CompareByName(const TInvMsgParent* a, const TInvMsgParent* b);
};

// Every family of the service, its HasNote set from InvoiceNotes; fills
// list (which the worker thread owns until the load completes).
void LoadInvMsgParents(TVyDataModule& gateway, TInvMsgParentsList& list);

// The family's note, empty when it has none or the note is Null; line ends
// as stored.
std::string ReadInvoiceNote(TVyDataModule& gateway, int32_t parentID);

// The text without its trailing lines that are empty or blank.
std::string WithoutTrailingBlankLines(const std::string& text);

void DeleteInvoiceNote(TVyDataModule& gateway, int32_t parentID);

// Stores the text as the family's note when it still has lines once its
// trailing blank lines are gone; gives whether it did.
bool InsertInvoiceNote(TVyDataModule& gateway, int32_t parentID, const std::string& text);

}  // namespace qb
