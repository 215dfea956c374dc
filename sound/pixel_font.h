#pragma once

#include <string_view>

#include "sound/raster_image.h"

namespace tembrix {

// Digits, '/' and '.' in a font of three by five dots, each dot `scale`
// pixels square: enough for bar numbers, time signatures and tempos without
// a font on the system. Other characters are left as space.
inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;

// The width of `text` drawn at `scale`, a dot of space between characters.
int TextWidth(std::string_view text, int scale);

// Draws `text` with its top left corner at (x, y).
void DrawText(RasterImage& image, int x, int y, std::string_view text, int scale, Rgb colour);

} // namespace tembrix
