#pragma once
// How the rich text layer keeps RTF measures in a QTextDocument.

#include <QTextFormat>
#include <QtGlobal>

namespace qb {

// RTF measures are in twips (1/1440 inch); documents are laid out at 96
// pixels per inch, 15 twips a pixel.
inline qreal TwipsToPixels(int twips) {
  return static_cast<qreal>(twips) / 15.0;
}
inline int PixelsToTwips(qreal pixels) {
  return qRound(pixels * 15.0);
}

// A bullet paragraph shows its bullet in the left margin, so its first-line
// indent (negative: the bullet hangs) is kept aside in twips.
constexpr int kBulletHangProperty = QTextFormat::UserProperty + 0x5254;

}  // namespace qb
