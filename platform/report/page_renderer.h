#pragma once
// Draws a prepared page with a QPainter (preview, printer, PDF, TIFF).

#include <QPainter>
#include <QRectF>

#include "platform/report/page.h"

namespace qb {

// Draws Page scaled into Target (device coordinates of the painter).
void RenderQRPage(const TQRPage& page, QPainter& painter, const QRectF& target);

}  // namespace qb
