/*
 * Each helper reads the page's fields when it is called and keeps no copy, so a new family, site
 * list or scale on the page counts from the next call.
 */
#include "families/ui/ccms_sheet.h"

#include <QWidget>

#include "families/ui/customer_frame.h"
#include "platform/ui/post_message.h"
#include "platform/ui/scale.h"
#include "server/lookup_lists.h"
#include "sessions/locations.h"

namespace qb {

namespace {

constexpr int kUnscaled = 10;

}  // namespace

// Gives null when the window found is not a widget.
QWidget* TCCMSSheet::OwnerWidget() const {
  return qobject_cast<QWidget*>(FindWindowObject(frame_.OwnerWnd));
}

std::unique_ptr<TShortStringList> TCCMSSheet::FamilyChildren() const {
  return LoadParentChildren(gateway_, frame_.ParentID);
}

std::string TCCMSSheet::CareLabel(int32_t locationID, int32_t careType) const {
  return frame_.Locations ? frame_.Locations->CareTypeLabel(locationID, careType) : std::string();
}

void TCCMSSheet::ScaleToPage(QWidget* dialog) const {
  // Both 0 and 10 leave the dialog unscaled.
  if (frame_.ScaleNum != 0 && frame_.ScaleNum != kUnscaled) {
    ScaleWidget(dialog, frame_.ScaleNum);
  }
}

}  // namespace qb
