/*
 * Turns template coordinates into pixels: DialogFont picks the font, DialogUnitsFor measures it,
 * and the ToPixels methods scale by the two bases found.
 */
#include "dialog_units.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

namespace tembrix {
namespace {

// Rounds like MulDiv, which the dialog manager used for every conversion.
int Scale(int units, int base, int divisor) {
    const long product = static_cast<long>(units) * base;
    const long half = divisor / 2;
    // Division truncates, so half the divisor is added away from zero: 5 units at base 7 over 4
    // give 37 / 4 = 9, and -5 give -9.
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

} // namespace

int DialogUnits::ToPixelsX(int units) const {
    return Scale(units, baseX, 4);
}

int DialogUnits::ToPixelsY(int units) const {
    return Scale(units, baseY, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    // Width is rounded apart from position, so edges can differ by a pixel from a scaled sum: at
    // baseX 6, x 1 and cx 1 end at 2 + 2 = 4, while 2 units are 3.
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(cx), ToPixelsY(cy));
}

DialogUnits DialogUnitsFor(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 leaves twice the average, and adding 1 before halving rounds it: 390 pixels
    // give 15, then 8.
    return DialogUnits{(letters / 26 + 1) / 2, metrics.height()};
}

QFont DialogFont(const QString& face, int points) {
    QFont wanted(face, points);
    // QFont keeps the name it was asked for; QFontInfo tells the family really in use.
    if (QFontInfo(wanted).family().compare(face, Qt::CaseInsensitive) == 0) return wanted;
    QFont fallback = QApplication::font();
    fallback.setPointSize(points);
    return fallback;
}

} // namespace tembrix
