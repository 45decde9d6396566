#pragma once
// The server's side of the users' lock-outs (table UserLockouts): a write
// that only one page makes refuses a user locked out of that page. Reads and
// the writes several pages share check nothing.

#include <string>

namespace qb {

class CallContext;
class SqliteDb;

// Whether the service blocks the action for the user in the context. Names
// compare as the client compares them: main-menu items ignoring case, sheet
// names of the customer page exactly.
bool IsLockedOut(SqliteDb& db, const std::string& user, const std::string& context,
                 const std::string& action);

// Whether the customer page's sheet is hidden ("Customers") or disabled
// ("CustomerDisableTabs") for the user.
bool IsCustomerSheetLockedOut(SqliteDb& db, const std::string& user, const std::string& sheet);

// Refuses the call's user when the main menu item of the page ("btnSessions")
// is locked; pageName names the page in the fault ("Sessions").
void RequirePageNotLockedOut(CallContext& ctx, const std::string& menuItem,
                             const std::string& pageName);

// The attendance list's writes on a session: refuses a user locked out of
// that page ("btnAttendanceList") or of its booking edits (context
// "AttendanceList", "BookingEdits").
void RequireAttendanceListEdits(CallContext& ctx);

// Refuses the call's user when the customer page ("btnCustomers") is locked,
// or its sheet (a component name such as "pgChildren") is hidden (context
// "Customers") or disabled ("CustomerDisableTabs"); tabName names the tab in
// the fault ("Children").
void RequireCustomerSheetNotLockedOut(CallContext& ctx, const std::string& sheet,
                                      const std::string& tabName);

// Refuses the call's user when the menu bar's menu ("ToolsMenu") is locked,
// the name compared exactly as the main form compares it; menuName names it
// in the fault ("Tools").
void RequireMenuBarNotLockedOut(CallContext& ctx, const std::string& menu,
                                const std::string& menuName);

// The Service Details and Personnel pages are the key users': refuses a call
// of any other user; pageName names the page in the fault.
void RequireKeyUser(CallContext& ctx, const std::string& pageName);

}  // namespace qb
