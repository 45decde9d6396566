#pragma once
// The A4 check before printing a roll: the default printer's paper as a
// paper code (1 Letter, 9 A4, other codes as the printer reports them), and
// a warning when it is not A4. Every failure to read the printer counts as
// A4.

#include <functional>

class QPageSize;
class QWidget;

namespace qb {

inline constexpr int kPaperLetter = 1;
inline constexpr int kPaperA4 = 9;

// The paper code of a page size: A4, or any size within 1 mm of 210 by
// 297 mm, is 9; Letter is 1; others keep their own code.
int PaperSizeCode(const QPageSize& size);

// The default printer's paper code; 9 when there is no default printer or
// its paper cannot be read.
int GetDefaultPaperSize();

// True for A4; otherwise warns (owned by parent) and answers false.
bool CheckA4Paper(QWidget* parent);

// Test seam: the default printer's page size as the system would give it
// (an invalid size: no printer); an empty function restores the system's.
void SetDefaultPageSizeSource(std::function<QPageSize()> source);

}  // namespace qb
