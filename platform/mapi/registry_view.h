#pragma once
// A read-only view of the few registry keys the mail code asks about, kept
// in "registry.ini" beside the settings file. Each key is a section named
// "<root>\<path>" (for example "HKEY_LOCAL_MACHINE\Software\Clients\Mail");
// a key's default (unnamed) value is the entry "@". A missing file has no
// keys.

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

enum class TRegRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

std::string RegistryFileName();

// True when the key can be opened for reading.
bool RegKeyExists(TRegRoot root, std::string_view path);

// Reads a value of the key into a buffer of bufferSize bytes, the text and
// its terminating zero included: false when the key or value is missing or
// the value does not fit. An empty name reads the default value.
bool RegReadString(TRegRoot root, std::string_view path, std::string_view name, size_t bufferSize,
                   std::string& value);

}  // namespace qb
