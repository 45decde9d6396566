// The Children tab's other child items, checklist values and documents:
// the controls of their sheets, their loads in the child group, the
// displays of their results and their resets. Until their loads are
// attached, starting one of them loads nothing.

#include "families/ui/customer_frame.h"

namespace qb {

void TCustomerFrame::BuildChildItemsControls() {}

TChildGroupRun TCustomerFrame::NewChildOtherRun() {
  return {};
}

TChildGroupRun TCustomerFrame::NewChildOptionsRun() {
  return {};
}

TChildGroupRun TCustomerFrame::NewChildDocumentsRun() {
  return {};
}

void TCustomerFrame::WMChildOtherItems(int32_t /*childID*/, TWinMsgEvent& /*msg*/) {}

void TCustomerFrame::WMChildOptions(int32_t /*childID*/, TWinMsgEvent& /*msg*/) {}

void TCustomerFrame::WMChildDocuments(int32_t /*childID*/, TWinMsgEvent& /*msg*/) {}

void TCustomerFrame::ClearChildOtherItems() {}

void TCustomerFrame::ClearChildOptions() {}

void TCustomerFrame::ClearChildDocuments() {}

}  // namespace qb
