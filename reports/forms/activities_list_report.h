#pragma once
// The names listing of a session's activities: one group per activity, each
// on a page of its own, with the children's names, ages and classes and a
// count. The caller fills the fields and adodsChildren.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TActivitiesList;
class TChildList;

class TrptActivitiesList {
 public:
  TrptActivitiesList();
  ~TrptActivitiesList();
  TrptActivitiesList(const TrptActivitiesList&) = delete;
  TrptActivitiesList& operator=(const TrptActivitiesList&) = delete;

  int32_t SessionDate = 0;
  std::string SessionTypeName;
  const TChildList* Children = nullptr;
  const TActivitiesList* Activities = nullptr;
  double ReportDate = 0;

  // ChildID, Birthdate, Grade, ActivityID; calculated ChildName, Age and
  // Activity.
  TDataSet adodsChildren{"adodsChildren"};
  std::unique_ptr<TQuickRep> QuickRep1;
  TQRGroup* QRGroup1;

 private:
  void CalcFields(TDataSet& dataSet);
  TQRDataSetSource childrenSource_{adodsChildren};
};

}  // namespace qb
