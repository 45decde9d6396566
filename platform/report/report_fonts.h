#pragma once
// The fonts report forms name (Arial, Tahoma, MS Sans Serif, Courier New,
// Times New Roman) mapped to metric-compatible free fonts, and fonts sized
// for drawing a page on any device.

#include <QFont>
#include <QFontMetricsF>

#include "platform/report/page.h"

namespace qb {

// Registers the substitutions once per process (needs a QGuiApplication).
void InstallReportFonts();

// The font to draw with on a device of DeviceDpi when the painter maps
// report units to device pixels (scale DeviceDpi / 96 at 100 %).
QFont QRMakeFont(const TQRFont& font, double deviceDpi);

// A paint device of 96 dots per inch for measuring in report units.
QPaintDevice* QRMeasuringDevice();

// Metrics of the font in report units.
QFontMetricsF QRFontMetrics(const TQRFont& font);

// The same, kept per thread for fonts used again and again while laying out.
const QFontMetricsF& QRCachedFontMetrics(const TQRFont& font);

}  // namespace qb
