#pragma once

// The text the export writes itself, left pending in a page's content while the page is painted:
// each run of glyphs an item in the face table of its painting, each run of items painted one after
// the other a text object at its place in the content. Glyphs get their codes in the font subsets
// once every page before theirs is painted (GlyphNumbering), and the objects are written when the
// page is finished, a line of text as one text-showing operator.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::io::pdf {

/// One glyph of a pending text item: its place in sixty-fourths of a unit of the item's glyph space
/// (y down, as Qt's writer keeps positions), its glyph id in the face, and its code in the face's
/// font subset once numbered.
struct PendingGlyph
{
    qint32 x = 0;
    qint32 y = 0;
    quint16 glyph = 0;
    quint16 code = 0;
};

/// One text item: glyphs of one face at one size in one fill colour under one transform.
struct PendingTextItem
{
    /// The glyph space to the page's device space as a PDF matrix (a b c d e f), y turned up.
    std::array<double, 6> matrix { 1, 0, 0, -1, 0, 0 };
    double size = 0; ///< the font size the glyphs are shown at: units of the glyph space to the em
    int face = 0; ///< in the face table of the painting
    int color = -1; ///< the colour-table index of the fill
    quint32 firstGlyph = 0; ///< in the content's glyphs
    quint32 glyphCount = 0;
};

/// Text items painted one after the other, with nothing of the PDF writer's between them, at one
/// place of the content: written there as one text object.
struct PendingTextObject
{
    qsizetype at = 0; ///< where in the content's bytes it goes
    quint32 firstItem = 0; ///< in the content's items
    quint32 itemCount = 0;
};

/// One face text items are drawn in, as the painting that drew them met it.
struct TextFace
{
    /// What tells the face apart from any other: its file, its place in the file, its instance.
    QByteArray key;
    /// The widths the face's fonts give each glyph, in thousandths of the size, by glyph id: the
    /// advance of the glyph as text is laid out with it. Filled for every glyph drawn.
    std::vector<double> widths;
    /// The characters each glyph drawn for a cluster of several stands for, by glyph id, where the
    /// font's own character map reaches no glyph for them (ligatures, alternates).
    std::map<quint16, QString> clusterTexts;
    /// What loading the face again takes; read by the one source that knows the PDF writer.
    std::shared_ptr<const void> source;
    int number = -1; ///< the face's number in the export's fonts, once its pages are numbered
};

/// The faces of one painting, shared by the pages painted with them.
using TextFaces = std::vector<TextFace>;

/// A page's content as taken from Qt's writer: its bytes, and the text objects pending in them,
/// written into them on any thread once numbered (see GlyphNumbering).
struct TakenContent
{
    /// Content of `content`'s bytes, nothing pending.
    TakenContent(QByteArray content = {})
        : bytes(std::move(content))
    { }

    QByteArray bytes;
    std::vector<PendingTextObject> objects; ///< in the order of their places
    std::vector<PendingTextItem> items;
    std::vector<PendingGlyph> glyphs;
    /// The faces of the painting, which the items name; null when there are no items.
    std::shared_ptr<const TextFaces> faces;
};

/// The resource name of an export font: "QvF" and its number.
QByteArray exportFontName(int number);

/// Writes the fill colour of a text item into `out` (with the graphics state its overprint needs);
/// `color` is the item's colour-table index.
using TextColorWriter = std::function<void(int color, QByteArray& out)>;

/// Appends one pending text object to `out`: the text object in a graphics state of its own, whose
/// items set their colour (through `setColor`, when it changes), font and size (when they change)
/// and text matrix, and show each line of glyphs as one TJ operator of literal strings of two-byte
/// codes, moving the pen with adjustments only where a glyph does not stand where the width of the one
/// before leaves it. The content's glyphs must be numbered.
void appendTextObject(const TakenContent& content, const PendingTextObject& object,
    const TextColorWriter& setColor, QByteArray& out);

/// The content's bytes with its text objects written in, each colour written by `setColor`.
QByteArray writtenContent(const TakenContent& content, const TextColorWriter& setColor);

/// The width, in thousandths of the size, that an advance of `advance` units of a glyph space whose
/// em is `size` units gives, as the font's widths carry it: the exact value of an advance in
/// sixty-fourths of a unit, which a decimal holds in full.
double textWidth(double advance, double size);
/// The decimal text of a width made by textWidth (or any number): every digit of a value in
/// 2^-20ths, up to 12 decimals for any other, no exponent.
QByteArray exactDecimal(double value);

} // namespace qv::io::pdf
