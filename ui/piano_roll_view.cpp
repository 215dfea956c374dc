#include "piano_roll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QPainter>

#include "sound/piano_roll_picture.h"

namespace tembrix {
namespace {

constexpr int Margin = 3;
constexpr int LabelGap = 4;
constexpr int LabelRows = 3; // bar numbers, time signatures, tempos
constexpr int SwatchGap = 2; // between a track's colour and its number

QColor ToQColor(Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The picture's shades, so that the window and the PNG look alike.
const QColor Background = ToQColor(kRollBackground);
const QColor BlackKeyRow = ToQColor(kBlackKeyRow);
const QColor OctaveLine = ToQColor(kOctaveLine);
const QColor BarLine = ToQColor(kBarLine);
const QColor SignatureLine = ToQColor(kSignatureLine);
const QColor Text = ToQColor(kRollText);
const QColor TempoMark = ToQColor(kTempoMark);
const QColor TempoText = ToQColor(kTempoText);
const QColor MessageText{110, 110, 110};

// Labels along one row, each left out where it would run into the one before.
class LabelRow {
public:
    LabelRow(QPainter& painter, const QRectF& row) : painter_(painter), row_(row) {}
    // Nothing from `x` on: it is taken.
    void EndAt(double x) { row_.setRight(std::min(row_.right(), x)); }
    void Put(double x, const QString& text, const QColor& colour) {
        const double width = painter_.fontMetrics().horizontalAdvance(text);
        if (x < freeFrom_ || x + width > row_.right()) return;
        painter_.setPen(colour);
        painter_.drawText(QRectF(x, row_.top(), width + 1, row_.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        freeFrom_ = x + width + LabelGap;
    }

private:
    QPainter& painter_;
    QRectF row_;
    // Far enough left that the first label is not held back.
    double freeFrom_ = -1e9;
};

} // namespace

PianoRollView::PianoRollView(QWidget* parent) : QFrame(parent) {
    // Qt does not clear the widget before painting, so paintEvent must fill the whole contents
    // rectangle itself or old pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PianoRollView::ShowRoll(PianoRoll roll) {
    roll_ = std::move(roll);
    message_.clear();
    // A tick of the previous song means nothing in the new one.
    position_.reset();
    QStringList damage;
    for (const RollDamage& place : roll_.damage) damage << QString::fromStdString(place.what);
    // One line for each damaged place; with no damage the joined text is empty, which removes the
    // previous song's tooltip.
    setToolTip(damage.join('\n'));
    update();
}

void PianoRollView::ShowMessage(const QString& text) {
    // An empty roll is what makes paintEvent choose the message.
    roll_ = PianoRoll{};
    message_ = text;
    position_.reset();
    setToolTip({});
    update();
}

void PianoRollView::ShowPosition(std::optional<std::int64_t> tick) {
    // Repeated reports of the same tick cost no repaint.
    if (tick == position_) return;
    position_ = tick;
    update();
}

QColor PianoRollView::NoteColour(int track) {
    return ToQColor(TrackColour(track));
}

QColor PianoRollView::DamageColour() {
    return ToQColor(kDamageColour);
}

QColor PianoRollView::BackgroundColour() {
    return Background;
}

QColor PianoRollView::TempoTextColour() {
    return TempoText;
}

QFont PianoRollView::LabelFont() const {
    return font();
}

int PianoRollView::LabelRowHeight() const {
    return QFontMetrics(LabelFont()).height();
}

RollGeometry PianoRollView::Geometry() const {
    const QRect inside = contentsRect().adjusted(Margin, Margin, -Margin, -Margin);
    // Keeps the top free for the ruler: with label rows 12 pixels high, the notes start 3 * 12 + 3
    // = 39 pixels below the inner edge.
    return RollGeometry(roll_, QRectF(inside.adjusted(0, LabelRows * LabelRowHeight() + Margin, 0, 0)));
}

std::vector<std::pair<int, QRectF>> PianoRollView::KeySwatches() const {
    std::vector<int> tracks;
    for (const RollNote& note : roll_.notes)
        if (std::find(tracks.begin(), tracks.end(), note.track) == tracks.end()) tracks.push_back(note.track);
    std::sort(tracks.begin(), tracks.end());
    // Right-aligned in the bar numbers' row, the last track at the right edge.
    const QFontMetrics metrics(LabelFont());
    const int side = std::max(4, metrics.ascent() * 2 / 3);
    const QRect inside = contentsRect().adjusted(Margin, Margin, -Margin, -Margin);
    const double top = inside.top() + (LabelRowHeight() - side) / 2.0;
    std::vector<std::pair<int, QRectF>> swatches;
    double right = inside.right() + 1;
    for (auto track = tracks.rbegin(); track != tracks.rend(); ++track) {
        const double left = right - metrics.horizontalAdvance(QString::number(*track)) - SwatchGap - side;
        swatches.emplace_back(*track, QRectF(left, top, side, side));
        right = left - LabelGap * 2;
    }
    std::reverse(swatches.begin(), swatches.end());
    return swatches;
}

void PianoRollView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), Background);
        if (roll_.lengthTicks == 0 && roll_.notes.empty()) {
            painter.setPen(MessageText);
            painter.drawText(contentsRect().adjusted(Margin, Margin, -Margin, -Margin),
                             Qt::AlignCenter | Qt::TextWordWrap, message_);
        } else {
            const RollGeometry geometry = Geometry();
            const QRectF& area = geometry.Area();
            for (int key = geometry.LowestKey(); key <= geometry.HighestKey(); ++key) {
                const QRectF row(area.left(), geometry.KeyTop(key), area.width(), geometry.KeyHeight());
                if (IsBlackKey(key)) painter.fillRect(row, BlackKeyRow);
                if (key % 12 == 0) painter.fillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1), OctaveLine);
            }
            DrawRuler(painter, geometry);
            DrawKey(painter);
            // A gap between neighbouring keys where there is room for one.
            const double gap = geometry.KeyHeight() >= 4 ? 1 : 0;
            for (const RollNote& note : roll_.notes)
                painter.fillRect(geometry.NoteRect(note).adjusted(0, 0, 0, -gap), NoteColour(note.track));
            for (const RollDamage& place : roll_.damage)
                painter.fillRect(QRectF(geometry.X(place.tick) - 1, contentsRect().top(), 2, contentsRect().height()),
                                 DamageColour());
            if (position_)
                painter.fillRect(QRectF(geometry.X(*position_) - 1, contentsRect().top(), 2, contentsRect().height()),
                                 PositionColour);
        }
    }
    QFrame::paintEvent(event); // the frame, over the picture's edge
}

void PianoRollView::DrawRuler(QPainter& painter, const RollGeometry& geometry) const {
    const QRectF& area = geometry.Area();
    const int rowHeight = LabelRowHeight();
    const double top = contentsRect().top() + Margin;
    const QRectF barRow(area.left(), top, area.width(), rowHeight);
    const QRectF signatureRow = barRow.translated(0, rowHeight);
    const QRectF tempoRow = signatureRow.translated(0, rowHeight);
    painter.setFont(LabelFont());

    LabelRow numbers(painter, barRow);
    if (const auto key = KeySwatches(); !key.empty()) numbers.EndAt(key.front().second.left() - LabelGap * 2);
    for (const RollBar& bar : roll_.bars) {
        const double x = geometry.X(bar.tick);
        painter.fillRect(QRectF(x, barRow.top(), 1, area.bottom() - barRow.top()), BarLine);
        numbers.Put(x + 2, QString::number(bar.number), Text);
    }
    LabelRow signatures(painter, signatureRow);
    for (const RollTimeSignature& signature : roll_.timeSignatures) {
        const double x = geometry.X(signature.tick);
        painter.fillRect(QRectF(x, signatureRow.top(), 2, area.bottom() - signatureRow.top()), SignatureLine);
        signatures.Put(x + 4, QString::fromStdString(SignatureText(signature)), Text);
    }
    LabelRow tempos(painter, tempoRow);
    for (const RollTempo& tempo : roll_.tempos) {
        const double x = geometry.X(tempo.tick);
        painter.fillRect(QRectF(x, tempoRow.top(), 2, area.top() - tempoRow.top()), TempoMark);
        tempos.Put(x + 4, QString::number(std::lround(tempo.Bpm())), TempoText);
    }
}

void PianoRollView::DrawKey(QPainter& painter) const {
    painter.setFont(LabelFont());
    const QFontMetrics metrics(LabelFont());
    for (const auto& [track, swatch] : KeySwatches()) {
        painter.fillRect(swatch, NoteColour(track));
        const QString number = QString::number(track);
        const QRectF label(swatch.right() + SwatchGap, swatch.center().y() - metrics.height() / 2.0,
                           metrics.horizontalAdvance(number) + 1, metrics.height());
        painter.setPen(Text);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, number);
    }
}

} // namespace tembrix
