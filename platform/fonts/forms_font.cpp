#include "platform/fonts/forms_font.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <mutex>

namespace qb {

namespace {

constexpr double kFormsPointSize = 8.0;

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

}  // namespace

void InstallFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, AddSubstitutions);
}

QFont FormsFont(double textScale) {
  InstallFontSubstitutions();
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(kFormsPointSize * textScale);
  return font;
}

void ApplyFormsFont(double textScale) {
  QApplication::setFont(FormsFont(textScale));
}

}  // namespace qb
