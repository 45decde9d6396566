#pragma once
// Recordsets saved to a stream in the XML or the binary persistence format.
// Loading never hands back part of a recordset: bytes that do not make a whole
// one raise ERecordsetLoadError.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ado/ado_error.h"
#include "platform/ado/recordset.h"

namespace qb {

// Chooses the format by the first bytes.
std::unique_ptr<Recordset> LoadRecordset(std::string_view bytes);
std::unique_ptr<Recordset> LoadRecordsetXml(std::string_view bytes);
// Flat recordsets only: hierarchical and calculated columns are refused.
std::unique_ptr<Recordset> LoadRecordsetBinary(std::string_view bytes);

// The XML persistence format, UTF-8; every row in rs:data.
std::string SaveRecordsetXml(const RecordsetData& data);
std::string SaveRecordsetXml(const Recordset& recordset);

}  // namespace qb
