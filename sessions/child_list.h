#pragma once
// The light list of children that the session windows work on: id, family,
// display name and a few flags, kept in ChildID order. Its loaders fill it
// from the data server by different selections, all with one naming rule
// (surname, ", ", first name) and one resolution of duplicate names (the
// parent's first name in parentheses). Records are allocated one by one and
// never move while the list grows, so a reference to a record stays valid
// until the record is deleted.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/integer_list.h"
#include "core/sorted_list.h"

namespace qb {

class TVyDataModule;

inline constexpr size_t kChildNameMax = 80;

struct TChildListRec {
  int32_t ChildID = 0;
  int32_t ParentID = 0;
  std::string Name;  // at most 80 characters
  bool Active = false;
  bool DuplicateName = false;  // cleared once the parent's first name is appended
  bool HasNote = false;        // a medical or priority note (only the loaders that read it)
  bool Chosen = false;         // the list user's mark; the loaders leave it False
};

// The display name of a child: the surname ("<no last name>" when there is
// none), ", " and the first name, each at most 50 characters, all at most 80.
std::string ChildDisplayName(const std::string* lastName, const std::string* firstName);

// ParentID and first name (at most 50 characters) of each listed parent
// who has a first name.
using TParentFirstNames = std::vector<std::pair<int32_t, std::string>>;
TParentFirstNames LoadParentFirstNames(TVyDataModule& gateway, const std::string& parentIDs);
// A name marked duplicate gets " (parent's first name)" appended, within 80
// characters, and loses the mark; a parent without a first name leaves both.
void AddParentFirstName(const TParentFirstNames& firstNames, int32_t parentID, std::string& name,
                        bool& duplicateName);

class TChildList : public TSortedList<TChildListRec*> {
 public:
  TChildList();

  TChildListRec* FindByChildID(int32_t childID) const;
  int IndexOfChildID(int32_t childID) const;

  // The loaders add to the list without clearing it; a child already listed
  // keeps its record. A server failure passes to the caller, and what was
  // added before it stays.
  void LoadSessionChildren(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID);
  void LoadUnbookedChildren(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID,
                            int32_t locationID);
  void LoadActiveChildren(TVyDataModule& gateway, int32_t locationID);
  // The list's record of the child (the one already listed when present);
  // null when the child does not exist.
  TChildListRec* LoadChild(TVyDataModule& gateway, int32_t childID);
  // An empty id list sends nothing and adds nothing.
  void LoadChildrenByIDs(TVyDataModule& gateway, const TSimpleIntegerList& childIDs);
  // Appends " (parent's first name)" to every listed record with
  // DuplicateName whose parent is in parentIDs and has a first name.
  void ResolveDuplicateNames(TVyDataModule& gateway, const TSimpleIntegerList& parentIDs);

  // Takes the record out of the list without freeing it.
  std::unique_ptr<TChildListRec> ExtractRecord(int index);

 private:
  struct TReadOptions {
    bool readActive = false;
    bool readHasNote = false;
    const TSimpleIntegerList* skip = nullptr;  // ChildIDs not to add
  };
  // Adds the children of one query; the ParentIDs of the records read with
  // DuplicateName go to duplicateParents.
  void ReadChildren(TVyDataModule& gateway, const std::string& sql, const TReadOptions& options,
                    TSimpleIntegerList& duplicateParents);
  void ResolveIfAny(TVyDataModule& gateway, const TSimpleIntegerList& duplicateParents);
};

}  // namespace qb
