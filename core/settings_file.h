#pragma once
// The per-user settings file: "Tessaly/vyclient.ini" in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config).
//
// It is an INI file read with the platform's profile rules: section and key
// names match without regard to case, values are text (blanks around them
// dropped, a pair of enclosing quotes removed), booleans are "1"/"0" and read
// as "not 0", integers are decimal (or "$"/"0x" hexadecimal) text. A missing
// or unreadable file reads as the callers' defaults. Every write replaces the
// whole file atomically (temporary file, then rename), so a crash never
// leaves a half-written file; the rest of the file (other keys, comments,
// order) is kept.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exception.h"

namespace qb {

// The folder cannot be found or created.
class EFolderError : public Exception {
  using Exception::Exception;
};

// The settings file cannot be written: "Unable to write to <file>".
class EIniFileException : public Exception {
  using Exception::Exception;
};

// Special folders by their platform numbers.
constexpr int CSIDL_PERSONAL = 5;  // the user's documents folder
constexpr int CSIDL_APPDATA = 26;  // the user's application-data (configuration) folder

// The path of a special folder, without a trailing separator. Raises
// EFolderError for a folder this platform has no place for or when the home
// folder is unknown; never falls back to the current directory.
std::string GetSpecialFolderPath(int folder);

// The folder of the settings file; the program's other per-user files live
// there too.
std::string SettingsFolder();
// The full path of the settings file.
std::string SettingsFileName();

// One INI file, read from disk for every call (no cache), written through
// at once. The settings helpers below use a fresh one per call; readers that
// need several keys may open one themselves by SettingsFileName().
class TSettingsFile {
 public:
  explicit TSettingsFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  // A missing or non-numeric value gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The key names of a section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;

  // Line breaks in values are stored as blanks, so a value can never add
  // lines, keys or sections of its own. Raise EIniFileException on failure.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  void DeleteKey(std::string_view section, std::string_view ident);
  void EraseSection(std::string_view section);

 private:
  std::string fileName_;
};

// The four settings helpers. Each makes sure the settings folder exists
// (creating it when missing; EFolderError when that fails).
std::string ReadSettingString(std::string_view section, std::string_view ident,
                              std::string_view defaultValue);
int32_t ReadSettingInteger(std::string_view section, std::string_view ident, int32_t defaultValue);
// Writes nothing when value equals the stored value (or the default when
// absent, compared with case); removes the key when value equals the
// default; else stores value.
void WriteSettingString(std::string_view section, std::string_view ident, std::string_view value,
                        std::string_view defaultValue);
void WriteSettingBool(std::string_view section, std::string_view ident, bool value,
                      bool defaultValue);

// Test seam: called with the temporary file's path after it is written and
// before it replaces the settings file. An exception from the hook leaves
// the old file as it was, as a crash at that moment would.
void SetSettingsReplaceHook(std::function<void(const std::string& tempPath)> hook);

}  // namespace qb
