#pragma once
// The PDF files attached to every invoice e-mail of a service: their full
// names, kept in the per-user settings file in the section named by the
// service's data identifier, key "Attachment", as one comma-separated line.
//
// Each name is written in double quotes, so a name holding ", " reads back
// whole; a line of unquoted names (as older files hold) reads the same way,
// blanks before each name dropped.

#include <string>
#include <vector>

namespace qb {

std::vector<std::string> ReadInvoiceAttachments(const std::string& dataID);
// Each name cut to 255 characters; an empty list removes the key.
void WriteInvoiceAttachments(const std::string& dataID, const std::vector<std::string>& names);

}  // namespace qb
