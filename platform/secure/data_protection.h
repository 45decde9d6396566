#pragma once
// Secrets kept for the current user only: AES-256-GCM under a random key in
// a key file that only the user may read, beside the settings file. A
// protected value copied to another user's settings cannot be read there.

#include <optional>
#include <string>
#include <string_view>

namespace qb {

// The key file's path: "protect.key" in the settings folder.
std::string DataProtectionKeyFile();

// Encrypts clear text; creates the key file (mode 0600) when it is missing.
// Raises Exception when the key file cannot be made or read.
std::string ProtectData(std::string_view clear);

// The clear text, or nothing when the value was not protected with this
// user's key or has been changed.
std::optional<std::string> UnprotectData(std::string_view protectedData);

// Protected data as the hexadecimal text that settings files hold.
std::string ProtectDataToHex(std::string_view clear);
// Reads the hexadecimal text back; anything unreadable gives nothing.
std::optional<std::string> UnprotectDataFromHex(std::string_view hex);

}  // namespace qb
