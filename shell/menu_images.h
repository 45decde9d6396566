#pragma once
// The main menu's pictures, drawn rather than loaded: one tab icon per menu
// number, the expand and collapse arrows of the group headers, and the
// banner above the navigation bar.

#include <QPixmap>

namespace qb {

class TCustomImageList;

// Icons 0 to 19, indexed by menu number.
void FillTabIcons(TCustomImageList& images);
// Frame 0 expanded (arrow down), frame 1 collapsed (arrow right).
void FillExpandCollapse(TCustomImageList& images);
QPixmap MenuBanner(int width, int height);

}  // namespace qb
