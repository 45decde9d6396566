#pragma once
// The exception classes the program raises and shows: each carries the
// system's own message text, nothing else.

#include <exception>
#include <string>
#include <utility>

namespace qb {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

// Index and order errors of the list classes.
class EListError : public Exception {
  using Exception::Exception;
};

// A text that does not convert to the number or date asked for.
class EConvertError : public Exception {
  using Exception::Exception;
};

// An index or value outside the range a buffer or table allows.
class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};

// A value used as a class it does not belong to.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};

// A file that cannot be opened or read as asked; ErrorCode is the run-time
// library's I/O error number (2 file not found, 5 access denied, 38 read
// beyond end of file).
class EInOutError : public Exception {
 public:
  EInOutError(int errorCode, std::string message)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};

}  // namespace qb
