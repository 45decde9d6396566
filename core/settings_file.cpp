/*
 * Reads and changes an INI file as a list of text lines. Reads parse the file afresh, find the
 * section's line range, then the key inside it. Writes do the same under one mutex, change only
 * the lines concerned and hand the whole list to ReplaceFile, which swaps the file in one step.
 * The free functions at the end work on the user's own settings file and create its folder first.
 */
#include "core/settings_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/rtl/convert.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

// Serialises writers among the threads of this process. Readers take no lock: the rename swaps the
// file in one step, so they open either the old or the new one.
std::mutex& WriteMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(const std::string&)>& ReplaceHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

// Only ASCII letters are folded; other bytes must match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') {
      x = static_cast<char>(x - 32);
    }
    if (y >= 'a' && y <= 'z') {
      y = static_cast<char>(y - 32);
    }
    if (x != y) {
      return false;
    }
  }
  return true;
}

// Takes HOME only when it is an absolute path, then asks the user database under the same
// condition. An empty or relative HOME counts as not set.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return home;
  }
  // The strings that entry points to live in this buffer, so pw_dir must be copied before the
  // function returns.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  throw EFolderError("The user's home folder is unknown (HOME is not set)");
}

// The file as lines, without line ends; empty when it cannot be read.
std::vector<std::string> ReadLines(const std::string& fileName) {
  std::vector<std::string> lines;
  std::ifstream in(fileName, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Files with "\r\n" ends are read too, but ReplaceFile ends lines with "\n", so the first
    // write converts them.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// The section name of a header line, or false.
bool SectionHeader(std::string_view line, std::string_view& name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') {
    return false;
  }
  const size_t close = line.find(']');
  // The name starts after "[", hence close - 1 characters: in "[Server]" close is 7 and six
  // characters are taken. Without a "]" the rest of the line is the name.
  name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  return true;
}

// Key and value of a key line; false for blank lines, comments and headers.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') {
    return false;
  }
  // A line without "=" is a key with an empty value. Only the first "=" splits, so "a=b=c" gives
  // key "a" and value "b=c".
  const size_t eq = trimmed.find('=');
  key = Trim(trimmed.substr(0, eq));
  value = eq == std::string_view::npos ? std::string_view() : Trim(trimmed.substr(eq + 1));
  // The size test keeps a lone quote character from being taken as both the opening and the
  // closing one.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return true;
}

struct SectionRange {
  size_t header = std::string::npos;  // npos: no such section
  size_t end = 0;                     // one past its last line
};

// The first section with a matching name wins, and the next header of whatever name ends it. Lines
// before the first header belong to no section.
SectionRange FindSection(const std::vector<std::string>& lines, std::string_view section) {
  SectionRange range;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name;
    if (!SectionHeader(lines[i], name)) {
      continue;
    }
    if (range.header != std::string::npos) {
      range.end = i;
      return range;
    }
    if (SameText(name, section)) {
      range.header = i;
    }
  }
  range.end = lines.size();
  return range;
}

// Returns the line number of the first matching key, or npos. The value is a view into lines, so
// it is valid only while that vector is alive and unchanged.
size_t FindKey(const std::vector<std::string>& lines, const SectionRange& range,
               std::string_view ident, std::string_view* value = nullptr) {
  if (range.header == std::string::npos) {
    return std::string::npos;
  }
  for (size_t i = range.header + 1; i < range.end; ++i) {
    std::string_view key;
    std::string_view v;
    if (KeyLine(lines[i], key, v) && SameText(key, ident)) {
      if (value != nullptr) {
        *value = v;
      }
      return i;
    }
  }
  return std::string::npos;
}

// Each break character becomes its own blank, so "a\r\nb" turns into "a", two blanks and "b".
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return line;
}

// Writes the lines to a temporary file beside the target and renames it over
// the target.
void ReplaceFile(const std::string& fileName, const std::vector<std::string>& lines) {
  const std::filesystem::path target(fileName);
  // The temporary file sits in the target's folder because rename cannot move a file across file
  // systems. mkstemp replaces the six X's with a unique ending and creates the file for its owner
  // only.
  std::string pattern =
      (target.parent_path() / std::string(".").append(target.filename().string()).append(".XXXXXX"))
          .string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    throw EIniFileException("Unable to write to " + fileName);
  }
  const std::string tempPath = pattern;
  // Deletes the temporary file on every way out that does not set keep, including an exception
  // from the hook.
  struct TempFile {
    std::string path;
    bool keep = false;
    ~TempFile() {
      if (!keep) {
        std::remove(path.c_str());
      }
    }
  } temp{tempPath};
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += '\n';
  }
  size_t written = 0;
  bool ok = true;
  // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
  // interrupted call is repeated; any other error, or no progress, ends it.
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the new name on incomplete
  // content.
  ok = ok && ::fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even after a failed
  // write.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    throw EIniFileException("Unable to write to " + fileName);
  }
  if (ReplaceHook()) {
    ReplaceHook()(tempPath);
  }
  if (std::rename(tempPath.c_str(), fileName.c_str()) != 0) {
    throw EIniFileException("Unable to write to " + fileName);
  }
  // The temporary name is gone after the rename, so there is nothing left to delete.
  temp.keep = true;
}

void EnsureSettingsFolder(const std::string& fileName) {
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) {
    return;
  }
  // Creates missing parent folders as well.
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    throw EFolderError("Cannot create the settings folder " + folder.string() + ": " +
                       (ec ? ec.message() : std::string("not a folder")));
  }
}

// The folder is created even when the caller only wants to read. Code that constructs a
// TSettingsFile directly skips this step.
TSettingsFile OpenSettings() {
  std::string fileName = SettingsFileName();
  EnsureSettingsFolder(fileName);
  return TSettingsFile(std::move(fileName));
}

}  // namespace

std::string GetSpecialFolderPath(int folder) {
  switch (folder) {
    case CSIDL_APPDATA: {
      const char* config = std::getenv("XDG_CONFIG_HOME");
      // A relative path is ignored here as in HomeFolder, so the result never depends on the
      // current directory.
      if (config != nullptr && config[0] == '/') {
        std::string path = config;
        // Callers append "/" and a name themselves. The size test leaves a path that is just "/"
        // intact.
        while (path.size() > 1 && path.back() == '/') {
          path.pop_back();
        }
        return path;
      }
      return HomeFolder() + "/.config";
    }
    case CSIDL_PERSONAL: {
      const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      if (!documents.isEmpty()) {
        return documents.toStdString();
      }
      return HomeFolder() + "/Documents";
    }
    default:
      throw EFolderError("Special folder " + IntToStr(folder) + " is not available");
  }
}

std::string SettingsFolder() {
  return GetSpecialFolderPath(CSIDL_APPDATA) + "/Tessaly";
}

std::string SettingsFileName() {
  return SettingsFolder() + "/vyclient.ini";
}

TSettingsFile::TSettingsFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TSettingsFile::ReadString(std::string_view section, std::string_view ident,
                                      std::string_view defaultValue) const {
  const std::vector<std::string> lines = ReadLines(fileName_);
  std::string_view value;
  // The default stands in only for a missing key. A key with nothing after "=" gives an empty
  // string.
  if (FindKey(lines, FindSection(lines, section), ident, &value) == std::string::npos) {
    return std::string(defaultValue);
  }
  return std::string(value);
}

int32_t TSettingsFile::ReadInteger(std::string_view section, std::string_view ident,
                                   int32_t defaultValue) const {
  const std::string text = ReadString(section, ident, "");
  // Unlike ReadString, a key with an empty value gives the default here.
  if (text.empty()) {
    return defaultValue;
  }
  try {
    return StrToInt(text);
  } catch (const EConvertError&) {
    return defaultValue;
  }
}

// The default travels as 1 or 0, so text that is not a number gives the default rather than false.
bool TSettingsFile::ReadBool(std::string_view section, std::string_view ident,
                             bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TSettingsFile::SectionExists(std::string_view section) const {
  return FindSection(ReadLines(fileName_), section).header != std::string::npos;
}

bool TSettingsFile::ValueExists(std::string_view section, std::string_view ident) const {
  const std::vector<std::string> lines = ReadLines(fileName_);
  return FindKey(lines, FindSection(lines, section), ident) != std::string::npos;
}

// A key that occurs twice is listed twice. The names are copied because the views point into the
// local lines.
std::vector<std::string> TSettingsFile::ReadSection(std::string_view section) const {
  const std::vector<std::string> lines = ReadLines(fileName_);
  const SectionRange range = FindSection(lines, section);
  std::vector<std::string> keys;
  if (range.header == std::string::npos) {
    return keys;
  }
  for (size_t i = range.header + 1; i < range.end; ++i) {
    std::string_view key;
    std::string_view value;
    if (KeyLine(lines[i], key, value)) {
      keys.emplace_back(key);
    }
  }
  return keys;
}

void TSettingsFile::WriteString(std::string_view section, std::string_view ident,
                                std::string_view value) {
  // The lock has to span both the read and the replacement. Otherwise two writers could start from
  // the same old file, and the later one would drop the other's change.
  std::lock_guard<std::mutex> lock(WriteMutex());
  std::vector<std::string> lines = ReadLines(fileName_);
  const std::string line = OneLine(ident) + "=" + OneLine(value);
  const SectionRange range = FindSection(lines, section);
  if (range.header == std::string::npos) {
    lines.push_back(std::string("[").append(OneLine(section)).append("]"));
    lines.push_back(line);
  } else if (const size_t at = FindKey(lines, range, ident); at != std::string::npos) {
    // The whole line is replaced, so the key takes on the caller's spelling.
    lines[at] = line;
  } else {
    // A new key goes after the section's last line that is not blank, which keeps the gap before
    // the next section. With the header at 0, a key at 1, a blank at 2 and the next header at 3,
    // insert moves from 3 to 2.
    size_t insert = range.end;
    while (insert > range.header + 1 && Trim(lines[insert - 1]).empty()) {
      --insert;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
  }
  ReplaceFile(fileName_, lines);
}

// Takes no lock of its own: WriteString locks the mutex, which must not be locked twice by one
// thread.
void TSettingsFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TSettingsFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TSettingsFile::DeleteKey(std::string_view section, std::string_view ident) {
  std::lock_guard<std::mutex> lock(WriteMutex());
  std::vector<std::string> lines = ReadLines(fileName_);
  const size_t at = FindKey(lines, FindSection(lines, section), ident);
  // Nothing to delete, so the file is not rewritten.
  if (at == std::string::npos) {
    return;
  }
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  ReplaceFile(fileName_, lines);
}

void TSettingsFile::EraseSection(std::string_view section) {
  std::lock_guard<std::mutex> lock(WriteMutex());
  std::vector<std::string> lines = ReadLines(fileName_);
  const SectionRange range = FindSection(lines, section);
  if (range.header == std::string::npos) {
    return;
  }
  // Comments and blank lines up to the next header go with the section.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range.header),
              lines.begin() + static_cast<std::ptrdiff_t>(range.end));
  ReplaceFile(fileName_, lines);
}

std::string ReadSettingString(std::string_view section, std::string_view ident,
                              std::string_view defaultValue) {
  return OpenSettings().ReadString(section, ident, defaultValue);
}

int32_t ReadSettingInteger(std::string_view section, std::string_view ident, int32_t defaultValue) {
  return OpenSettings().ReadInteger(section, ident, defaultValue);
}

void WriteSettingString(std::string_view section, std::string_view ident, std::string_view value,
                        std::string_view defaultValue) {
  TSettingsFile file = OpenSettings();
  // An absent key reads as the default, so writing the default to it ends at the comparison below
  // and creates no line.
  const std::string current = file.ReadString(section, ident, defaultValue);
  if (value == current) {
    return;
  }
  // With default "1" and "2" stored, writing "1" removes the key, and later reads then get
  // whatever default their caller passes.
  if (value == defaultValue) {
    file.DeleteKey(section, ident);
  } else {
    file.WriteString(section, ident, value);
  }
}

void WriteSettingBool(std::string_view section, std::string_view ident, bool value,
                      bool defaultValue) {
  TSettingsFile file = OpenSettings();
  const bool current = file.ReadBool(section, ident, defaultValue);
  // The comparison is between truth values: a stored "5" already counts as true and stays as it
  // is.
  if (value == current) {
    return;
  }
  if (value == defaultValue) {
    file.DeleteKey(section, ident);
  } else {
    file.WriteBool(section, ident, value);
  }
}

// An empty function switches the hook off. The assignment takes no lock, so make it while no write
// is running.
void SetSettingsReplaceHook(std::function<void(const std::string& tempPath)> hook) {
  ReplaceHook() = std::move(hook);
}

}  // namespace qb
