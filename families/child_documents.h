#pragma once
// A child's documents: files under one root folder, catalogued on the server
// by description and path relative to the root. The catalogue's statements,
// its load, and the path rules: where a stored path leads (never outside
// the root) and whether a chosen file can be catalogued.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "families/child_group_thread.h"

namespace qb {

class TVyDataModule;

extern const char* const kSqlChildDocuments;
extern const char* const kSqlChildDocDescriptions;
extern const char* const kSqlInsertChildDocument;
extern const char* const kSqlDeleteChildDocument;

constexpr int kDocRelativePathMax = 80;
constexpr int kDocDescriptionMax = 50;

// The child's documents in a name-value list: the description (sorted,
// unique ignoring case) and the relative path as stored.
class TChildDocumentsThread : public TChildGroupLoad<TShortStringList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

// The child's descriptions, sorted ignoring case.
std::vector<std::string> LoadChildDocDescriptions(TVyDataModule& gateway, int32_t childID);
void InsertChildDocument(TVyDataModule& gateway, int32_t childID, const std::string& relativePath,
                         const std::string& description);
// Removes every description of the child that names this stored path.
void DeleteChildDocument(TVyDataModule& gateway, int32_t childID, const std::string& relativePath);

// The root followed by one separator ("/" stays "/").
std::string RootWithSeparator(const std::string& root);
// The root without a closing separator, except the file system's root "/".
std::string RootPassedOn(const std::string& root);
bool FolderExists(const std::string& path);

// A stored path with "\" separators read as "/".
std::string LocalRelativePath(const std::string& stored);
// The document's path as the messages name it: root, separator, path.
std::string DocumentPathText(const std::string& root, const std::string& stored);
// False for a stored path that could lead anywhere: rooted, holding ":" or
// two backslashes, or with a ".." part.
bool StoredPathAllowed(const std::string& stored);
// The document's file with links resolved, when the root is usable, the
// stored path allowed, and it names an existing file inside the root after
// links are resolved; else empty (the document counts as missing).
std::string ExistingDocumentFile(const std::string& root, const std::string& stored);

enum class TChosenDocument { Accepted, NotUnderRoot, PathTooLong, NameNotStorable };

// Whether a file chosen in the add dialog can be catalogued under the root:
// both are taken with links resolved; the file must lie inside the root
// (letter case counts), its path relative to the root must fit 80
// characters and hold no ":" or "\". The relative path is set when accepted.
TChosenDocument CheckChosenDocument(const std::string& root, const std::string& chosenFile,
                                    std::string& relativePath);

// Not empty and not among the child's descriptions (letter case aside).
bool DescriptionAccepted(const std::string& description, const std::vector<std::string>& existing);

}  // namespace qb
