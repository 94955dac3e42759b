// The program's own picture.
#include "manager/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace salvor {

QPixmap SalvorPixmap(int size) {
  QPixmap pixmap(size, size);
  // The background is transparent, so the rounded corners of the body and the gap between the feet
  // show whatever is behind the icon.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn on a 48-unit grid scaled to size. For size 16 the scale is 1/3, so
  // the 40-unit body comes out about 13 pixels wide.
  p.scale(size / 48.0, size / 48.0);
  // Feet, body, door.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x33, 0x33, 0x33));
  p.drawRect(QRectF(9, 41, 6, 5));
  p.drawRect(QRectF(33, 41, 6, 5));
  p.setBrush(QColor(0x1f, 0x3a, 0x5f));
  p.drawRoundedRect(QRectF(4, 3, 40, 39), 4, 4);
  p.setBrush(QColor(0x3b, 0x6e, 0xa5));
  p.drawRoundedRect(QRectF(8, 7, 32, 31), 2.5, 2.5);
  // Dial with its handle.
  p.setBrush(QColor(0xe8, 0xc5, 0x47));
  // The dial is centred on the inner panel: x 8 to 40 gives 24, and y 7 to 38 gives 22.5.
  p.drawEllipse(QPointF(24, 22.5), 8.5, 8.5);
  p.setBrush(QColor(0x1f, 0x3a, 0x5f));
  p.drawEllipse(QPointF(24, 22.5), 3.5, 3.5);
  QPen spoke(QColor(0x1f, 0x3a, 0x5f), 2.2, Qt::SolidLine, Qt::RoundCap);
  p.setPen(spoke);
  p.drawLine(QPointF(24, 14), QPointF(24, 17.5));
  p.drawLine(QPointF(24, 27.5), QPointF(24, 31));
  p.drawLine(QPointF(15.5, 22.5), QPointF(19, 22.5));
  p.drawLine(QPointF(29, 22.5), QPointF(32.5, 22.5));
  // Hinges.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xc9, 0xd3, 0xde));
  p.drawRect(QRectF(5.5, 11, 2.5, 5));
  p.drawRect(QRectF(5.5, 29, 2.5, 5));
  return pixmap;
}

QIcon SalvorIcon() {
  QIcon icon;
  // Each size is drawn on its own rather than scaled from one bitmap, and QIcon picks the nearest
  // one for each use.
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(SalvorPixmap(size));
  return icon;
}

}  // namespace salvor
