#include "text/shaping/RunBuilder_p.h"
#include "text/shaping/ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv::text {

using qv::core::CharFormat;
using qv::core::KerningMode;

namespace {

constexpr char16_t kNonBreakingHyphen = u'\u2011';

/// Tracking or manual kerning (1/1000 em) in points at a size.
double perMille(double value, double size)
{
    return value / 1000 * size;
}

} // namespace

void Builder::mapShapedText(QStringView span, bool uppercase)
{
    m_shaped.resize(0); // keeps its buffer for the next span, where clear() would free it
    m_sourceOf.clear();
    const int length = int(span.size());
    // Grown once: an uppercased character may take more units, which grow them further.
    m_shaped.reserve(length);
    m_sourceOf.reserve(std::size_t(length));
    if (!uppercase) {
        // Unit for unit, the non-breaking hyphens shaped as hyphens: copied whole, as a unit at a
        // time would cost a call each.
        m_shaped.append(span);
        m_shaped.replace(QChar(kNonBreakingHyphen), QChar(u'-'));
        m_sourceOf.resize(std::size_t(length));
        std::iota(m_sourceOf.begin(), m_sourceOf.end(), 0);
        return;
    }
    for (int k = 0; k < length;) {
        const bool pair = span[k].isHighSurrogate() && k + 1 < length && span[k + 1].isLowSurrogate();
        const QStringView source = span.sliced(k, pair ? 2 : 1);
        if (!pair && source[0] == kNonBreakingHyphen) {
            m_shaped.append(u'-');
            m_sourceOf.push_back(k);
        } else {
            const QString piece = source.toString().toUpper();
            const bool unitByUnit = pair && piece.size() == 2;
            for (int u = 0; u < piece.size(); ++u)
                m_sourceOf.push_back(unitByUnit ? k + u : k);
            m_shaped.append(piece);
        }
        k += pair ? 2 : 1;
    }
}

int Builder::endOfSegment(int segmentStart) const
{
    const int total = int(m_shaped.size());
    int end = segmentStart + 1;
    if (m_shaped[segmentStart] == kSpace)
        return end;
    while (end < total && m_shaped[end] != kSpace) {
        if (end - segmentStart >= kMaxSegmentLength && !m_shaped[end].isLowSurrogate()
            && m_sourceOf[std::size_t(end)] != m_sourceOf[std::size_t(end - 1)])
            break;
        ++end;
    }
    return end;
}

void Builder::findItemRights(double segmentWidth)
{
    // Qt lays a right-to-left run out in text order with x falling: each item still ends
    // where the item drawn to its right begins.
    const std::size_t count = m_itemX.size();
    m_itemRight.resize(count);
    m_visualOrder.resize(count);
    std::iota(m_visualOrder.begin(), m_visualOrder.end(), 0);
    std::stable_sort(m_visualOrder.begin(), m_visualOrder.end(),
                     [this](int a, int b) { return m_itemX[std::size_t(a)] < m_itemX[std::size_t(b)]; });
    for (std::size_t q = 0; q < count; ++q)
        m_itemRight[std::size_t(m_visualOrder[q])]
            = q + 1 < count ? m_itemX[std::size_t(m_visualOrder[q + 1])] : segmentWidth;
}

void Builder::shapeSpan(QStringView span, int start, int format, const GlyphModifiers& m, const SpanFormatOf& formatOf)
{
    const CharFormat& f = m_result.formats.at(format);
    const FontChoice& choice = fontFor(format);
    const FaceKey requested = choice.face();
    const ShapingFlags flags{f.ligatures, choice.openTypeSmallCaps};
    const QFont font = shapingFont(requested, flags);

    mapShapedText(span, m.uppercase);
    const double size = glyphSize(f, m);
    const double sx = size / kFontPixelSize * std::max(1.0, f.horizontalScale) / 100;
    const double sy = size / kFontPixelSize * std::max(1.0, f.verticalScale) / 100;
    const double tracking = perMille(f.tracking, size);
    const double manual = f.kerning == KerningMode::manual ? perMille(f.manualKerning, size) : 0.0;

    ShapeCache& cache = ShapeCache::forThread();
    cache.trim();
    const int fontId = cache.fontId(requested, flags);

    const int spanLength = int(span.size());
    const int total = int(m_shaped.size());
    // The variant of the last item made: most items of a span share one, found again without
    // comparing it field by field (see variantFor).
    int lastFormat = -1;
    int lastFace = -1;
    int lastVariant = -1;
    const QStringView shaped(m_shaped);
    int segmentStart = 0;
    while (segmentStart < total) {
        const int segmentEnd = endOfSegment(segmentStart);
        const bool last = segmentEnd >= total;

        // Word-by-word shaping loses the kerning between a word and a space; put it back.
        double kern = 0;
        if (!last && (shaped[segmentStart] == kSpace) != (shaped[segmentEnd] == kSpace))
            kern = cache.kerning(fontId, font, requested, shaped[segmentEnd - 1], shaped[segmentEnd]);
        const ShapedWord& word
            = cache.shapeWord(fontId, font, requested, shaped.sliced(segmentStart, segmentEnd - segmentStart));
        const double segmentWidth = word.width + kern;
        const int sourceStart = m_sourceOf[std::size_t(segmentStart)];
        const int sourceEnd = last ? spanLength : m_sourceOf[std::size_t(segmentEnd)];

        // Items: a new one at each glyph of a later source character and another cluster.
        // Until the widths are set, an item's `start` holds its source index in the span.
        const qsizetype firstItem = m_result.items.size();
        m_itemX.clear();
        m_itemX.reserve(word.glyphs.size());
        bool leftToRight = true; // the items come in the order they are drawn (not a right-to-left run)
        int itemSource = 0;
        int itemFirstGlyph = 0; // of the item being filled
        int previousCluster = 0;
        for (const CachedGlyph& glyph : word.glyphs) {
            const int position = std::clamp(segmentStart + glyph.cluster, segmentStart, segmentEnd - 1);
            const int source = m_sourceOf[std::size_t(position)];
            if (m_itemX.empty() || (source > itemSource && glyph.cluster != previousCluster)) {
                const int itemStart = m_itemX.empty() ? sourceStart : source;
                itemSource = source;
                const int itemFormat = formatOf ? formatOf(itemStart) : format;
                if (itemFormat != lastFormat || glyph.face != lastFace || !isLastVariantStable(lastVariant)) {
                    lastVariant = variantFor(itemFormat, m, cache.faces[std::size_t(glyph.face)]);
                    lastFormat = itemFormat;
                    lastFace = glyph.face;
                }
                ShapedItem& item = appendEmptyItem(lastVariant);
                item.start = itemStart;
                itemFirstGlyph = item.firstGlyph;
                leftToRight = leftToRight && (m_itemX.empty() || glyph.x >= m_itemX.back());
                m_itemX.push_back(glyph.x);
            }
            previousCluster = glyph.cluster;
            if (m_result.glyphs.size() - itemFirstGlyph >= ShapedItem::kMaxItemGlyphs)
                continue;
            m_result.glyphs.append({glyph.glyph, (glyph.x - m_itemX.back()) * sx, glyph.y * sy});
        }
        if (m_itemX.empty()) {
            appendEmptyItem(variantFor(format, m, requested)).start = sourceStart;
            m_itemX.push_back(0);
        }

        const qsizetype itemCount = m_result.items.size();
        if (!leftToRight)
            findItemRights(segmentWidth);
        // Detached once: indexing the list for writing would check it for every item.
        ShapedItem* const items = m_result.items.data();
        for (qsizetype i = firstItem; i < itemCount; ++i) {
            ShapedItem& item = items[i];
            const bool lastItem = i + 1 == itemCount;
            const int nextSource = lastItem ? sourceEnd : items[i + 1].start;
            const std::size_t local = std::size_t(i - firstItem);
            // An item is as wide as its own glyphs: it ends where the item to its right begins.
            const double nextX = !leftToRight ? m_itemRight[local]
                : lastItem                    ? segmentWidth
                                              : m_itemX[local + 1];
            const int sourceIndex = item.start;
            item.width = std::abs(nextX - m_itemX[local]) * sx + tracking;
            if (start >= 0) {
                item.start = start + sourceIndex;
                item.length = quint16(nextSource - sourceIndex);
                if (item.length == 1 && span[sourceIndex] == kSpace)
                    item.kind = ItemKind::space;
                else if (item.length == 1 && span[sourceIndex] == kNoBreakSpace)
                    item.kind = ItemKind::noBreakSpace;
            } else {
                item.start = 0;
                item.length = 0;
            }
        }
        if (manual != 0) {
            // Manual kerning widens the gap before each character, so it goes to the item in front.
            for (qsizetype i = std::max<qsizetype>(firstItem, 1); i < itemCount; ++i)
                items[i - 1].width += manual;
        }
        segmentStart = segmentEnd;
    }
}

ShapedPiece shapeWithVariant(const ShapedParagraph& paragraph, int variant, QStringView text)
{
    if (variant < 0 || variant >= paragraph.variants.size() || text.isEmpty())
        return {};
    const Variant& v = paragraph.variants.at(variant);
    const CharFormat& f = paragraph.formats.at(v.format);
    QString s = v.uppercase ? text.toString().toUpper() : text.toString();
    s.replace(QChar(kNonBreakingHyphen), QChar(u'-'));

    // The line breaker shapes the same word pieces (split ligatures) paragraph after paragraph.
    const FaceKey face{v.family, v.style};
    const ShapingFlags flags{v.ligatures, v.openTypeSmallCaps};
    ShapeCache& cache = ShapeCache::forThread();
    const ShapedWord& shaped = cache.shapeWord(cache.fontId(face, flags), shapingFont(face, flags), face, s);
    const auto own = std::find(cache.faces.cbegin(), cache.faces.cend(), face);
    const int ownFace = own == cache.faces.cend() ? -1 : int(own - cache.faces.cbegin());
    const std::span<const CachedGlyph> glyphs = shaped.glyphs;

    const double scale = v.size / kFontPixelSize;
    ShapedPiece piece;
    int clusters = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const CachedGlyph& glyph = glyphs[i];
        if (i == 0 || glyph.cluster != glyphs[i - 1].cluster)
            ++clusters;
        // Glyphs Qt took from another face cannot be drawn in the variant's face.
        if (glyph.face == ownFace)
            piece.glyphs.append({glyph.glyph, glyph.x * scale * v.horizontalScale, glyph.y * scale * v.verticalScale});
    }
    piece.width = std::max(1, clusters) * perMille(f.tracking, v.size) + scale * v.horizontalScale * shaped.width;
    return piece;
}

double pairKerning(const ShapedParagraph& paragraph, int variant, QChar left, QChar right)
{
    if (variant < 0 || variant >= paragraph.variants.size())
        return 0;
    const Variant& v = paragraph.variants.at(variant);
    const FaceKey face{v.family, v.style};
    const ShapingFlags flags{v.ligatures, v.openTypeSmallCaps};
    ShapeCache& cache = ShapeCache::forThread();
    const int fontId = cache.fontId(face, flags);
    if (v.uppercase)
        left = left.toUpper();
    const double kern = cache.kerning(fontId, shapingFont(face, flags), face, left, right);
    return kern * v.size / kFontPixelSize * v.horizontalScale;
}

} // namespace qv::text
