#pragma once
// The reversible scrambler for passwords kept in settings or sent at logon:
// a byte-wise XOR with a 16-bit running key, then an escaping that leaves
// only letters, digits and "$" in the stored text.
//
// The three key constants are shared with the data server, which receives
// scrambled logon passwords. They live here only: ScramblerKeyFromSettings()
// reads them from the settings file's [Server] section (keys
// "ScramblerStartKey", "ScramblerMultiplier", "ScramblerAddend", decimal or
// $hex), each defaulting to DefaultScramblerKey(); the data server calls the
// same accessor or passes its own configured key to the two-argument forms.

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

struct ScramblerKey {
  uint16_t StartKey;
  uint16_t Multiplier;
  uint16_t Addend;
};

ScramblerKey DefaultScramblerKey();
ScramblerKey ScramblerKeyFromSettings();

// The bytes of the text, scrambled and escaped; '' for ''.
std::string ScrambleText(std::string_view plain, const ScramblerKey& key);
// Blanks around the stored text are ignored; "$" with two hexadecimal
// digits is one byte, every other character is copied.
std::string UnscrambleText(std::string_view stored, const ScramblerKey& key);

// The same with the key from the settings.
std::string ScrambleText(std::string_view plain);
std::string UnscrambleText(std::string_view stored);

}  // namespace qb
