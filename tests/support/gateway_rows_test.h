#pragma once
// A live-server test that writes its fixture straight into the service and
// reads back through the gateway what the operations under test wrote.

#include <memory>
#include <string>

#include "platform/ado/recordset.h"
#include "support/live_server_fixture.h"

namespace qb::test {

class GatewayRowsTest : public LiveServerTest {
 protected:
  void Run(const std::string& sql) { Server().Services().Open(kLiveService)->Execute(sql); }
  // The rows of a query as "a|b|c" lines, Null as "null", through the
  // gateway.
  std::string Rows(const std::string& sql) {
    std::unique_ptr<Recordset> rs = Gateway().GetRecordset(sql);
    std::string out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      for (int i = 0; i < rs->Fields().Count(); ++i) {
        out += i ? "|" : "";
        out += rs->Fields()[i].IsNull() ? "null" : rs->Fields()[i].AsString();
      }
      out += "\n";
    }
    return out;
  }
};

}  // namespace qb::test
