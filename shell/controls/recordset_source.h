#pragma once
// Where the shared dialogs and lists get their recordsets: the gateway's
// GetRecordset in the program, a prepared recordset in tests.

#include <functional>
#include <memory>
#include <string>

#include "platform/ado/recordset.h"

namespace qb {

using TRecordsetSource = std::function<std::unique_ptr<Recordset>(const std::string& sql)>;

}  // namespace qb
