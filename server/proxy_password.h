#pragma once
// The proxy password in the settings file, kept protected for the user
// ([Server] ProxyPasswordProtected). Older files hold it in clear under
// ProxyPassword; the first read moves it to the protected key.

#include <string>

namespace qb {

// Empty when none is stored or the protected value cannot be read here.
std::string ReadProxyPassword();

// An empty password removes the key; the clear key is always removed.
void WriteProxyPassword(const std::string& password);

}  // namespace qb
