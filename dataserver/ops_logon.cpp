/*
 * Fills the operation table with the calls a client makes around logging on: reachability and
 * version checks, opening and closing a session, and questions about the current user.
 * GetSessionID takes the user name and password as arguments, while the user-specific calls after
 * it get the name from the call context. Both service listings share one helper and differ only in
 * the reply's shape.
 */
#include <strings.h>

#include "dataserver/call_context.h"
#include "dataserver/data_server.h"
#include "dataserver/operations.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

// The result follows ListServices order, and allowed ids it doesn't list drop out: allowed {b, a}
// against listed a, b gives "a=...", "b=...".
std::vector<std::string> ServicesOf(DataServer& server, const std::string& user) {
  std::vector<std::string> lines;
  std::vector<std::string> allowed = server.Users().Services(user);
  for (const auto& [id, name] : server.Services().ListServices()) {
    for (const std::string& a : allowed) {
      if (a == id) {
        lines.push_back(id + "=" + name);
      }
    }
  }
  return lines;
}

}  // namespace

void RegisterLogonOperations(OperationTable& table) {
  const auto& c = contracts::IVyDataServer::Get();
  table.Add(c.CheckServer, [](CallContext&) { return true; });
  table.Add(c.DoConnectInet, [](CallContext& ctx) { return ctx.Server().InternetReachable(); });
  table.Add(c.GetServerVersion, [](CallContext&) { return std::string(kDataServerVersion); });
  table.Add(c.DownloadedServerVersion, [](CallContext& ctx) {
    std::string downloaded = ctx.Server().Packages().DownloadedServerVersion();
    // With nothing downloaded, the running version is returned, so a comparison with
    // GetServerVersion shows no difference.
    return downloaded.empty() ? std::string(kDataServerVersion) : downloaded;
  });
  table.Add(c.GetSessionID,
            [](CallContext& ctx, std::string& user, std::string& password, std::string&,
               std::string&) -> int32_t {
              DataServer& server = ctx.Server();
              std::string plain = UnscrambleText(password, server.Options().scramblerKey);
              // Verify compares the unscrambled text, and a failure throws before any session is
              // opened.
              if (!server.Users().Verify(user, plain)) {
                throw EDataServerError("Invalid user name or password");
              }
              return server.Sessions().Open(user);
            });
  table.Add(c.CloseSessionID, [](CallContext& ctx) {
    ctx.User();
    ctx.Server().Sessions().Close(ctx.Header().SessionID);
  });
  table.Add(c.CheckUser, [](CallContext& ctx) { ctx.User(); });
  table.Add(c.GetServices, [](CallContext& ctx) { return ServicesOf(ctx.Server(), ctx.User()); });
  table.Add(c.GetUserServiceNames, [](CallContext& ctx) {
    std::string text;
    for (const std::string& line : ServicesOf(ctx.Server(), ctx.User())) {
      // The last line also ends in CR LF; no services gives an empty text.
      text += line + "\r\n";
    }
    return text;
  });
  table.Add(c.IsKeyUser,
            [](CallContext& ctx) { return ctx.Server().Users().IsKeyUser(ctx.User()); });
}

}  // namespace qb
