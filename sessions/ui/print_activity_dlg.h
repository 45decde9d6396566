#pragma once
// The print choice of the activity bookings and group lists windows: which
// activity (or group, or all of them) and which report.

#include <QWidget>

#include "sessions/activities.h"

namespace qb {

// Shows the dialog modally; 1 after "Print" with the request's SelectedID
// and ReportKind set, 0 after "Cancel" (the request left as it was).
int ShowPrintActivityDlg(QWidget* ownerWindow, TPrintActivityRequest& request);

}  // namespace qb
