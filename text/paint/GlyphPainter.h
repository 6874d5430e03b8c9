#pragma once

// Painting of composed text. Geometry and order are decided here; every colour decision
// goes to the caller's style callback, so the screen, separations, thumbnails and PDF
// export share one painter, each with its own colour resolver.

#include "core/CharFormat.h"
#include "core/ColorValue.h"
#include "core/Id.h"
#include "model/PropertyValues.h"

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QtGlobal>

#include <functional>

class QPainter;

namespace qv::text {

struct ComposedLine;
struct FrameKey;
struct GlyphRun;
class LayoutSnapshot;

/// What a paint style is for; decides which painter state the element is drawn with.
enum class TextPaintKind : quint8 {
    GlyphFill, ///< glyphs of a run or a path glyph, drawn with the pen
    GlyphStroke, ///< outline stroke of a run's glyphs, the pen's colour
    Underline, ///< an underline, filled with the brush
    Strikethrough, ///< a strike-through, filled with the brush
    ParagraphRule, ///< a filled box of a paragraph rule, the brush
    FootnoteRule, ///< a footnote separator rule, the brush's colour
    CellFill, ///< a table cell fill, the brush
    CellBorder, ///< a table border line, the pen's colour
};

/// The element the style callback is asked about; built afresh for every element.
struct TextPaintStyle
{
    TextPaintKind kind = TextPaintKind::GlyphFill; ///< the element
    qv::core::ColorValue color; ///< the document colour of the element
    bool overprint = false; ///< overprint flag of the colour
    double width = 0; ///< rectangle height, or line or stroke width
    const qv::core::CharFormat* format = nullptr; ///< format of glyphs or decoration; null otherwise
    qv::core::Id story = qv::core::kNoId; ///< story whose text the element belongs to
};

/// The caller's choices for painting a frame.
struct TextPaintOptions
{
    /// Sets pen or brush for an element and answers whether it is painted; empty: black,
    /// and nothing for an element without a colour.
    std::function<bool(QPainter&, const TextPaintStyle&)> style;
    /// Paints one inline object with its object-to-page transform; empty: objects are skipped.
    std::function<void(QPainter&, quint64 objectId, const QTransform&)> paintObject;
    bool paintTables = true; ///< paint fills and border lines of table slices
    bool paintFootnoteRules = true; ///< paint the rules of footnote areas
    bool paintParagraphRules = true; ///< paint the boxes of paragraph rules
    bool paintDecorations = true; ///< paint underlines and strike-throughs
    /// When set, a line is painted only if it answers true for (story, start, end) in story offsets.
    std::function<bool(quint64 story, int start, int end)> lineFilter;
    /// When valid, what of the painter's device shows (a tile on screen), in the coordinates the
    /// painter's world transform maps to: lines of text whose ink lies wholly outside it are not drawn.
    QRectF shownArea;
    /// When set, told before a run is drawn the characters of each of its glyphs that stands alone
    /// for a cluster of several (a ligature): the run's font, the glyphs and their characters.
    std::function<void(const QRawFont& font, const QList<quint32>& glyphs, const QStringList& texts)>
        clusterTexts;
    /// The characters of a story from `start` on, `length` of them; read for clusterTexts only.
    std::function<QString(quint64 story, int start, int length)> storyText;
};

/// Lets the caller's callback decide about an element; without one, black for any colour
/// that has a colour space and nothing for one that has none.
bool applyPaintStyle(QPainter& painter, const TextPaintOptions& options, const TextPaintStyle& style);

/// Draws a footnote rule (solid, flat ends) or a table border (square ends, dashed or
/// dotted by `type`); nothing when the thickness is not positive.
void drawStyledLine(QPainter& painter, const TextPaintOptions& options, TextPaintKind kind,
    const QLineF& line, double thickness, const qv::core::ColorValue& color, qv::model::StrokeType type);

/// Draws the glyphs of one run of a composed line with the painter's pen; `offset` moves the run.
void paintRun(QPainter& painter, const ComposedLine& line, const GlyphRun& run, QPointF offset);

/// The outlines of a run's glyphs in block coordinates; empty without glyphs or a usable font.
QPainterPath runOutline(const ComposedLine& line, const GlyphRun& run, QPointF offset);

/// Maps the raw font's glyph space of a run into block coordinates: scaled to the run's size,
/// slanted by its skew, raised by its baseline offset and placed at its first glyph.
QTransform runTransform(const ComposedLine& line, const GlyphRun& run, QPointF offset);

/// The glyph positions of `run`, one of `line`'s runs, in the raw font's glyph space, relative
/// to its first glyph.
QList<QPointF> runGlyphPositions(const ComposedLine& line, const GlyphRun& run);

/// Paints the composed text of a frame instance of `snapshot` onto `painter`, whose world
/// transform maps spread coordinates to the device and is the same on return; nothing for a
/// frame without a layout.
void paintFrame(const LayoutSnapshot& snapshot, QPainter& painter, const FrameKey& frame,
    const TextPaintOptions& options);

} // namespace qv::text
