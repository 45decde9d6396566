/*
 * Wraps POSIX file calls and Qt so that callers get numbered error codes, date serials and
 * attribute bits. A search begins with FindFirstFileInfo, which splits the path, turns the
 * attribute sets into masks and opens the folder. That call and FindNextFileInfo then draw entries
 * from the same open handle through FindMatchingFile, so the TFindFileInfo holds the whole search
 * state between calls. Path spelling is resolved one component at a time against the folder
 * listings.
 */
#include "core/file_utils.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <vector>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

constexpr size_t kPdfProbeSize = 512;

// Must get errno before another call can change it. EISDIR belongs here because opening a folder
// for reading succeeds on POSIX and only the later read fails.
EInOutError IoErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return EInOutError(2, "File not found");
    case ENOTDIR:
      return EInOutError(3, "Path not found");
    case EACCES:
    case EPERM:
    case EISDIR:
      return EInOutError(5, "Access denied");
    default:
      return EInOutError(err, "I/O error " + std::to_string(err));
  }
}

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The stored spelling of name inside folder, or name itself.
std::string StoredSpelling(const std::string& folder, const std::string& name) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an exact match.
  if (name == "." || name == ".." || ::lstat((folder + name).c_str(), &st) == 0) {
    return name;
  }
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) {
    return name;
  }
  std::string best;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string candidate = entry->d_name;
    // When several entries differ only in case, the smallest in byte order wins, so the result
    // does not depend on the order in which readdir lists them.
    if (SameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  return best.empty() ? name : best;
}

// Whole days since 30 December 1899 plus the fraction of the local day: 1 January 1900 18:00 gives
// 2.75.
TDateTime ToDateTime(const QDateTime& t) {
  static const QDate kDayZero(1899, 12, 30);
  const QDateTime local = t.toLocalTime();
  return static_cast<double>(kDayZero.daysTo(local.date())) +
         static_cast<double>(local.time().msecsSinceStartOfDay()) / 86400000.0;
}

// The set bits and the attribute values are numbered differently, so they must not be mixed:
// fsDirectory is 0x08 but faDirectory is 0x10, and fsHiddenSysDir has the same number as
// faArchive.
uint16_t AttributeValues(uint8_t set) {
  uint16_t v = 0;
  if (set & fsReadOnly)
    v |= faReadOnly;
  if (set & fsHidden)
    v |= faHidden;
  if (set & fsSysFile)
    v |= faSysFile;
  if (set & fsDirectory)
    v |= faDirectory;
  if (set & fsArchive)
    v |= faArchive;
  if (set & fsHiddenSysDir)
    v |= faHidden | faSysFile | faDirectory;
  return v;
}

int AttributesOf(const std::string& name, const struct stat& st) {
  int attr = 0;
  if (!(st.st_mode & S_IWUSR))
    attr |= faReadOnly;
  // The "." and ".." entries are folders but not hidden ones; ".profile" is hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..")
    attr |= faHidden;
  if (S_ISDIR(st.st_mode)) {
    attr |= faDirectory;
  } else if (S_ISREG(st.st_mode)) {
    attr |= faArchive;
  } else {
    attr |= faSysFile;
  }
  return attr;
}

// Reads entries until one matches the pattern and the attribute masks: 0,
// else 18 when some name matched the pattern, or 2 when none did.
int FindMatchingFile(TFindFileInfo& info) {
  bool nameMatched = false;
  while (const dirent* entry = ::readdir(info.Handle.get())) {
    const std::string name = entry->d_name;
    // Without FNM_PERIOD a leading "*" also matches a leading dot, so dot files, "." and ".."
    // reach the attribute test.
    if (::fnmatch(info.Pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) {
      continue;
    }
    nameMatched = true;
    const std::string full = info.Folder + name;
    struct stat st;
    // Links are judged by their target. A dangling link falls back to its own data and so counts
    // as a system file; an entry that fails both calls is skipped.
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) {
      continue;
    }
    const int attr = AttributesOf(name, st);
    if ((attr & info.RequiredAttr) != info.RequiredAttr || (attr & info.ExcludeAttr) != 0) {
      continue;
    }
    const QFileInfo fi(QString::fromStdString(full));
    // Not every file system records a birth time; the modification time then stands in.
    const QDateTime birth = fi.birthTime();
    info.Name = name;
    info.Attributes = attr;
    info.FindData = st;
    info.Size = static_cast<int64_t>(st.st_size);
    info.LastWriteTime = ToDateTime(fi.lastModified());
    info.CreationTime = ToDateTime(birth.isValid() ? birth : fi.lastModified());
    return 0;
  }
  return nameMatched ? kErrorNoMoreFiles : kErrorFileNotFound;
}

}  // namespace

bool IsPDFFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw IoErrorFromErrno(errno);
  }
  FdCloser closer{fd};
  char block[kPdfProbeSize];
  size_t got = 0;
  // read may return fewer bytes than asked for, so the loop continues until the block is full.
  // Reaching the end first raises error 38.
  while (got < kPdfProbeSize) {
    const ssize_t n = ::read(fd, block + got, kPdfProbeSize - got);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw IoErrorFromErrno(errno);
    }
    if (n == 0) {
      throw EInOutError(38, "Read beyond end of file");
    }
    got += static_cast<size_t>(n);
  }
  return std::string_view(block, kPdfProbeSize).find("%PDF") != std::string_view::npos;
}

std::string GetTempFolder() {
  std::string folder = LongPathName(QDir::tempPath().toStdString());
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  return folder;
}

std::string LongPathName(const std::string& path) {
  if (path.find('/') == std::string::npos) {
    return path;
  }
  std::string out;
  size_t start = 0;
  // Turns false at the first component that is missing or not a folder; the rest of the path is
  // then copied unchanged.
  bool lookUp = true;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts come from a leading or doubled slash; only their slash is copied.
    if (!part.empty()) {
      const std::string stored = lookUp ? StoredSpelling(out, part) : part;
      struct stat st;
      lookUp = lookUp && ::stat((out + stored).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      out += stored;
    }
    if (slash == std::string::npos) {
      break;
    }
    out += '/';
    start = slash + 1;
  }
  return out;
}

int FindFirstFileInfo(const std::string& path, TFindFileInfo& info, uint8_t attr, uint8_t mask) {
  // Besides ending an earlier search, this empties the handle, so the reset below has no folder to
  // close and errno still belongs to opendir.
  FindCloseFileInfo(info);
  const size_t slash = path.rfind('/');
  info.Folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  info.Pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  // fnmatch would demand a real dot for "*.*" and miss names such as "README".
  if (info.Pattern == "*.*") {
    info.Pattern = "*";
  }
  info.RequiredAttr = AttributeValues(attr);
  // Required bits win over excluded ones: Attr fsDirectory with Mask fsDirectory and fsHidden
  // requires 0x10 and excludes only 0x02.
  info.ExcludeAttr = AttributeValues(mask) & static_cast<uint16_t>(~info.RequiredAttr);
  info.Handle.reset(::opendir(info.Folder.empty() ? "." : info.Folder.c_str()));
  if (!info.Handle) {
    return errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
  }
  const int result = FindMatchingFile(info);
  if (result != 0) {
    FindCloseFileInfo(info);
  }
  return result;
}

int FindNextFileInfo(TFindFileInfo& info) {
  if (!info.Handle) {
    return kErrorNoMoreFiles;
  }
  // Code 2 can arise here when no later name fits the pattern; after a first match it only means
  // the end, so it becomes 18.
  return FindMatchingFile(info) == 0 ? 0 : kErrorNoMoreFiles;
}

void FindCloseFileInfo(TFindFileInfo& info) {
  info.Handle.reset();
}

}  // namespace qb
