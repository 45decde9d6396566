/*
 * Adapts a data set to the report's cursor interface by passing calls on to it. First and Next do
 * nothing while it is closed.
 */
#include "platform/report/dataset_source.h"

#include "platform/ado/dataset.h"

namespace qb {

std::string TQRDataSetSource::Name() const {
  return dataSet_.Name();
}

void TQRDataSetSource::First() {
  if (dataSet_.Active())
    dataSet_.First();
}

void TQRDataSetSource::Next() {
  if (dataSet_.Active())
    dataSet_.Next();
}

bool TQRDataSetSource::Eof() const {
  // Testing Active first ends a First/Next/Eof loop at once on a closed data set.
  return !dataSet_.Active() || dataSet_.Eof();
}

bool TQRDataSetSource::HasField(const std::string& field) const {
  return dataSet_.FindField(field) != nullptr;
}

Variant TQRDataSetSource::FieldValue(const std::string& field) const {
  return dataSet_.FieldByName(field).Value();
}

std::string TQRDataSetSource::DisplayText(const std::string& field) const {
  return dataSet_.FieldByName(field).DisplayText();
}

}  // namespace qb
