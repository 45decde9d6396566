#pragma once
// The dialog that asks where the printed account history starts (template
// DATETIMEDLG): the entry time of the first entry to print.

#include <cstdint>

class QWidget;

namespace qb {

// The chosen entry time as a long time; 0 when cancelled or left empty.
// The given long time, when above 0, is shown to start with.
int32_t ShowPrintFromDlg(QWidget* owner, int32_t longTime);

}  // namespace qb
