#include "widgets/Glyphs.h"

#include <QBitmap>
#include <QColor>

// Resources compiled into a static library are registered by a call from the library itself.
static void InitGlyphResources() { Q_INIT_RESOURCE(glyphs); }

namespace salvor {

std::vector<QPixmap> LoadGlyphStrip(const QString& resource_name, int glyph_width) {
  static const bool registered = (InitGlyphResources(), true);
  (void)registered;
  std::vector<QPixmap> glyphs;
  QPixmap strip(QStringLiteral(":/") + resource_name);
  if (strip.isNull() || glyph_width <= 0) return glyphs;
  strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255), Qt::MaskInColor));
  for (int left = 0; left + glyph_width <= strip.width(); left += glyph_width)
    glyphs.push_back(strip.copy(left, 0, glyph_width, strip.height()));
  return glyphs;
}

}  // namespace salvor
