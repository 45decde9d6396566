#pragma once
// Every active child with its value of one extra child item: a text item
// (the child's group, school and the like) or a yes/no checklist item. The
// creator sets the report title (the item's name), ServiceName and
// ReportDate, and gives the data sets their rows; the children print in
// the order of adodsChildren's sort.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ado/dataset.h"
#include "platform/report/dataset_source.h"
#include "platform/report/quick_rep.h"

namespace qb {

class TQRLabel;

// What both reports share: the children data set with its calculated
// ChildName ("LastName, FirstName"), and the page header and detail band.
class TChildItemReportBase {
 public:
  TChildItemReportBase(const TChildItemReportBase&) = delete;
  TChildItemReportBase& operator=(const TChildItemReportBase&) = delete;
  virtual ~TChildItemReportBase();

  std::string ServiceName;  // at most 50 characters
  int32_t ReportDate = 0;

  // ChildID, FirstName, LastName; calculated ChildName; the lookup
  // OptionValue the report adds.
  TDataSet adodsChildren{"adodsChildren"};

  std::unique_ptr<TQuickRep> QuickRep1;
  TQRLabel* lblTitle = nullptr;
  TQRLabel* lblServiceName = nullptr;
  TQRLabel* lblDate = nullptr;

 protected:
  TChildItemReportBase();
  // Lays out the bands once the data sets' fields are defined.
  void BuildLayout();

  TQRDataSetSource childrenSource_{adodsChildren};
};

// The text items. With OnlyWithValue a child prints only when it has a
// value of the item; otherwise every child prints, blank where it has none.
class TChildInfoReport : public TChildItemReportBase {
 public:
  TChildInfoReport();

  bool OnlyWithValue = false;

  // ChildID, ValueID; lookup OptionValue of the value.
  TDataSet adodsChildStringOptions{"adodsChildStringOptions"};
  // ValueID, OptionValue.
  TDataSet adodsChildStringOptionValues{"adodsChildStringOptionValues"};
};

// The yes/no items: "TRUE" or "FALSE", "<not set>" for a child without a
// stored value.
class TChildChecklistReportForm : public TChildItemReportBase {
 public:
  TChildChecklistReportForm();

  // ChildID, OptionValue (1 yes, 2 no).
  TDataSet adodsChildrenBooleanOption{"adodsChildrenBooleanOption"};
};

}  // namespace qb
