/*
 * Paints list cells through a cache of pixmaps keyed by a cell's look. Each paint fills in the
 * style option, builds the key and copies the stored image if there is one; otherwise it renders
 * the cell, draws the result and stores it. Equal keys are the only test for reusing an image, so
 * anything new that changes a cell's appearance must also go into the key.
 */
#include "ccms/ui/cached_cell_delegate.h"

#include <QApplication>
#include <QBrush>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

namespace qb {

namespace {

// Kilobytes of cell images kept.
constexpr int kKeptKilobytes = 4096;

QStyle* StyleOf(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

void DrawCell(const QStyleOptionViewItem& option, QPainter& painter) {
  StyleOf(option)->drawControl(QStyle::CE_ItemViewItem, &option, &painter, option.widget);
}

// None for a background drawn from a gradient or a texture, which is
// always drawn afresh.
std::optional<TCellLook> LookOf(const QStyleOptionViewItem& option, qreal pixelRatio) {
  // The key holds a single background colour, which could not tell two gradients or textures
  // apart.
  const Qt::BrushStyle background = option.backgroundBrush.style();
  if (background != Qt::NoBrush && background != Qt::SolidPattern) {
    return std::nullopt;
  }
  TCellLook look;
  look.Widget = option.widget;
  look.Style = StyleOf(option);
  look.Text = option.text;
  // The cache keys change with the content, so icons and palettes are compared without looking at
  // their pixels.
  look.Icon = option.icon.cacheKey();
  look.Palette = option.palette.cacheKey();
  look.ColorGroup = option.palette.currentColorGroup();
  look.Font = option.font;
  look.Size = option.rect.size();
  look.DecorationSize = option.decorationSize;
  look.Background = option.backgroundBrush.color().rgba();
  look.BackgroundStyle = background;
  look.State = static_cast<int>(option.state);
  look.Features = static_cast<int>(option.features);
  look.CheckState = option.checkState;
  look.DisplayAlignment = static_cast<int>(option.displayAlignment);
  look.DecorationAlignment = static_cast<int>(option.decorationAlignment);
  look.DecorationPosition = option.decorationPosition;
  look.ElideMode = option.textElideMode;
  look.Direction = option.direction;
  look.Position = option.viewItemPosition;
  look.ShowDecorationSelected = option.showDecorationSelected;
  look.PixelRatio = pixelRatio;
  return look;
}

// The cell drawn on a transparent image of its size.
std::unique_ptr<QPixmap> CellImage(const QStyleOptionViewItem& option, qreal pixelRatio) {
  // A cell of 100 by 20 at a pixel ratio of 2 gets an image of 200 by 40 device pixels.
  auto image = std::make_unique<QPixmap>(option.rect.size() * pixelRatio);
  image->setDevicePixelRatio(pixelRatio);
  image->fill(Qt::transparent);
  QStyleOptionViewItem atOrigin = option;
  // Drawn at the origin, the image suits any position; the key accordingly holds the size but not
  // the place.
  atOrigin.rect.moveTo(0, 0);
  QPainter painter(image.get());
  DrawCell(atOrigin, painter);
  return image;
}

}  // namespace

size_t qHash(const TCellLook& look, size_t seed) {
  // Some fields suffice for the hash, since equal looks still hash alike and operator== compares
  // the rest.
  return qHashMulti(seed, look.Widget, look.Text, look.Icon, look.Palette, look.Font,
                    look.Size.width(), look.Size.height(), look.State, look.Features);
}

TCachedCellDelegate::TCachedCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent), cells_(kKeptKilobytes) {}

void TCachedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  if (opt.rect.isEmpty()) {
    return;
  }
  const qreal pixelRatio = painter->device()->devicePixelRatio();
  std::optional<TCellLook> look = LookOf(opt, pixelRatio);
  if (!look) {
    DrawCell(opt, *painter);
    return;
  }
  if (const QPixmap* kept = cells_.object(*look)) {
    painter->drawPixmap(opt.rect.topLeft(), *kept);
    return;
  }
  std::unique_ptr<QPixmap> image = CellImage(opt, pixelRatio);
  painter->drawPixmap(opt.rect.topLeft(), *image);
  // The cost is in kilobytes, like the cache's limit: 200 by 20 pixels at 32 bits make 15. Tiny
  // images are charged 1 so that they count too.
  const qsizetype kilobytes = std::max<qsizetype>(
      1, static_cast<qsizetype>(image->width()) * image->height() * image->depth() / 8 / 1024);
  // The cache takes ownership and may delete the image at once if it exceeds the limit, so it is
  // drawn before this.
  cells_.insert(std::move(*look), image.release(), kilobytes);
}

}  // namespace qb
