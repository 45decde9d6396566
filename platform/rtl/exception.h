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

}  // namespace qb
