#pragma once
// A report data source over an ADO data set: the rows in the data set's own
// sort and filter order, display texts with its fields' display formats.

#include "platform/report/data_source.h"

namespace qb {

class TDataSet;

class TQRDataSetSource : public TQRDataSource {
 public:
  explicit TQRDataSetSource(TDataSet& dataSet) : dataSet_(dataSet) {}

  TDataSet& DataSet() const { return dataSet_; }

  std::string Name() const override;
  void First() override;
  void Next() override;
  // A closed data set has no rows.
  bool Eof() const override;
  bool HasField(const std::string& field) const override;
  Variant FieldValue(const std::string& field) const override;
  std::string DisplayText(const std::string& field) const override;

 private:
  TDataSet& dataSet_;
};

}  // namespace qb
