#pragma once
// The containers the server answers in: Base64 of raw DEFLATE data, and the
// recordset payload (a query result saved in the XML persistence format).

#include <string>
#include <string_view>

#include "dataserver/query_result.h"

namespace qb {

// Raw DEFLATE (no zlib or gzip wrapper), default level.
std::string DeflateRaw(std::string_view bytes);
std::string Base64Encode(std::string_view bytes);
std::string CompressedPayload(std::string_view bytes);
// The XML persistence form of the result.
std::string RecordsetXml(const QueryResult& result);
// Base64 in lines of 76 characters (CR LF after each full line).
std::string RecordsetPayload(const QueryResult& result);
// The rows as a JSON recordset:
// {"FieldDefs":[{"FieldName","VarType","DefinedSize"}],"Rows":[[..]]}.
std::string RecordsetJson(const QueryResult& result);
// Appends the text as a JSON string (quoted, escaped).
void AppendJsonString(std::string& out, const std::string& s);

}  // namespace qb
