#include "shell/menu_images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

#include "shell/controls/image_list.h"

namespace qb {

namespace {

struct TIconLook {
  char Letter;
  QRgb Colour;
};

constexpr QRgb kBookings = 0xff2f6db5;
constexpr QRgb kAccounts = 0xff2e8b57;
constexpr QRgb kCCMS = 0xffd2691e;
constexpr QRgb kAdmin = 0xff7b4fa0;
constexpr QRgb kOther = 0xff707070;

// By menu number: the page's initial in its group's colour.
constexpr std::array<TIconLook, 20> kIcons = {{
    {'P', kOther},     // 0 invoice print list
    {'A', kBookings},  // 1 attendance list
    {'B', kBookings},  // 2 block bookings
    {'F', kBookings},  // 3 fee estimator
    {'C', kAccounts},  // 4 customers
    {'P', kAccounts},  // 5 payments
    {'I', kAccounts},  // 6 invoices
    {'T', kCCMS},      // 7 CCMS tasks
    {'V', kCCMS},      // 8 vacancies reports
    {'E', kAccounts},  // 9 emails
    {'S', kAdmin},     // 10 sessions
    {'F', kAdmin},     // 11 fee schedules
    {'R', kAdmin},     // 12 reports
    {'R', kCCMS},      // 13 remittances
    {'X', kBookings},  // 14 extra charges
    {'C', kCCMS},      // 15 IS cases
    {'W', kBookings},  // 16 waiting list
    {'D', kAdmin},     // 17 service details
    {'P', kCCMS},      // 18 personnel
    {'V', kBookings},  // 19 session vacancies
}};

QPixmap Icon(const TIconLook& look, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(look.Colour));
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
  QFont font("DejaVu Sans");
  font.setPixelSize(size * 3 / 4);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(look.Letter)));
  return pixmap;
}

QPixmap Arrow(bool down, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(80, 80, 80));
  const double a = size * 0.25;
  const double b = size * 0.75;
  QPainterPath path;
  if (down) {
    path.moveTo(a, a + 1);
    path.lineTo(b, a + 1);
    path.lineTo(size / 2.0, b);
  } else {
    path.moveTo(a + 1, a);
    path.lineTo(b, size / 2.0);
    path.lineTo(a + 1, b);
  }
  path.closeSubpath();
  painter.drawPath(path);
  return pixmap;
}

}  // namespace

void FillTabIcons(TCustomImageList& images) {
  images.Clear();
  for (const TIconLook& look : kIcons) {
    images.Add(Icon(look, images.Width()));
  }
}

void FillExpandCollapse(TCustomImageList& images) {
  images.Clear();
  images.Add(Arrow(true, images.Width()));
  images.Add(Arrow(false, images.Width()));
}

QPixmap MenuBanner(int width, int height) {
  QPixmap pixmap(width, height);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, QColor(47, 109, 181));
  gradient.setColorAt(1, QColor(123, 79, 160));
  painter.fillRect(pixmap.rect(), gradient);
  QFont font("DejaVu Sans");
  font.setPixelSize(height * 2 / 5);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, "Quillaby");
  return pixmap;
}

}  // namespace qb
