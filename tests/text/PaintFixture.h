#pragma once

// Hand-built frame layouts for painting: runs of real glyphs of a test font, lines,
// blocks and one frame instance in a snapshot, and pixel probes on ARGB32 images.

#include "core/CharFormat.h"
#include "text/fonts/FaceMetrics.h"
#include "text/fonts/FontTypes.h"
#include "text/results/ComposedParagraph.h"
#include "text/results/FrameLayout.h"
#include "text/results/LayoutData.h"
#include "text/results/LayoutSnapshot.h"

#include <QImage>
#include <QList>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <memory>

namespace qv::test {

/// The face the fixtures draw with (a test font package's).
inline text::FaceKey paintFace()
{
    return { QStringLiteral("DejaVu Sans"), QStringLiteral("Book") };
}

/// The frame instance every fixture frame is laid out as.
inline constexpr text::FrameKey kPaintFrame { 11, 5 };

/// A run of `text` set from `x` at `size` points in the fixture face, glyphs placed by
/// their advances, with the paragraph format at `format`.
inline text::GlyphRun textRun(const QString& text, double x, double size, int format = 0)
{
    const text::FaceKey face = paintFace();
    const QRawFont font = text::rawFont(face);
    text::GlyphRun run;
    run.editFace().family = face.family;
    run.editFace().style = face.style;
    run.format = format;
    run.editFace().size = size;
    run.editFace().ascent = size * 0.8;
    run.editFace().descent = size * 0.2;
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    double pen = x;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        run.glyphs.append(glyphs.at(i));
        run.positions.append(QPointF(pen, 0));
        pen += advances.value(i).x() * size / text::kFontPixelSize;
    }
    return run;
}

/// A line on `baseline` covering paragraph offsets [start, end), holding `runs`.
inline text::ComposedLine textLine(double baseline, QList<text::GlyphRun> runs, int start = 0, int end = 1)
{
    text::ComposedLine line;
    line.start = start;
    line.end = end;
    line.baseline = baseline;
    line.runs = text::GlyphRuns(runs.cbegin(), runs.cend());
    return line;
}

/// A frame layout being built, with the paragraphs its blocks point into.
class PaintScene
{
public:
    PaintScene()
    {
        frame.key = kPaintFrame;
        frame.page = kPaintFrame.page;
        frame.story = kStory;
    }

    /// The story the frame shows.
    static constexpr core::Id kStory = 21;

    text::FrameLayout frame; ///< the frame instance; edit its lists freely

    /// Adds a block of `kind` for `story` with its transform and clip; answers its index.
    int addBlock(quint8 kind = text::TextBlockKind::frameText, core::Id story = kStory,
        const QTransform& transform = {}, const QRectF& clip = {})
    {
        text::TextBlock block;
        block.kind = kind;
        block.story = story;
        block.transform = transform;
        block.clip = clip;
        frame.blocks.append(block);
        return int(frame.blocks.size() - 1);
    }

    /// Adds a paragraph of `lines` with `formats` at story position `start` to a block.
    void addParagraph(
        int block, QList<text::ComposedLine> lines, QList<core::CharFormat> formats, int start = 0)
    {
        auto paragraph = std::make_shared<text::ComposedParagraph>();
        paragraph->lines = std::move(lines);
        paragraph->formats = std::move(formats);
        for (int i = 0; i < paragraph->lines.size(); ++i)
            frame.blocks[block].appendLine(paragraph, i, 0, start);
    }

    /// A snapshot holding the frame as built so far.
    text::LayoutSnapshot snapshot() const
    {
        auto data = std::make_shared<text::LayoutData>();
        data->frames.insert(frame.key, std::make_shared<const text::FrameLayout>(frame));
        data->frames.setSequence(frame.key, 1);
        return text::LayoutSnapshot(data);
    }
};

/// A frame of `lineCount` lines of prose `width` points wide at 12 points on 16-point
/// leading, a bold-looking second run and an underlined stretch on every third line.
inline PaintScene fullTextFrame(int lineCount, double width)
{
    static const QString words
        = QStringLiteral("the quick brown fox jumps over a lazy dog while sixty zebras quietly graze beside "
                         "the old river bank and jovial wizards box their quills in the pale moonlight ");
    PaintScene scene;
    const int block = scene.addBlock();
    core::CharFormat plain;
    plain.fontFamily = paintFace().family;
    core::CharFormat emphasis = plain;
    emphasis.fillColor.c = { 1, 0, 0, 0 };
    const double charWidth = 6.6; // a generous average advance at 12 points
    const int chars = int(width / charWidth);
    QList<text::ComposedLine> lines;
    for (int i = 0; i < lineCount; ++i) {
        const int offset = (i * 17) % int(words.size() / 2);
        const QString text = QString(words + words).mid(offset, chars);
        const int split = int(text.size() * 2 / 3);
        text::GlyphRun first = textRun(text.left(split), 0, 12, 0);
        const double firstEnd = first.positions.isEmpty() ? 0 : first.positions.last().x() + 6;
        text::ComposedLine line = textLine(
            16 * (i + 1), { first, textRun(text.mid(split), firstEnd, 12, 1) }, i * chars, (i + 1) * chars);
        if (i % 3 == 0)
            line.decorations.append({ false, 0, 0, firstEnd, 1.5, 0.75, {} });
        lines.append(line);
    }
    scene.addParagraph(block, lines, { plain, emphasis });
    return scene;
}

/// A transparent ARGB32 image to paint into.
inline QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

/// True where a pixel is more than half covered.
inline bool inked(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 127;
}

/// The bounds of the pixels more than half covered; null when there are none.
inline QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inked(image, x, y))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace qv::test
