#pragma once
// A live-server test that also reads and writes the service's own SQLite
// file directly: fixtures written as SQLite statements, results read back
// as text.

#include <memory>
#include <string>

#include "dataserver/data_server.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"
#include "support/live_server_fixture.h"

namespace qb::test {

// SQLite for a long time as the service stores date-times.
inline std::string StoredLongTime(int32_t lt) {
  return Format("datetime(946684800 + %d, 'unixepoch')", lt);
}

class ServiceRowsTest : public LiveServerTest {
 protected:
  SqliteDb& Db() {
    if (!service_) {
      service_ = Server().Services().Open(kLiveService);
    }
    return service_->Db();
  }
  void Run(const std::string& sql) { Db().ExecScript(sql); }
  // The rows ";"-separated, their columns "|"-separated, Null as "null".
  std::string Rows(const std::string& sql) {
    SqliteStatement s = Db().Prepare(sql);
    std::string out;
    while (s.Step()) {
      out += out.empty() ? "" : ";";
      for (int c = 0; c < s.ColumnCount(); ++c) {
        out += c ? "|" : "";
        out += s.IsNull(c) ? std::string("null") : s.Text(c);
      }
    }
    return out;
  }

 private:
  std::unique_ptr<ServiceDatabase> service_;
};

}  // namespace qb::test
