#include "platform/report/report_format.h"

#include <cmath>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qb {

namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

std::string QRFormatMasked(const TQRValue& value, const std::string& mask) {
  (void)mask;
  return value.AsText();
}

std::string QRDateText(double dateTime) {
  QDate d = kDayZero.addDays(static_cast<qint64>(std::floor(dateTime)));
  return QStringLiteral("%1/%2/%3")
      .arg(d.day())
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.year())
      .toStdString();
}

std::string QRTimeText(double dateTime) {
  double fraction = dateTime - std::floor(dateTime);
  int secs = static_cast<int>(std::lround(fraction * 86400.0)) % 86400;
  QTime t = QTime(0, 0).addSecs(secs);
  int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(h12)
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"))
      .toStdString();
}

double QRNow() {
  QDateTime now = QDateTime::currentDateTime();
  double days = static_cast<double>(kDayZero.daysTo(now.date()));
  return days + now.time().msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace qb
