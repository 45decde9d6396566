/*
 * Keeps user accounts, their salted password hashes and the data ids each may open in one SQLite
 * file. The constructor creates the file and its tables, then sets up the pool from which the
 * other public methods lease a connection for the length of the call. Passwords go through one key
 * derivation both when set and when checked, with the salt and iteration count stored beside the
 * hash. Changes take the file's writer turn, and those that touch several rows run in a
 * transaction.
 */
#include "dataserver/user_store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <filesystem>

#include "dataserver/service_store.h"

namespace qb {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string Pbkdf2(const std::string& password, const std::string& salt, int iterations) {
  std::string hash(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(hash.data())) != 1) {
    throw EDataServerError("Password hashing failed");
  }
  return hash;
}

}  // namespace

UserStore::UserStore(const std::string& dataDir)
    : path_((std::filesystem::path(dataDir) / "users.db").string()) {
  std::filesystem::create_directories(dataDir);
  // The pool opens files without creating them, so this short-lived connection makes the file
  // first. WAL mode is recorded in the file and holds for the pool's later connections.
  SqliteDb db(path_, true);
  // NOCASE makes "Anna" and "anna" the same user in both tables, for ASCII letters only. DataID
  // has no such collation and is compared exactly.
  db.ExecScript(
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS Users (UserName TEXT COLLATE NOCASE PRIMARY KEY, Salt BLOB NOT "
      "NULL, Hash BLOB NOT NULL, Iterations INTEGER NOT NULL, KeyUser INTEGER NOT NULL DEFAULT 0);"
      "CREATE TABLE IF NOT EXISTS UserServices (UserName TEXT COLLATE NOCASE, DataID TEXT, "
      "PRIMARY KEY (UserName, DataID));");
  std::filesystem::permissions(
      path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  pool_ = SqlitePool::Create(path_);
}

// Called before changes that would otherwise succeed silently on an unknown name, as an UPDATE or
// DELETE matching no row is no error to SQLite.
void UserStore::RequireUser(SqliteDb& db, const std::string& user) {
  SqliteStatement find = db.Prepare("SELECT 1 FROM Users WHERE UserName = ?");
  find.Bind(1, user);
  if (!find.Step()) {
    throw EDataServerError("Unknown user " + user);
  }
}

void UserStore::SetPassword(const std::string& user, const std::string& password) {
  if (user.empty()) {
    throw EDataServerError("A user needs a name");
  }
  if (password.empty()) {
    throw EDataServerError("A user needs a password");
  }
  std::string salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
    throw EDataServerError("No random bytes for the password salt");
  }
  // Hashing is slow by design, so it is done before the lease and holds up neither a pooled
  // connection nor the other writers.
  std::string hash = Pbkdf2(password, salt, iterations_);
  SqliteLease db = pool_->Lease();
  SqliteDb::WriterTurn turn(*db);
  // Setting the password of an existing user replaces salt, hash and iteration count but leaves
  // KeyUser and the services as they were; a new user starts with KeyUser 0.
  SqliteStatement upsert = db->Prepare(
      "INSERT INTO Users (UserName, Salt, Hash, Iterations) VALUES (?, ?, ?, ?) ON CONFLICT "
      "(UserName) DO UPDATE SET Salt = excluded.Salt, Hash = excluded.Hash, Iterations = "
      "excluded.Iterations");
  upsert.Bind(1, user);
  // The string overload of Bind would store these bytes as text, so the blobs are bound through
  // the raw handle.
  sqlite3_bind_blob(upsert.Handle(), 2, salt.data(), kSaltBytes, SQLITE_TRANSIENT);
  sqlite3_bind_blob(upsert.Handle(), 3, hash.data(), kHashBytes, SQLITE_TRANSIENT);
  upsert.Bind(4, static_cast<int64_t>(iterations_));
  upsert.Run();
}

bool UserStore::Exists(const std::string& user) {
  SqliteLease db = pool_->Lease();
  // Declared after the lease, the statement is finalized before the connection goes back; the pool
  // closes a connection that still has statements.
  SqliteStatement find = db->Prepare("SELECT 1 FROM Users WHERE UserName = ?");
  find.Bind(1, user);
  return find.Step();
}

void UserStore::Remove(const std::string& user) {
  SqliteLease db = pool_->Lease();
  RequireUser(*db, user);
  // Both deletes take effect together, so a failure between them cannot leave a user stripped of
  // services but still present.
  SqliteTransaction transaction(*db);
  db->Prepare("DELETE FROM UserServices WHERE UserName = ?").Bind(1, user).Run();
  db->Prepare("DELETE FROM Users WHERE UserName = ?").Bind(1, user).Run();
  transaction.Commit();
}

bool UserStore::Verify(const std::string& user, const std::string& password) {
  SqliteLease db = pool_->Lease();
  SqliteStatement find = db->Prepare("SELECT Salt, Hash, Iterations FROM Users WHERE UserName = ?");
  find.Bind(1, user);
  if (!find.Step()) {
    // Spend the same work so that timing does not tell which users exist.
    Pbkdf2(password, std::string(kSaltBytes, '\0'), iterations_);
    return false;
  }
  // SQLite owns the blob memory only until the statement moves on or is finalized, hence the
  // copies.
  std::string salt(static_cast<const char*>(sqlite3_column_blob(find.Handle(), 0)),
                   sqlite3_column_bytes(find.Handle(), 0));
  std::string stored(static_cast<const char*>(sqlite3_column_blob(find.Handle(), 1)),
                     sqlite3_column_bytes(find.Handle(), 1));
  // The row's own iteration count is used, so hashes stored under a different iterations_ still
  // verify.
  std::string hash = Pbkdf2(password, salt, static_cast<int>(find.Int(2)));
  // The sizes are compared first because CRYPTO_memcmp reads hash.size() bytes from both; its time
  // does not depend on where they differ.
  return stored.size() == hash.size() &&
         CRYPTO_memcmp(stored.data(), hash.data(), hash.size()) == 0;
}

void UserStore::SetKeyUser(const std::string& user, bool keyUser) {
  SqliteLease db = pool_->Lease();
  RequireUser(*db, user);
  SqliteDb::WriterTurn turn(*db);
  db->Prepare("UPDATE Users SET KeyUser = ? WHERE UserName = ?")
      .Bind(1, static_cast<int64_t>(keyUser ? 1 : 0))
      .Bind(2, user)
      .Run();
}

bool UserStore::IsKeyUser(const std::string& user) {
  SqliteLease db = pool_->Lease();
  SqliteStatement find = db->Prepare("SELECT KeyUser FROM Users WHERE UserName = ?");
  find.Bind(1, user);
  // An unknown user gives no row and so counts as no key user, without an error.
  return find.Step() && find.Int(0) != 0;
}

void UserStore::SetServices(const std::string& user, const std::vector<std::string>& dataIds) {
  SqliteLease db = pool_->Lease();
  RequireUser(*db, user);
  SqliteTransaction transaction(*db);
  // The new list replaces the old: a user with A and B given B, C and C ends with B and C, the
  // repeat being ignored. An empty list removes all services, and an exception on any id rolls
  // back to the old list.
  db->Prepare("DELETE FROM UserServices WHERE UserName = ?").Bind(1, user).Run();
  for (const std::string& id : dataIds) {
    db->Prepare("INSERT OR IGNORE INTO UserServices (UserName, DataID) VALUES (?, ?)")
        .Bind(1, user)
        .Bind(2, ServiceStore::CheckDataId(id))
        .Run();
  }
  transaction.Commit();
}

std::vector<std::string> UserStore::Services(const std::string& user) {
  SqliteLease db = pool_->Lease();
  SqliteStatement list =
      db->Prepare("SELECT DataID FROM UserServices WHERE UserName = ? ORDER BY DataID");
  list.Bind(1, user);
  std::vector<std::string> ids;
  while (list.Step()) {
    ids.push_back(list.Text(0));
  }
  return ids;
}

bool UserStore::MayOpen(const std::string& user, const std::string& dataId) {
  SqliteLease db = pool_->Lease();
  SqliteStatement find =
      db->Prepare("SELECT 1 FROM UserServices WHERE UserName = ? AND DataID = ?");
  // The user matches in any ASCII case but dataId must match exactly; an unknown user gets false.
  find.Bind(1, user).Bind(2, dataId);
  return find.Step();
}

std::vector<std::string> UserStore::Users() {
  SqliteLease db = pool_->Lease();
  // The order follows the column's NOCASE collation, so "bob" comes between "Anna" and "Carl".
  SqliteStatement list = db->Prepare("SELECT UserName FROM Users ORDER BY UserName");
  std::vector<std::string> names;
  while (list.Step()) {
    names.push_back(list.Text(0));
  }
  return names;
}

}  // namespace qb
