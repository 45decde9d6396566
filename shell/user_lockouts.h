#pragma once
// The lock-outs the server keeps for the logged-on user: names of the
// commands and pages blocked in a context ("MainMenu", "MenuBar").

#include <string>
#include <vector>

namespace qb {

class TVyDataModule;

// The blocked action names of the gateway's user in the context; raises
// what the query raises.
std::vector<std::string> ReadUserLockouts(TVyDataModule& gateway, const std::string& context);

// The query text, the user and the context as SQL string literals.
std::string UserLockoutsSql(const std::string& userName, const std::string& context);

}  // namespace qb
