#pragma once
// What the customer page's two CCMS tabs share: the page they sit on, its
// gateway, the window that owns their boxes, the family's children and the
// care-type labels of the page's sites.

#include <cstdint>
#include <memory>
#include <string>

#include "core/short_string_list.h"

class QWidget;

namespace qb {

class TCustomerFrame;
class TVyDataModule;

class TCCMSSheet {
 public:
  TCCMSSheet(TCustomerFrame& frame, TVyDataModule& gateway) : frame_(frame), gateway_(gateway) {}
  TCCMSSheet(const TCCMSSheet&) = delete;
  TCCMSSheet& operator=(const TCCMSSheet&) = delete;

 protected:
  // The page's owner window, which owns the tabs' message boxes.
  QWidget* OwnerWidget() const;
  // The current family's children: first names with their ChildIDs.
  std::unique_ptr<TShortStringList> FamilyChildren() const;
  std::string CareLabel(int32_t locationID, int32_t careType) const;
  // A dialog at the page's scale when that is not 10.
  void ScaleToPage(QWidget* dialog) const;

  TCustomerFrame& frame_;
  TVyDataModule& gateway_;
};

}  // namespace qb
