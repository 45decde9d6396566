#pragma once
// "Child Dates of Birth": every child of the creator's data set with date
// of birth, CRN, id and age in years and months at the as-at day. The
// creator sets AsAtDay and ServiceName and gives adodsChildren its rows in
// the order wanted.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

class TChildDOBReport {
 public:
  TChildDOBReport();
  ~TChildDOBReport();
  TChildDOBReport(const TChildDOBReport&) = delete;
  TChildDOBReport& operator=(const TChildDOBReport&) = delete;

  int32_t AsAtDay = 0;
  std::string ServiceName;  // at most 50 characters

  // ChildID, Birthdate, FirstName, LastName, ChildCRN; calculated
  // ChildName, DOB and AgeYM (both Null without a birth date).
  TDataSet adodsChildren{"adodsChildren"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblServiceName;
  TQRLabel* lblDateLabel;

 private:
  void CalcFields(TDataSet& dataSet);
  TQRDataSetSource childrenSource_{adodsChildren};
};

}  // namespace qb
