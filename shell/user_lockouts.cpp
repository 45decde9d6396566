#include "shell/user_lockouts.h"

#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

std::string SqlLiteral(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') {
      quoted += '\'';
    }
  }
  return quoted + "'";
}

}  // namespace

std::string UserLockoutsSql(const std::string& userName, const std::string& context) {
  return Format(
      "SELECT BlockedAction FROM UserLockouts\r\n"
      "WHERE (((UserLockouts.AppUser)=%s) AND ((UserLockouts.Context)=%s));",
      SqlLiteral(userName), SqlLiteral(context));
}

std::vector<std::string> ReadUserLockouts(TVyDataModule& gateway, const std::string& context) {
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(UserLockoutsSql(gateway.UserName(), context));
  std::vector<std::string> names;
  while (!rs->Eof()) {
    names.push_back(rs->Fields()["BlockedAction"].AsString());
    rs->MoveNext();
  }
  rs->Close();
  return names;
}

}  // namespace qb
