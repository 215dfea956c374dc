/*
 * Draws short numeric labels from dot patterns held in the code, one filled square of the image
 * for each dot. TextWidth and DrawText share the same advance of four dots a character, so a
 * caller can reserve room before drawing.
 */
#include "sound/pixel_font.h"

namespace tembrix {

namespace {

// Five rows of three dots for each character, '#' for a dot.
const char* Glyph(char c) {
    switch (c) {
    case '0': return "####.##.##.####";
    case '1': return ".#.##..#..#.###";
    case '2': return "###..#####..###";
    case '3': return "###..####..####";
    case '4': return "#.##.####..#..#";
    case '5': return "####..###..####";
    case '6': return "####..####.####";
    case '7': return "###..#..#..#..#";
    case '8': return "####.#####.####";
    case '9': return "####.####..####";
    case '/': return "..#..#.#..#.#..";
    case '.': return "............#..";
    default: return nullptr;
    }
}

} // namespace

int TextWidth(std::string_view text, int scale) {
    // Without this, the gap taken off below would make an empty text's width negative.
    if (text.empty()) return 0;
    return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale - scale;
}

void DrawText(RasterImage& image, int x, int y, std::string_view text, int scale, Rgb colour) {
    for (const char c : text) {
        if (const char* dots = Glyph(c))
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int column = 0; column < kGlyphWidth; ++column)
                    if (dots[row * kGlyphWidth + column] == '#')
                        image.FillRect(x + column * scale, y + row * scale, scale, scale, colour);
        // Advances for a character without a glyph too, which is what leaves the space.
        x += (kGlyphWidth + 1) * scale;
    }
}

} // namespace tembrix
