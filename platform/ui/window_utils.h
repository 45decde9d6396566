#pragma once
// Window helpers: centring, reading a control's text, and the version of the
// common controls that version checks ask for.

#include <cstdint>
#include <string>

class QWidget;

namespace qb {

// Moves the window (size unchanged) so that it is centred over its parent
// window, or over the screen when it has none.
void CentreWindow(QWidget* wnd);

// The control's text (at most maxCount - 1 characters) without leading and
// trailing characters below 33; returns its length, 0 for an empty text.
int GetTrimmedWindowText(const QWidget* wnd, std::string& buf, int maxCount);

// The common controls' version, major in the high and minor in the low 16
// bits. Every control feature that callers test for is available here, so
// this is the last version of that library, 6.10.
int32_t GetComCtl32Version();

}  // namespace qb
