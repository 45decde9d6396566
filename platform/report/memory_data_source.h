#pragma once
// A report data source over rows held in memory (lists built by a form, test
// fixtures, benchmarks).

#include <string>
#include <vector>

#include "platform/report/data_source.h"

namespace qb {

class TQRMemoryDataSource : public TQRDataSource {
 public:
  TQRMemoryDataSource(std::string name, std::vector<std::string> fields);

  void AppendRow(std::vector<Variant> row);
  size_t RowCount() const { return rows_.size(); }
  size_t RecNo() const { return cursor_; }

  std::string Name() const override { return name_; }
  void First() override { cursor_ = 0; }
  void Next() override;
  bool Eof() const override { return cursor_ >= rows_.size(); }
  bool HasField(const std::string& field) const override;
  Variant FieldValue(const std::string& field) const override;
  // The value's plain text (no display formats in memory).
  std::string DisplayText(const std::string& field) const override;

 private:
  int FieldIndex(const std::string& field) const;

  std::string name_;
  std::vector<std::string> fields_;
  std::vector<std::vector<Variant>> rows_;
  size_t cursor_ = 0;
};

}  // namespace qb
