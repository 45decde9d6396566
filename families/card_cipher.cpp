/*
 * Enciphers card numbers for storage and reads them back, with the key loaded from a file that
 * must pass several checks. Enciphering draws random bytes, builds the initialisation vector from
 * them and the two ids, runs the cipher, then encodes the random bytes and the cipher blocks
 * together. Deciphering takes the random bytes from the front of the stored text and rebuilds the
 * same vector, so it needs the same key, DataID and ParentID.
 */
#include "families/card_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "core/settings_file.h"

namespace qb {

namespace {

constexpr size_t kBlock = 16;
constexpr size_t kRandomBytes = 8;
// Eight random bytes and one 16-byte block make 24 bytes, which is exactly 32 Base64 characters
// with no "=" at the end.
constexpr size_t kStoredChars = 32;
constexpr size_t kMaxNumber = 16;

using TCardIV = std::array<uint8_t, kBlock>;

// Shifting fixes the byte order on every machine: 258 is written as 2, 1, 0, 0.
void PutLittleEndian(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    at[i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// Bytes 0-7 are random, 8-11 hold the DataID number and 12-15 the ParentID. A stored number must
// be enciphered again if either id changes, since the old text would then decipher to different
// characters without an error.
TCardIV MakeIV(const uint8_t* random, const std::string& dataID, int32_t parentID) {
  TCardIV iv{};
  std::memcpy(iv.data(), random, kRandomBytes);
  PutLittleEndian(iv.data() + 8, static_cast<uint32_t>(DataIDNumber(dataID)));
  PutLittleEndian(iv.data() + 12, static_cast<uint32_t>(parentID));
  return iv;
}

// OPENSSL_hexstr2buf allocates with OpenSSL's own allocator, so its buffer must go back through
// OPENSSL_free.
struct OpenSslFree {
  void operator()(unsigned char* p) const { OPENSSL_free(p); }
};

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// AES-128-CBC over whole blocks, no padding added or removed.
std::vector<uint8_t> RunCipher(bool encrypt, const TCardKey& key, const TCardIV& iv,
                               const uint8_t* data, size_t size) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
  // The spare block gives EVP_CipherUpdate room to spare; the resize below trims the vector to
  // what was written.
  std::vector<uint8_t> out(size + kBlock);
  int written = 0;
  int last = 0;
  // The first failing step ends the chain. With padding off, a size that is no multiple of 16
  // fails at EVP_CipherFinal_ex.
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                        encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
    throw Exception("The card number cipher failed");
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  // Four characters for every three bytes begun, plus one for the zero that EVP_EncodeBlock
  // appends: 24 bytes need 33, and the resize drops the last.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Line breaks are skipped; anything else outside the alphabet, or a text
// whose length is no multiple of four, cannot be read.
std::vector<uint8_t> FromBase64(const std::string& stored) {
  std::string text;
  std::copy_if(stored.begin(), stored.end(), std::back_inserter(text),
               [](char c) { return c != '\r' && c != '\n'; });
  if (text.empty() || text.size() % 4 != 0) {
    throw ECardReadError();
  }
  std::vector<uint8_t> bytes(text.size() / 4 * 3);
  const int length =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) {
    throw ECardReadError();
  }
  // EVP_DecodeBlock counts each "=" as a zero byte, so these are taken off: 32 characters ending
  // in one "=" give 24 - 1 = 23 bytes.
  const size_t padding = static_cast<size_t>(std::count(text.end() - 2, text.end(), '='));
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

}  // namespace

std::string CardKeyFileName() {
  // A variable that is set but empty counts as unset, and the settings file is then asked.
  if (const char* env = std::getenv("QB_CARD_KEY_FILE"); env && *env) {
    return env;
  }
  return TSettingsFile(SettingsFileName()).ReadString("Settings", "CardKeyFile", "");
}

std::optional<TCardKey> ReadCardKeyFile(const std::string& fileName) {
  struct stat info {};
  // Any permission bit for group or others rejects the file: mode 0600 passes, 0640 does not.
  if (fileName.empty() || ::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return std::nullopt;
  }
  std::ifstream file(fileName);
  std::stringstream content;
  content << file.rdbuf();
  std::string digits;
  // Blanks and line breaks are dropped, so the digits may be spaced out or end with a newline.
  for (char c : content.str()) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      digits += c;
    }
  }
  if (!file || digits.size() != 2 * sizeof(TCardKey)) {
    return std::nullopt;
  }
  long length = 0;
  std::unique_ptr<unsigned char, OpenSslFree> bytes(OPENSSL_hexstr2buf(digits.c_str(), &length));
  // OPENSSL_hexstr2buf accepts colons between bytes, so 32 characters can yield fewer than 16
  // bytes; the length test catches that.
  if (!bytes || length != static_cast<long>(sizeof(TCardKey))) {
    return std::nullopt;
  }
  TCardKey key{};
  std::memcpy(key.data(), bytes.get(), key.size());
  if (std::all_of(key.begin(), key.end(), [](uint8_t b) { return b == 0; })) {
    return std::nullopt;
  }
  return key;
}

std::optional<TCardKey> LoadCardKey() {
  return ReadCardKeyFile(CardKeyFileName());
}

int32_t DataIDNumber(const std::string& dataID) {
  // Unsigned, so a long DataID or a character below "A" wraps round instead of overflowing. "BA"
  // gives 1 * 26 + 0 = 26, while "AB" and "B" both give 1.
  uint32_t number = 0;
  for (char c : dataID) {
    number = number * 26u + static_cast<uint32_t>(static_cast<unsigned char>(c) - 65);
  }
  return static_cast<int32_t>(number);
}

std::string EncipherCardNumber(const TCardKey& key, const std::string& dataID, int32_t parentID,
                               const std::string& number) {
  if (number.empty()) {
    return {};
  }
  TCardIVRandom random{};
  // Failing here keeps the zero-filled array from being used as if it were random.
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    throw Exception("No random bytes for the card number");
  }
  return EncipherCardNumber(key, dataID, parentID, number, random);
}

std::string EncipherCardNumber(const TCardKey& key, const std::string& dataID, int32_t parentID,
                               const std::string& number, const TCardIVRandom& random) {
  if (number.empty()) {
    return {};
  }
  // Rounds up to whole blocks: 15 or 16 characters take 16 bytes, 17 take 32. The zeros after a
  // shorter number mark its end for DecipherCardNumber.
  std::vector<uint8_t> plain((number.size() + kBlock - 1) / kBlock * kBlock, 0);
  std::memcpy(plain.data(), number.data(), number.size());
  const std::vector<uint8_t> cipher =
      RunCipher(true, key, MakeIV(random.data(), dataID, parentID), plain.data(), plain.size());
  std::vector<uint8_t> stored(random.begin(), random.end());
  stored.insert(stored.end(), cipher.begin(), cipher.end());
  // Only the random bytes and the first cipher block fit in the cut text, which is as much as
  // deciphering reads.
  return Base64(stored).substr(0, kStoredChars);
}

std::string DecipherCardNumber(const TCardKey& key, const std::string& dataID, int32_t parentID,
                               const std::string& stored) {
  if (stored.empty()) {
    return {};
  }
  const std::vector<uint8_t> bytes = FromBase64(stored);
  if (bytes.size() < kRandomBytes + kBlock) {
    throw ECardReadError();
  }
  const std::vector<uint8_t> plain = RunCipher(false, key, MakeIV(bytes.data(), dataID, parentID),
                                               bytes.data() + kRandomBytes, kBlock);
  // A 16-character number fills the block and leaves no zero byte; the search then stops at the
  // block's end and the whole block is returned.
  const auto end = std::find(plain.begin(), plain.begin() + kMaxNumber, 0);
  return std::string(plain.begin(), end);
}

}  // namespace qb
