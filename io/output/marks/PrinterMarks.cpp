/*
 * Paints crop and bleed lines, targets, colour bars and an information line around a page's trim
 * box. `paintPrinterMarks` derives one distance `off` from the bleed and the offset, and a second
 * one, `t`, for the row of targets, bars and text; the helpers place everything from these two.
 * The colour function is asked for each colour, so this code holds ink values but no output
 * colours. `marksExtent` starts from the same distance, so a change to the lengths or distances
 * here has to be checked against it.
 */
#include "io/output/marks/PrinterMarks.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::io {

namespace {

constexpr double kCropLength = 18;
constexpr double kBleedLength = 9;
constexpr double kRowDistance = 9; // from the outermost mark line to the centre of targets and bars
constexpr double kMinWeight = 0.05;
constexpr double kTargetRadius = 4.5;
constexpr double kTargetArm = 8;
constexpr double kSquare = 10;
constexpr double kPageMargin = 12; // the bars and the information line keep this far inside the trim
constexpr double kGapWithTargets = 14; // bars keep clear of the centre target
constexpr double kGapWithoutTargets = 2;
constexpr int kMaxLeftSquares = 12;
constexpr int kMaxRightSquares = 10;
constexpr int kFontPixels = 64; // drawn scaled down, so glyph outlines stay exact
constexpr double kFontScale = 0.09375; // 64 units give 6-point text
constexpr double kInfoGapWithTargets = 26;
constexpr double kInfoGapWithoutTargets = 12;
constexpr double kInfoDrop = 2;
const char* const kInfoFont = "Arial";
const char* const kInfoSeparator = "   ";

core::ColorValue cmyk(double c, double m, double y, double k)
{
    core::ColorValue v;
    v.space = core::ColorSpace::cmyk;
    v.c = { c, m, y, k };
    return v;
}

/// The left row of colour bars: the process inks, their overprints, then the inks at half strength.
const std::array<core::ColorValue, kMaxLeftSquares>& leftBarColours()
{
    static const std::array<core::ColorValue, kMaxLeftSquares> colours = { cmyk(1, 0, 0, 0), cmyk(0, 1, 0, 0),
        cmyk(0, 0, 1, 0), cmyk(0, 0, 0, 1), cmyk(1, 1, 0, 0), cmyk(1, 0, 1, 0), cmyk(0, 1, 1, 0), cmyk(1, 1, 1, 0),
        cmyk(0.5, 0, 0, 0), cmyk(0, 0.5, 0, 0), cmyk(0, 0, 0.5, 0), cmyk(0, 0, 0, 0.5) };
    return colours;
}

/// Draws the eight corner lines of a box outside the trim box, `off` away from it.
void paintCornerLines(QPainter* painter, const QRectF& trim, const QRectF& box, double off, double length)
{
    // Each line sits level with an edge of `box` but starts `off` outside `trim`. With a trim box
    // from 0 to 100, a bleed box from -5 to 105 and `off` 6, the top left bleed line runs at y =
    // -5 from x = -6 to x = -15.
    const std::array<QLineF, 8> lines = {
        QLineF(trim.left() - off, box.top(), trim.left() - off - length, box.top()),
        QLineF(trim.right() + off, box.top(), trim.right() + off + length, box.top()),
        QLineF(trim.left() - off, box.bottom(), trim.left() - off - length, box.bottom()),
        QLineF(trim.right() + off, box.bottom(), trim.right() + off + length, box.bottom()),
        QLineF(box.left(), trim.top() - off, box.left(), trim.top() - off - length),
        QLineF(box.left(), trim.bottom() + off, box.left(), trim.bottom() + off + length),
        QLineF(box.right(), trim.top() - off, box.right(), trim.top() - off - length),
        QLineF(box.right(), trim.bottom() + off, box.right(), trim.bottom() + off + length),
    };
    painter->drawLines(lines.data(), int(lines.size()));
}

// `t` is the distance from each trim edge to the centre of its target, one at the middle of each
// side.
void paintTargets(QPainter* painter, const QRectF& trim, double t)
{
    const QPointF centre = trim.center();
    for (const QPointF& at : { QPointF(centre.x(), trim.top() - t), QPointF(centre.x(), trim.bottom() + t),
             QPointF(trim.left() - t, centre.y()), QPointF(trim.right() + t, centre.y()) }) {
        painter->drawEllipse(at, kTargetRadius, kTargetRadius);
        const std::array<QLineF, 2> arms = { QLineF(at.x() - kTargetArm, at.y(), at.x() + kTargetArm, at.y()),
            QLineF(at.x(), at.y() - kTargetArm, at.x(), at.y() + kTargetArm) };
        painter->drawLines(arms.data(), int(arms.size()));
    }
}

void paintSquare(QPainter* painter, double x, double top, const QColor& colour)
{
    // An invalid colour leaves a gap in the row instead of moving the later squares.
    if (!colour.isValid())
        return;
    painter->setBrush(colour);
    painter->drawRect(QRectF(x, top, kSquare, kSquare));
}

void paintColorBars(QPainter* painter, const QRectF& trim, double t, bool withTargets, const MarkColorFunction& color)
{
    const double centre = trim.center().x();
    const double gap = withTargets ? kGapWithTargets : kGapWithoutTargets;
    const double top = trim.top() - t - kSquare / 2;
    painter->setPen(Qt::NoPen);
    // As many whole squares as fit between the page margin and the centre gap, at most twelve. A
    // trim width of 100 with targets leaves 50 - 14 - 12 = 24 points, so two squares, cyan and
    // magenta; a negative result on a very narrow page draws none.
    const int left = std::min(kMaxLeftSquares, int(std::floor((centre - gap - (trim.left() + kPageMargin)) / kSquare)));
    for (int i = 0; i < left; ++i)
        paintSquare(painter, centre - gap - (left - i) * kSquare, top, color(leftBarColours()[size_t(i)]));
    const int right = std::min(kMaxRightSquares, int(std::floor((trim.right() - kPageMargin - (centre + gap)) / kSquare)));
    // The black steps depend on how many squares fit, so the last one is full black: ten squares
    // go from 10% to 100%, two give 50% and 100%. The division is reached only when `right` is at
    // least 1.
    for (int i = 0; i < right; ++i)
        paintSquare(painter, centre + gap + i * kSquare, top, color(cmyk(0, 0, 0, double(i + 1) / right)));
    painter->setBrush(Qt::NoBrush);
}

void paintPageInformation(QPainter* painter, const QRectF& trim, double t, bool withTargets, const QString& text)
{
    QFont font(QString::fromLatin1(kInfoFont));
    font.setPixelSize(kFontPixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The limit is in the scaled font units, hence the division. With targets and a trim width of
    // 595, (297.5 - 26) / 0.09375 gives 2896 units; since the text starts 12 points inside the
    // trim, it ends 14 points before the centre and clears the lower target. The minimum keeps the
    // width positive on narrow pages.
    const double width = std::max(double(kFontPixels),
        (trim.width() * 0.5 - (withTargets ? kInfoGapWithTargets : kInfoGapWithoutTargets)) / kFontScale);
    painter->save();
    // Moving before scaling keeps this position in points; after the scale it would shrink with
    // the text.
    painter->translate(trim.left() + kPageMargin, trim.bottom() + t + kInfoDrop);
    painter->scale(kFontScale, kFontScale);
    painter->setFont(font);
    painter->drawText(QPointF(0, 0), QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    painter->restore();
}

QString informationLine(const PrinterMarkTexts& texts)
{
    QStringList parts;
    if (!texts.documentName.isEmpty())
        parts << texts.documentName;
    if (!texts.pageLabel.isEmpty())
        parts << QStringLiteral("Page %1").arg(texts.pageLabel);
    for (const QString& part : { texts.dateTime, texts.plate }) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QString::fromLatin1(kInfoSeparator));
}

} // namespace

double PrinterMarks::marksExtent(double largestBleed) const
{
    if (!anyEnabled())
        return 0;
    // An offset of 6 with a bleed of 9 and a weight of 0.25 gives 9 + 18 + 0.25 + 1 = 28.25,
    // rounded up to 29. Targets reach 17 points past the same starting distance, so the crop
    // length covers them too.
    return std::ceil(std::max({ largestBleed, 0.0, offset }) + kCropLength + std::max(weight, 0.0) + 1);
}

void paintPrinterMarks(QPainter* painter, const PrinterMarks& marks, const QRectF& trim, const QRectF& bleed,
    const PrinterMarkTexts& texts, const MarkColorFunction& color)
{
    if (!painter || !marks.anyEnabled() || !color)
        return;
    core::ColorValue registrationValue;
    registrationValue.space = core::ColorSpace::registration;
    registrationValue.c = { 1, 1, 1, 1 };
    const QColor registration = color(registrationValue);
    if (!registration.isValid())
        return;
    // The widest bleed of the four sides sets the distance for all of them; the zero covers a
    // bleed box that lies inside the trim box.
    const double bleedExtent = std::max({ trim.left() - bleed.left(), trim.top() - bleed.top(),
        bleed.right() - trim.right(), bleed.bottom() - trim.bottom(), 0.0 });
    const double off = std::max({ bleedExtent, marks.offset, 0.0 });
    const QString information = marks.pageInformation ? informationLine(texts) : QString();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen pen(QBrush(registration), std::max(kMinWeight, marks.weight), Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (marks.crop)
        paintCornerLines(painter, trim, trim, off, kCropLength);
    // Without bleed these lines would fall on top of the crop lines.
    if (marks.bleed && bleedExtent > 0)
        paintCornerLines(painter, trim, bleed, off, kBleedLength);
    const double t = off + kRowDistance;
    if (marks.registration)
        paintTargets(painter, trim, t);
    if (marks.colorBars) {
        paintColorBars(painter, trim, t, marks.registration, color);
        // The bars switch the pen off, and the information text is drawn with the pen.
        painter->setPen(pen);
    }
    if (!information.isEmpty())
        paintPageInformation(painter, trim, t, marks.registration, information);
    painter->restore();
}

} // namespace qv::io
