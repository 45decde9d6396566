#pragma once
// E-mail address lists as people type them: display names, quoted names,
// comments and angle-bracketed addresses, separated by commas.

#include <string>
#include <string_view>
#include <vector>

namespace qb {

struct TMailAddress {
  std::string Name;
  std::string Address;

  bool operator==(const TMailAddress&) const = default;
};

// Parses "Name <a@b>, \"Last, First\" <c@d>, e@f (Comment)". A comment
// names an address that has no display name. Control characters count as
// blanks, so no address or name can carry a line break; empty items are
// skipped.
std::vector<TMailAddress> ParseAddressList(std::string_view text);

// A plain "local@domain" address: letters, digits and the usual specials
// before the "@" (not starting with "-" or "."), a host name after it.
bool IsPlainAddress(std::string_view address);

// The address as a header shows it: the bare address without a name, else
// the name (quoted when it holds specials, encoded when it is not ASCII)
// and the address in angle brackets.
std::string FormatAddress(const TMailAddress& address);

}  // namespace qb
