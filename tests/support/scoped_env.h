#pragma once
// Sets an environment variable for the life of the object, then puts back
// what was there (unset if it was unset or empty).

#include <QByteArray>
#include <QtGlobal>

namespace qb::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
    qputenv(name_, value);
  }
  ~ScopedEnv() {
    if (old_.isEmpty()) {
      qunsetenv(name_);
    } else {
      qputenv(name_, old_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
};

}  // namespace qb::test
