#pragma once
// Credit-card numbers are stored enciphered in Parents.CreditCardNbr:
// AES-128-CBC without padding (the last block zero-filled) under the
// deployment's card key, with an initialisation vector of eight random bytes,
// the service's DataID number and the family's ParentID. The stored text is
// the Base64 of the random bytes and the cipher blocks, cut to 32 characters.
//
// The key is 16 bytes written as 32 hex digits in a key file that only its
// owner may read. The file is named by QB_CARD_KEY_FILE in the environment or
// by [Settings] CardKeyFile in the settings file. Without a readable key no
// card number is shown or stored.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/exception.h"

namespace qb {

using TCardKey = std::array<uint8_t, 16>;
using TCardIVRandom = std::array<uint8_t, 8>;

// A stored card text that is not Base64 of at least 24 bytes.
class ECardReadError : public Exception {
 public:
  ECardReadError() : Exception("Stream read error") {}
};

// The environment's key file, else the settings file's; empty when neither
// names one.
std::string CardKeyFileName();

// The key of a key file; none when the file is missing, unreadable, readable
// by others than its owner, not 32 hex digits, or all zero.
std::optional<TCardKey> ReadCardKeyFile(const std::string& fileName);

// The key of the key file named for this program, if any.
std::optional<TCardKey> LoadCardKey();

// The DataID read as a base-26 number ("A" = 0), in 32-bit arithmetic.
int32_t DataIDNumber(const std::string& dataID);

// The stored text of a card number (empty for an empty number), with eight
// fresh random bytes.
std::string EncipherCardNumber(const TCardKey& key, const std::string& dataID, int32_t parentID,
                               const std::string& number);
// The same with the random bytes given.
std::string EncipherCardNumber(const TCardKey& key, const std::string& dataID, int32_t parentID,
                               const std::string& number, const TCardIVRandom& random);

// The card number of a stored text (empty for an empty text): the first
// block's characters up to the first zero byte. Raises ECardReadError for a
// text that cannot be read.
std::string DecipherCardNumber(const TCardKey& key, const std::string& dataID, int32_t parentID,
                               const std::string& stored);

}  // namespace qb
