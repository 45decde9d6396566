/*
 * Decides whether a user may go on by counting matching rows in UserLockouts, or by asking the
 * server's user list for key users. The two query functions answer true or false, while the
 * Require functions throw EDataServerError with a text from the message table and return quietly
 * otherwise. They write nothing themselves, so a handler calls them ahead of its own writes for a
 * refusal to leave the data untouched.
 */
#include "dataserver/lockouts.h"

#include "core/message_table.h"
#include "dataserver/call_context.h"
#include "dataserver/data_server.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kPageLockedOutText = 70001;
constexpr int kCustomerTabLockedOutText = 70002;
constexpr int kBookingEditsLockedOutText = 70023;
constexpr int kMenuLockedOutText = 70975;
constexpr int kNotKeyUserText = 71120;

}  // namespace

// No collation is named here, so SQLite compares by the one each column declares; the exact checks
// elsewhere override that with COLLATE BINARY.
bool IsLockedOut(SqliteDb& db, const std::string& user, const std::string& context,
                 const std::string& action) {
  SqliteStatement s = db.Prepare(
      "SELECT Count(*) FROM UserLockouts WHERE AppUser = ? AND Context = ? AND BlockedAction = ?");
  s.Bind(1, user).Bind(2, context).Bind(3, action);
  return s.Step() && s.Int(0) > 0;
}

// One row under either context is enough, as a hidden sheet and a disabled one are refused alike.
bool IsCustomerSheetLockedOut(SqliteDb& db, const std::string& user, const std::string& sheet) {
  SqliteStatement s = db.Prepare(
      "SELECT Count(*) FROM UserLockouts WHERE AppUser = ? AND Context IN ('Customers', "
      "'CustomerDisableTabs') AND BlockedAction = ? COLLATE BINARY");
  s.Bind(1, user).Bind(2, sheet);
  return s.Step() && s.Int(0) > 0;
}

void RequirePageNotLockedOut(CallContext& ctx, const std::string& menuItem,
                             const std::string& pageName) {
  if (IsLockedOut(ctx.Service().Db(), ctx.User(), "MainMenu", menuItem)) {
    throw EDataServerError(Format(LoadStr(kPageLockedOutText), pageName));
  }
}

void RequireAttendanceListEdits(CallContext& ctx) {
  RequirePageNotLockedOut(ctx, "btnAttendanceList", "Attendance List");
  if (IsLockedOut(ctx.Service().Db(), ctx.User(), "AttendanceList", "BookingEdits")) {
    throw EDataServerError(LoadStr(kBookingEditsLockedOutText));
  }
}

void RequireCustomerSheetNotLockedOut(CallContext& ctx, const std::string& sheet,
                                      const std::string& tabName) {
  // The page lock is tested first, so a user locked out of both gets the page's message and not
  // the tab's.
  RequirePageNotLockedOut(ctx, "btnCustomers", "Customers");
  if (IsCustomerSheetLockedOut(ctx.Service().Db(), ctx.User(), sheet)) {
    throw EDataServerError(Format(LoadStr(kCustomerTabLockedOutText), tabName));
  }
}

void RequireMenuBarNotLockedOut(CallContext& ctx, const std::string& menu,
                                const std::string& menuName) {
  // Has its own query because IsLockedOut would follow the column's collation, while menu names
  // must match exactly.
  SqliteStatement s = ctx.Service().Db().Prepare(
      "SELECT Count(*) FROM UserLockouts WHERE AppUser = ? AND Context = 'MenuBar' AND "
      "BlockedAction = ? COLLATE BINARY");
  s.Bind(1, ctx.User()).Bind(2, menu);
  if (s.Step() && s.Int(0) > 0) {
    throw EDataServerError(Format(LoadStr(kMenuLockedOutText), menuName));
  }
}

void RequireKeyUser(CallContext& ctx, const std::string& pageName) {
  if (!ctx.Server().Users().IsKeyUser(ctx.User())) {
    throw EDataServerError(Format(LoadStr(kNotKeyUserText), pageName));
  }
}

}  // namespace qb
