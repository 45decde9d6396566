#pragma once
// File and folder helpers: the temporary folder, stored spelling of paths,
// the PDF signature test and a file search that filters by attributes.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qb {

using TDateTime = double;

// Attribute values of a found file. Hidden means a dot file, system anything
// that is neither a regular file nor a folder (devices, sockets, pipes),
// archive a regular file, read-only no write permission for the owner.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;

// Bits of the Attr and Mask sets of FindFirstFileInfo.
constexpr uint8_t fsReadOnly = 0x01;
constexpr uint8_t fsHidden = 0x02;
constexpr uint8_t fsSysFile = 0x04;
constexpr uint8_t fsDirectory = 0x08;
constexpr uint8_t fsArchive = 0x10;
constexpr uint8_t fsHiddenSysDir = 0x20;  // hidden, system and folder together

// Error codes of the search, as the callers test them.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorNoMoreFiles = 18;

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

struct TFindFileInfo {
  TDateTime LastWriteTime = 0;  // local date-times
  TDateTime CreationTime = 0;
  int Attributes = 0;
  std::string Name;
  uint16_t ExcludeAttr = 0;
  uint16_t RequiredAttr = 0;
  std::unique_ptr<DIR, DirCloser> Handle;  // empty once the search is closed
  std::string Folder;                      // where the search runs
  std::string Pattern;                     // "*" and "?" wildcards, any letter case
  struct stat FindData {};
  int64_t Size = 0;
};

// True when the file's first 512 bytes begin with or hold "%PDF". A file
// that cannot be opened, or is shorter than 512 bytes, raises EInOutError.
bool IsPDFFile(const std::string& fileName);

// The temporary folder as a long path, ending with "/".
std::string GetTempFolder();

// Each component of the path replaced by its spelling on disk (a component
// is found ignoring letter case when no exact match exists; one that is not
// found keeps its given spelling). A path without "/" is returned as it is.
std::string LongPathName(const std::string& path);

// Starts a search for the files of path (a folder and a name pattern). Attr
// and Mask are sets of fs* bits: a match has every attribute of Attr and
// none of those of Mask that are not in Attr. 0 for a match (info filled),
// else an error code and the search is closed.
int FindFirstFileInfo(const std::string& path, TFindFileInfo& info, uint8_t attr, uint8_t mask);
// The next match; 0, or 18 when there are no more files.
int FindNextFileInfo(TFindFileInfo& info);
// Closes the search once; later calls do nothing.
void FindCloseFileInfo(TFindFileInfo& info);

}  // namespace qb
