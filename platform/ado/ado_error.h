#pragma once
// Errors of the recordset layer, with the texts the data access layer shows.

#include "platform/rtl/exception.h"

namespace qb {

class EAdoError : public Exception {
  using Exception::Exception;
};

// Persisted bytes that do not make a whole recordset.
class ERecordsetLoadError : public EAdoError {
  using EAdoError::EAdoError;
};

inline constexpr const char* kNoCurrentRecord =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";
inline constexpr const char* kItemNotFound =
    "Item cannot be found in the collection corresponding to the requested name or ordinal.";
inline constexpr const char* kObjectClosed = "Operation is not allowed when the object is closed.";

}  // namespace qb
