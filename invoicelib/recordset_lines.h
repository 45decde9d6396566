#pragma once
// The server's recordset reply as the program's loader hands it over: lines
// of Base64 of raw DEFLATE of a persisted recordset, decoded here.

#include <memory>

#include "platform/ado/recordset.h"

namespace qb {

class TShortStringList;

// Joins the lines (each followed by CR LF), Base64-decodes them (characters
// outside the alphabet skipped), inflates the bytes and opens the
// recordset. Raises the decoder's or the loader's error.
std::unique_ptr<Recordset> DecodeRecordsetLines(const TShortStringList& lines);

}  // namespace qb
