/*
 * Scrambles text byte by byte with a running 16-bit key and reverses it. Each byte is XORed with
 * the key's high half, then the scrambled byte is mixed into the key. Both directions therefore
 * step through the same keys, provided they start from the same ScramblerKey.
 */
#include "core/scrambler.h"

#include "core/settings_file.h"

namespace qb {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool Plain(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

uint16_t Advance(const ScramblerKey& key, uint16_t current, unsigned char scrambled) {
  return static_cast<uint16_t>(key.Addend +
                               key.Multiplier * static_cast<uint16_t>(current + scrambled));
}

// Only the low 16 bits of the setting count: 65537 gives 1 and -1 gives 65535.
uint16_t SettingOr(const TSettingsFile& file, const char* ident, uint16_t defaultValue) {
  return static_cast<uint16_t>(file.ReadInteger("Server", ident, defaultValue) & 0xFFFF);
}

}  // namespace

ScramblerKey DefaultScramblerKey() {
  return ScramblerKey{0x4C2B, 0x7A43, 0x2F19};
}

// The three values fall back one by one, so a file may set just one of them.
ScramblerKey ScramblerKeyFromSettings() {
  const ScramblerKey defaults = DefaultScramblerKey();
  const TSettingsFile file(SettingsFileName());
  return ScramblerKey{SettingOr(file, "ScramblerStartKey", defaults.StartKey),
                      SettingOr(file, "ScramblerMultiplier", defaults.Multiplier),
                      SettingOr(file, "ScramblerAddend", defaults.Addend)};
}

std::string ScrambleText(std::string_view plain, const ScramblerKey& key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string stored;
  uint16_t current = key.StartKey;
  for (const char ch : plain) {
    const auto out = static_cast<unsigned char>(static_cast<unsigned char>(ch) ^ (current >> 8));
    current = Advance(key, current, out);
    // "$" is not plain and is itself stored as "$24", so in scrambled text it can only start an
    // escape.
    if (Plain(out)) {
      stored.push_back(static_cast<char>(out));
    } else {
      stored.push_back('$');
      stored.push_back(kHex[out >> 4]);
      stored.push_back(kHex[out & 0x0F]);
    }
  }
  return stored;
}

std::string UnscrambleText(std::string_view stored, const ScramblerKey& key) {
  // Trimming loses nothing, because a scrambled byte equal to a blank is stored as "$20".
  while (!stored.empty() && stored.front() == ' ') {
    stored.remove_prefix(1);
  }
  while (!stored.empty() && stored.back() == ' ') {
    stored.remove_suffix(1);
  }
  std::string bytes;
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '$' && i + 2 < stored.size() && HexValue(stored[i + 1]) >= 0 &&
        HexValue(stored[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(stored[i + 1]) * 16 + HexValue(stored[i + 2])));
      i += 2;
    } else {
      bytes.push_back(stored[i]);
    }
  }
  std::string plain;
  uint16_t current = key.StartKey;
  for (const char ch : bytes) {
    const auto in = static_cast<unsigned char>(ch);
    plain.push_back(static_cast<char>(in ^ (current >> 8)));
    // The key must advance with the byte as stored, not with the plain one, to match ScrambleText.
    current = Advance(key, current, in);
  }
  return plain;
}

std::string ScrambleText(std::string_view plain) {
  return ScrambleText(plain, ScramblerKeyFromSettings());
}

std::string UnscrambleText(std::string_view stored) {
  return UnscrambleText(stored, ScramblerKeyFromSettings());
}

}  // namespace qb
