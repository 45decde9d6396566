#pragma once
// Failures of the report engine.

#include "platform/rtl/exception.h"

namespace qb {

// An expression of a report control that does not parse or evaluate.
class EQRExpressionError : public Exception {
  using Exception::Exception;
};

// A page file that cannot be read, written or understood.
class EQRPageFileError : public Exception {
  using Exception::Exception;
};

// A report that cannot be laid out (a band taller than the page, ...).
class EQRLayoutError : public Exception {
  using Exception::Exception;
};

// An export file that cannot be written.
class EQRExportError : public Exception {
  using Exception::Exception;
};

}  // namespace qb
