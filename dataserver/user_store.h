#pragma once
// The server's users: salted PBKDF2 password hashes, the key-user flag and
// the services each user may open, kept in <data>/users.db (connections
// kept open between calls).

#include <memory>
#include <string>
#include <vector>

#include "dataserver/sqlite_db.h"
#include "dataserver/sqlite_pool.h"

namespace qb {

class UserStore {
 public:
  explicit UserStore(const std::string& dataDir);

  // Adds a user or, for an existing one, replaces the password.
  void SetPassword(const std::string& user, const std::string& password);
  bool Exists(const std::string& user);
  void Remove(const std::string& user);
  // True when the user exists and the password is theirs.
  bool Verify(const std::string& user, const std::string& password);
  void SetKeyUser(const std::string& user, bool keyUser);
  bool IsKeyUser(const std::string& user);
  // Replaces the user's services (data identifiers).
  void SetServices(const std::string& user, const std::vector<std::string>& dataIds);
  std::vector<std::string> Services(const std::string& user);
  bool MayOpen(const std::string& user, const std::string& dataId);
  std::vector<std::string> Users();

  // PBKDF2 work factor for new hashes; tests lower it.
  void SetIterations(int iterations) { iterations_ = iterations; }

 private:
  void RequireUser(SqliteDb& db, const std::string& user);

  std::string path_;
  std::shared_ptr<SqlitePool> pool_;
  int iterations_ = 120000;
};

}  // namespace qb
