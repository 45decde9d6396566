#include "platform/report/report_fonts.h"

#include <map>
#include <mutex>
#include <tuple>

#include <QFile>
#include <QFontDatabase>
#include <QImage>

namespace qb {

namespace {

// Free fonts of the same metrics as the ones the forms were drawn with.
void AddSubstitutions() {
  static const char* const kWineFonts[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                           "/usr/share/wine/fonts/tahomabd.ttf",
                                           "/usr/share/wine/fonts/ms_sans_serif.ttf"};
  bool haveTahoma = false;
  for (const char* path : kWineFonts) {
    if (QFile::exists(QLatin1String(path)) &&
        QFontDatabase::addApplicationFont(QLatin1String(path)) >= 0)
      haveTahoma = haveTahoma || QLatin1String(path).contains(QLatin1String("tahoma"));
  }
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  if (!haveTahoma) {
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
  }
}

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
  static std::once_flag once;
  std::call_once(once, AddSubstitutions);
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
