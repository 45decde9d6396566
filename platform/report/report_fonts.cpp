#include "platform/report/report_fonts.h"

#include <map>
#include <tuple>

#include <QImage>

#include "platform/fonts/forms_font.h"

namespace qb {

namespace {

const QImage& MeasuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = static_cast<int>(kQRUnitsPerInch / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

}  // namespace

QPaintDevice* QRMeasuringDevice() {
  return const_cast<QImage*>(&MeasuringDevice());
}

void InstallReportFonts() {
  InstallFontSubstitutions();
}

QFont QRMakeFont(const TQRFont& font, double deviceDpi) {
  InstallReportFonts();
  QFont f(QString::fromStdString(font.Name));
  f.setPointSizeF(font.Size * kQRUnitsPerInch / deviceDpi);
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

QFontMetricsF QRFontMetrics(const TQRFont& font) {
  const QImage& device = MeasuringDevice();
  return QFontMetricsF(QRMakeFont(font, device.logicalDpiY()), &device);
}

const QFontMetricsF& QRCachedFontMetrics(const TQRFont& font) {
  using Key = std::tuple<std::string, double, bool, bool, bool, bool>;
  thread_local std::map<Key, QFontMetricsF> cache;
  Key key{font.Name, font.Size, font.Bold, font.Italic, font.Underline, font.StrikeOut};
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, QRFontMetrics(font)).first;
  return it->second;
}

}  // namespace qb
