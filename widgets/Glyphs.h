// The program's glyph strips, kept as Qt resources: "BStats1" (four 18 x 16 glyphs of the
// section rows: waiting, in progress, done, cancelled) and "FILEGLYPHS" (eight 16 x 16 glyphs of the
// browser; 0 a closed folder, 1 an open folder, 7 a ticked box). Fuchsia is transparent.
#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

namespace salvor {

// The glyphs of a strip resource cut into glyph_width-wide pictures; empty when the resource
// is missing.
std::vector<QPixmap> LoadGlyphStrip(const QString& resource_name, int glyph_width);

}  // namespace salvor
