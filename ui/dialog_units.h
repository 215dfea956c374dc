#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace tembrix {

// The scale of dialog units for one font: a horizontal unit is a quarter of
// the font's average character width, a vertical unit an eighth of its height.
struct DialogUnits {
    int baseX = 0; // average character width in pixels
    int baseY = 0; // character height in pixels

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
};

// Measures `font` the way the old dialog manager did: the average width is
// taken over the 52 letters A-Z and a-z, rounded.
DialogUnits DialogUnitsFor(const QFont& font);

// The font a template asks for, or the application's default family at the
// same size when that face is not installed.
QFont DialogFont(const QString& face, int points);

} // namespace tembrix
