#pragma once
// The order of the child dates of birth report (template CHILDDOBRPTDLG):
// by child name, date of birth (the default) or child id.

class QWidget;

namespace qb {

// 1 child name, 2 date of birth, 3 child id; 0 when cancelled.
int ShowChildDOBReportDlg(QWidget* owner);

}  // namespace qb
