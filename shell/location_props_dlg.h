#pragma once
// The dialog that adds a site or edits one's name, abbreviation, post code
// and registered carer CRN.

#include "sessions/locations.h"

class QWidget;

namespace qb {

struct TLocationDlgParams {
  bool EditMode = false;
  TLocationRec Location;  // read and filled in place
};

// True on OK; fontScale 13 or more gives the large-font dialog.
bool ShowLocationPropsDlg(QWidget* owner, TLocationDlgParams& params, int fontScale = 10);

}  // namespace qb
