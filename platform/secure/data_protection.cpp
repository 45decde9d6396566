#include "platform/secure/data_protection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/settings_file.h"
#include "platform/rtl/exception.h"

namespace qb {

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr unsigned char kFormatVersion = 1;

using Key = std::array<unsigned char, kKeySize>;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void RaiseKeyFileError(const std::string& path) {
  throw Exception("Unable to use the key file " + path + ": " + std::strerror(errno));
}

std::optional<Key> ReadKey(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) {
      return std::nullopt;
    }
    RaiseKeyFileError(path);
  }
  Key key{};
  if (::read(fd.get(), key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
    throw Exception("The key file " + path + " is damaged.");
  }
  return key;
}

// O_EXCL makes two programs racing to create the key agree on one key.
std::optional<Key> CreateKey(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    if (errno == EEXIST) {
      return std::nullopt;
    }
    RaiseKeyFileError(path);
  }
  Key key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
    throw Exception("Unable to make a random key.");
  }
  if (::write(fd.get(), key.data(), key.size()) != static_cast<ssize_t>(key.size()) ||
      ::fsync(fd.get()) != 0) {
    RaiseKeyFileError(path);
  }
  return key;
}

Key LoadOrCreateKey() {
  const std::string path = DataProtectionKeyFile();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (auto key = ReadKey(path)) {
    return *key;
  }
  if (auto key = CreateKey(path)) {
    return *key;
  }
  if (auto key = ReadKey(path)) {
    return *key;
  }
  throw Exception("The key file " + path + " is missing.");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DataProtectionKeyFile() {
  return (std::filesystem::path(SettingsFolder()) / "protect.key").string();
}

std::string ProtectData(std::string_view clear) {
  const Key key = LoadOrCreateKey();
  std::string out(1 + kNonceSize + clear.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  bytes[0] = kFormatVersion;
  unsigned char* nonce = bytes + 1;
  if (RAND_bytes(nonce, kNonceSize) != 1) {
    throw Exception("Unable to make a random nonce.");
  }
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  unsigned char* cipherText = nonce + kNonceSize;
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), cipherText, &length,
                        reinterpret_cast<const unsigned char*>(clear.data()),
                        static_cast<int>(clear.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), cipherText + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          cipherText + clear.size()) != 1) {
    throw Exception("Unable to protect the value.");
  }
  return out;
}

std::optional<std::string> UnprotectData(std::string_view protectedData) {
  if (protectedData.size() < 1 + kNonceSize + kTagSize ||
      static_cast<unsigned char>(protectedData[0]) != kFormatVersion) {
    return std::nullopt;
  }
  const auto key = ReadKey(DataProtectionKeyFile());
  if (!key) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(protectedData.data());
  const unsigned char* nonce = bytes + 1;
  const unsigned char* cipherText = nonce + kNonceSize;
  const size_t cipherSize = protectedData.size() - 1 - kNonceSize - kTagSize;
  std::string clear(cipherSize, '\0');
  std::array<unsigned char, kTagSize> tag{};
  std::memcpy(tag.data(), cipherText + cipherSize, kTagSize);
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  auto* clearBytes = reinterpret_cast<unsigned char*>(clear.data());
  if (!context ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
      EVP_DecryptUpdate(context.get(), clearBytes, &length, cipherText,
                        static_cast<int>(cipherSize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), clearBytes + length, &length) != 1) {
    return std::nullopt;
  }
  return clear;
}

std::string ProtectDataToHex(std::string_view clear) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const std::string data = ProtectData(clear);
  std::string hex;
  hex.reserve(data.size() * 2);
  for (unsigned char c : data) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 0x0F]);
  }
  return hex;
}

std::optional<std::string> UnprotectDataFromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string data(hex.size() / 2, '\0');
  for (size_t i = 0; i < data.size(); ++i) {
    const int high = HexDigit(hex[2 * i]);
    const int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    data[i] = static_cast<char>(high * 16 + low);
  }
  return UnprotectData(data);
}

}  // namespace qb
