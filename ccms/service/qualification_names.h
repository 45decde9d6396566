#pragma once
// The names of the staff qualifications CCMS knows, as the staff record
// editor keeps them: lines of Base64 text of a raw DEFLATE stream of the
// names, one name a line.

#include <QStringList>

namespace qb {

class TShortStringList;

// The stored lines.
QStringList StoredQualificationNames();
// Joins the lines, decodes and inflates them into names, in stored order
// (unsorted). Raises EInflateError on damaged text.
void DecodeQualificationNames(const QStringList& lines, TShortStringList& names);

}  // namespace qb
