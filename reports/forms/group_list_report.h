#pragma once
// The names listing of a session's child groups: one group per child group
// (children without one under "(Unassigned)"), each on a page of its own
// unless switched off, with names, ages and classes and a count.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TChildList;

class TrptGroupList {
 public:
  TrptGroupList();
  ~TrptGroupList();
  TrptGroupList(const TrptGroupList&) = delete;
  TrptGroupList& operator=(const TrptGroupList&) = delete;

  double ReportDate = 0;
  int32_t SessionDate = 0;
  std::string SessionTypeName;
  const TChildList* Children = nullptr;

  // ChildID, ChildGroup, Birthdate, Grade, LastName, FirstName; calculated
  // ChildName, Age and NzGroup.
  TDataSet adodsChildren{"adodsChildren"};
  std::unique_ptr<TQuickRep> QuickRep1;
  TQRGroup* QRGroup1;

 private:
  void CalcFields(TDataSet& dataSet);
  TQRDataSetSource childrenSource_{adodsChildren};
};

}  // namespace qb
