#pragma once
// What a report reads its rows from: a cursor over named fields. The report
// walks it with First/Next until Eof; band handlers may re-sort or re-filter
// the rows behind it between runs.

#include <string>

#include "platform/rtl/variant.h"

namespace qb {

class TQRDataSource {
 public:
  virtual ~TQRDataSource() = default;

  // The component name, so expressions can say "adodsChildren.ActivityID".
  virtual std::string Name() const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // Field names compare case-insensitively.
  virtual bool HasField(const std::string& field) const = 0;
  // The current row's value; raises when the field does not exist.
  virtual Variant FieldValue(const std::string& field) const = 0;
  // The field's display text (display format, mask or Boolean display
  // values of the data set applied).
  virtual std::string DisplayText(const std::string& field) const = 0;
};

}  // namespace qb
