#pragma once
// An item delegate that keeps the image of each cell it draws: a cell drawn
// again with the same look (text, icon, size, state, alignment, palette,
// font) is copied from its image instead of having its text laid out anew.
// A list redrawn many times a second whose cells repeat few texts, as the
// CCMS job list while it is sent, draws most of its cells by a copy. The
// images kept are bounded, the least recently drawn dropped first.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

namespace qb {

// Everything the widget's style draws a cell from.
struct TCellLook {
  const void* Widget = nullptr;
  const void* Style = nullptr;
  QString Text;
  qint64 Icon = 0;
  qint64 Palette = 0;
  int ColorGroup = 0;
  QFont Font;
  QSize Size;
  QSize DecorationSize;
  QRgb Background = 0;
  int BackgroundStyle = 0;
  int State = 0;
  int Features = 0;
  int CheckState = 0;
  int DisplayAlignment = 0;
  int DecorationAlignment = 0;
  int DecorationPosition = 0;
  int ElideMode = 0;
  int Direction = 0;
  int Position = 0;
  bool ShowDecorationSelected = false;
  qreal PixelRatio = 1;

  bool operator==(const TCellLook& other) const = default;
};

size_t qHash(const TCellLook& look, size_t seed = 0);

class TCachedCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCachedCellDelegate(QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  mutable QCache<TCellLook, QPixmap> cells_;
};

}  // namespace qb
