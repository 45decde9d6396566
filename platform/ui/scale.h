#pragma once
// Screen scale: the program is designed for a 1024-pixel-wide work area and
// scales its windows by a numerator over 10.

#include <QRect>

class QWidget;

namespace qb {

struct TScreenScale {
  double Scale;  // the smaller of height / 618.666667 and width / 1024
  int ScaleNum;  // Trunc(Scale * 10 + 0.3)
  int Width;     // Trunc(Scale * 1024)
  int Height;    // Trunc(Scale * 618.666667)
};

TScreenScale ScreenScaleFor(int workAreaWidth, int workAreaHeight);

// Scales the widget and every widget in it by numerator / denominator: fonts,
// positions and sizes of widgets no layout manages, fixed and minimum sizes,
// layout margins and spacing.
void ScaleWidget(QWidget* widget, int numerator, int denominator = 10);

// The value scaled as the platform's MulDiv does (rounded half away from 0).
int MulDiv(int value, int numerator, int denominator);

}  // namespace qb
