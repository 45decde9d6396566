/*
 * Keeps a child's document catalogue on the server and translates between its relative paths and
 * files on disk. On the way in, CheckChosenDocument reduces a chosen file to a path below the
 * root, which InsertChildDocument then stores. On the way out, ExistingDocumentFile joins a stored
 * path to the root and returns the file only if it still lies inside once links are resolved. Both
 * directions resolve links before comparing, because the inside test is a plain text prefix match.
 */
#include "families/child_documents.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/sql_text.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlChildDocuments =
    "SELECT Description, RelativePath\r\nFROM ChildDocuments\r\nWHERE "
    "((ChildDocuments.ChildID)=%d);";
const char* const kSqlChildDocDescriptions =
    "SELECT ChildDocuments.Description FROM ChildDocuments\r\nWHERE "
    "((ChildDocuments.ChildID)=%d);";
// The text values are bare %s because QuotedStr adds the quotes.
const char* const kSqlInsertChildDocument =
    "INSERT INTO ChildDocuments (ChildID, RelativePath, Description)\r\nVALUES (%d, %s, %s);";
const char* const kSqlDeleteChildDocument =
    "DELETE FROM ChildDocuments\r\nWHERE (((ChildDocuments.ChildID)=%d) AND "
    "((ChildDocuments.RelativePath)=%s));";

namespace {

namespace fs = std::filesystem;

std::string TextOf(Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The path with every link resolved; empty when some part does not exist.
std::string Canonical(const std::string& path) {
  // With an error code, canonical reports a missing path here instead of throwing.
  std::error_code ec;
  const fs::path resolved = fs::canonical(fs::path(path), ec);
  return ec ? std::string() : resolved.string();
}

// The part of path after root and a separator, when path lies inside root.
bool RelativeToRoot(const std::string& root, const std::string& path, std::string& relative) {
  // The separator belongs to the prefix, so "/docs2/a.pdf" is not taken to lie inside "/docs".
  const std::string prefix = RootWithSeparator(root);
  // A path no longer than the prefix is refused, so an accepted relative path is never empty.
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  relative = path.substr(prefix.size());
  return true;
}

}  // namespace

void TChildDocumentsThread::Load() {
  result_ = std::make_unique<TShortStringList>(true);
  std::unique_ptr<Recordset> rs = Gateway().GetRecordset(Format(kSqlChildDocuments, ID));
  if (rs->RecordCount() == 0) {
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    // Fields are read by position: the SELECT must keep Description first and RelativePath second.
    result_->AddNameValue(TextOf(f[0]), TextOf(f[1]));
  }
}

std::vector<std::string> LoadChildDocDescriptions(TVyDataModule& gateway, int32_t childID) {
  std::vector<std::string> descriptions;
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kSqlChildDocDescriptions, childID));
  if (rs->RecordCount() > 0) {
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      descriptions.push_back(TextOf(rs->Fields()[0]));
    }
  }
  // Descriptions that differ only in letter case compare equal and keep the server's order.
  std::stable_sort(
      descriptions.begin(), descriptions.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) <
               0;
      });
  return descriptions;
}

void InsertChildDocument(TVyDataModule& gateway, int32_t childID, const std::string& relativePath,
                         const std::string& description) {
  gateway.ExecuteSQL(
      Format(kSqlInsertChildDocument, childID, QuotedStr(relativePath), QuotedStr(description)));
}

void DeleteChildDocument(TVyDataModule& gateway, int32_t childID, const std::string& relativePath) {
  gateway.ExecuteSQL(Format(kSqlDeleteChildDocument, childID, QuotedStr(relativePath)));
}

std::string RootWithSeparator(const std::string& root) {
  return !root.empty() && root.back() == '/' ? root : root + '/';
}

std::string RootPassedOn(const std::string& root) {
  return root.size() > 1 && root.back() == '/' ? root.substr(0, root.size() - 1) : root;
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(fs::path(path), ec);
}

std::string LocalRelativePath(const std::string& stored) {
  std::string local = stored;
  std::replace(local.begin(), local.end(), '\\', '/');
  return local;
}

std::string DocumentPathText(const std::string& root, const std::string& stored) {
  return RootWithSeparator(root) + LocalRelativePath(stored);
}

bool StoredPathAllowed(const std::string& stored) {
  // These tests look at the text as stored, before "\" is turned into "/", so a leading separator
  // of either kind is caught.
  if (stored.empty() || stored.front() == '/' || stored.front() == '\\' ||
      stored.find(':') != std::string::npos || stored.find("\\\\") != std::string::npos) {
    return false;
  }
  const std::string local = LocalRelativePath(stored);
  size_t start = 0;
  while (start <= local.size()) {
    // Past the last separator find gives npos, which min brings back to the text's length; start
    // then moves beyond it and the loop ends.
    const size_t end = std::min(local.find('/', start), local.size());
    // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
    if (local.compare(start, end - start, "..") == 0) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::string ExistingDocumentFile(const std::string& root, const std::string& stored) {
  if (root.empty() || !StoredPathAllowed(stored)) {
    return {};
  }
  // The root is resolved first, so that a root which is itself a link still matches the start of
  // the resolved file path.
  const std::string canonicalRoot = Canonical(root);
  if (canonicalRoot.empty() || !FolderExists(canonicalRoot)) {
    return {};
  }
  const std::string file = Canonical(RootWithSeparator(canonicalRoot) + LocalRelativePath(stored));
  std::error_code ec;
  std::string relative;
  // The file is tested after its links are resolved: a link inside the root that points elsewhere
  // comes out with a path outside it, and the document counts as missing.
  if (file.empty() || !fs::is_regular_file(fs::path(file), ec) ||
      !RelativeToRoot(canonicalRoot, file, relative)) {
    return {};
  }
  return file;
}

TChosenDocument CheckChosenDocument(const std::string& root, const std::string& chosenFile,
                                    std::string& relativePath) {
  std::string canonicalRoot = Canonical(root);
  // If a path can't be resolved, the text as given is compared instead.
  if (canonicalRoot.empty()) {
    canonicalRoot = root;
  }
  std::string file = Canonical(chosenFile);
  if (file.empty()) {
    file = chosenFile;
  }
  std::string relative;
  if (!RelativeToRoot(canonicalRoot, file, relative)) {
    return TChosenDocument::NotUnderRoot;
  }
  if (ShortStrLength(relative) > kDocRelativePathMax) {
    return TChosenDocument::PathTooLong;
  }
  // Such a name could be stored but not found again: StoredPathAllowed refuses ":", and
  // LocalRelativePath would read "\" as a separator.
  if (relative.find_first_of(":\\") != std::string::npos) {
    return TChosenDocument::NameNotStorable;
  }
  // Set only here, so a refusal leaves the caller's variable untouched.
  relativePath = relative;
  return TChosenDocument::Accepted;
}

bool DescriptionAccepted(const std::string& description, const std::vector<std::string>& existing) {
  return !description.empty() &&
         std::none_of(existing.begin(), existing.end(), [&](const std::string& other) {
           return SameTextIgnoringCase(description, other);
         });
}

}  // namespace qb
