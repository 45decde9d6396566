/*
 * Serves rows held in memory through a cursor that runs from the first row to one past the last,
 * where Eof holds. Field names are looked up in a shared list, whose positions match those in
 * every row.
 */
#include "platform/report/memory_data_source.h"

#include <QString>

#include "platform/report/report_errors.h"
#include "platform/report/report_value.h"

namespace qb {

TQRMemoryDataSource::TQRMemoryDataSource(std::string name, std::vector<std::string> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

void TQRMemoryDataSource::AppendRow(std::vector<Variant> row) {
  // Pads short rows and cuts long ones, so a field's index is valid in any row.
  row.resize(fields_.size());
  rows_.push_back(std::move(row));
}

void TQRMemoryDataSource::Next() {
  if (cursor_ < rows_.size())
    ++cursor_;
}

int TQRMemoryDataSource::FieldIndex(const std::string& field) const {
  QString wanted = QString::fromStdString(field);
  for (size_t i = 0; i < fields_.size(); ++i) {
    // Case is ignored, and the first of duplicate names wins.
    if (QString::fromStdString(fields_[i]).compare(wanted, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

bool TQRMemoryDataSource::HasField(const std::string& field) const {
  return FieldIndex(field) >= 0;
}

Variant TQRMemoryDataSource::FieldValue(const std::string& field) const {
  int i = FieldIndex(field);
  // Checked before Eof, so an unknown name raises even when there are no rows.
  if (i < 0)
    throw EQRExpressionError(name_ + ": Field '" + field + "' not found");
  if (Eof())
    return Variant::Null();
  return rows_[cursor_][static_cast<size_t>(i)];
}

std::string TQRMemoryDataSource::DisplayText(const std::string& field) const {
  return QRValueFromVariant(FieldValue(field)).AsText();
}

}  // namespace qb
