#pragma once
// Writing a QTextDocument as RTF the way a rich edit control writes it, so
// that the server's stored texts stay readable by every client.

#include <string>

class QTextDocument;

namespace qb {

// 7-bit RTF: Windows-1252 characters as \'hh, others as \uN with "?" for
// readers without Unicode; bullets in the rich edit's \pn form.
std::string WriteRtf(const QTextDocument& doc);

}  // namespace qb
