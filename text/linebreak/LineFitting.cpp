// Turning a chosen line into a composed line: justification, alignment, glyph runs,
// tabs and leaders, drop cap, list label, hyphens and decorations.

#include "text/linebreak/LineBreaker_p.h"

#include "core/SaturatingInt.h"
#include "text/shaping/BidiLevels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>

namespace qv::text {

namespace {

/// Faces a thread keeps at hand for the next paragraphs' runs to share: a story mostly changes
/// between a few faces.
constexpr size_t kRecentFaces = 4;
/// Slack below this is no slack.
constexpr double kSlackTolerance = 1e-4;
/// Overflow below this is no overflow.
constexpr double kOverfullTolerance = 0.001;
/// Spacing this close to a limit is within it.
constexpr double kRangeTolerance = 1e-6;
/// Leaders narrower than this are not drawn.
constexpr double kMinLeaderWidth = 0.01;
/// Most copies of its leader one tab draws: more than the widest page holds at any size.
constexpr int kMaxLeaderCopies = 1 << 20;
/// Font metric values at or below this mean "the face's own value".
constexpr double kAutomaticMetric = -999;

bool isTextKind(ItemKind kind)
{
    return kind == ItemKind::text || kind == ItemKind::generated;
}

bool isSpaceKind(ItemKind kind)
{
    return kind == ItemKind::space || kind == ItemKind::noBreakSpace;
}

bool isTabKind(ItemKind kind)
{
    return kind == ItemKind::tab || kind == ItemKind::rightIndentTab;
}

/// Items the bidirectional algorithm counts as white space at a line's end.
bool isWhiteSpaceKind(ItemKind kind)
{
    return isSpaceKind(kind) || kind == ItemKind::fixedSpace || kind == ItemKind::indentHere
        || kind == ItemKind::discretionaryHyphen;
}

/// Takes up to the capacity of one spacing stage from `left` into `value`.
void takeStage(double range, double amount, double& value, double& left, double sign)
{
    const double cap = range * amount;
    if (cap > kMinAdjustable && left > 0) {
        const double take = std::min(cap, left);
        value += sign * take * range / cap;
        left -= take;
    }
}

/// Where a letter of a line goes: its advance, and how far into it its glyphs start.
struct LetterPlace
{
    double advance = 0;
    double lead = 0;
};

/// The place of letter `item` of variant `v` at glyph scale `scale` and letter spacing
/// `letterSpacing`: the spacing after it, unless it ends its line (`lastOfLine`) and the line's end
/// is not letter-spaced, lies in the direction its word runs.
Q_ALWAYS_INLINE LetterPlace letterPlace(const ShapedItem& item, const Variant& v, double scale,
    double letterSpacing, bool lastOfLine, bool lastLetterSpaced)
{
    const double letter = lastOfLine && !lastLetterSpaced ? 0 : letterSpacing * v.spaceWidth;
    return { scale * item.width + letter, item.bidiLevel & 1 ? letter : 0 };
}

/// Whether two doubles are the same value down to the sign of zero.
bool sameBits(double a, double b)
{
    return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b);
}

} // namespace

// Inlined where they are called: every item of every line is placed here, and a call costs as
// much as the placing.
Q_ALWAYS_INLINE double LineBreaker::putItem(PlacedGlyphs& glyphs, int index, double x, double advance, double scale,
                                            double lead)
{
    const ShapedItem* const items = para.items.constData();
    const ShapedItem& item = items[index];
    const int glyphTotal = int(para.glyphs.size());
    const int end = std::min(glyphTotal, index + 1 < itemCount ? items[index + 1].firstGlyph : glyphTotal);
    const double glyphX = lead != 0 ? x + lead : x;
    for (int gi = std::max(0, item.firstGlyph); gi < end; ++gi) {
        const ShapedGlyph glyph = para.glyphs[gi];
        glyphs.ids.push_back(glyph.glyph);
        glyphs.points.push_back(QPointF(glyphX + scale * glyph.x, glyph.y));
    }
    placing.push_back({item.start, item.length, quint8(item.kind), bool(item.bidiLevel & 1), x, advance});
    return x + advance;
}

Q_ALWAYS_INLINE void LineBreaker::placeItem(int index, double advance, double scale, double lead)
{
    const ShapedItem& item = para.items[index];
    const int run = runFor(item.variant, scale, item.kind == ItemKind::generated ? GlyphRunFlag::generatedText : 0,
                           false);
    pen = putItem(runGlyphs[std::size_t(run)], index, pen, advance, scale, lead);
}

/// Gives each run of `line` its glyphs from `glyphs` (one entry per run), and the points of all
/// but those of its leading glyphs that sit one each at the x of the run's items, on the
/// baseline: those are read from the items' x instead of a copy.
void LineBreaker::keepPointsOffItems(ComposedLine& line, std::span<const PlacedItem> items) const
{
    for (qsizetype r = 0; r < line.runs.size(); ++r) {
        GlyphRun& run = line.runs[r];
        const PlacedGlyphs& glyphs = runGlyphs[std::size_t(r)];
        run.glyphs.append(std::span<const quint32>(glyphs.ids));
        const std::vector<QPointF>& placed = glyphs.points;
        const qsizetype count = qsizetype(placed.size());
        qsizetype aligned = 0;
        const qsizetype end = r + 1 < line.runs.size() ? qsizetype(line.runs.at(r + 1).firstItem) : qsizetype(items.size());
        for (qsizetype i = run.firstItem; aligned < count && i < end; ++i, ++aligned) {
            const QPointF point = placed[std::size_t(aligned)];
            if (!sameBits(point.x(), items[std::size_t(i)].x) || !sameBits(point.y(), 0.0))
                break;
        }
        if (aligned > 0)
            run.itemAligned = int(aligned);
        GlyphPoints rest;
        for (qsizetype g = aligned; g < count; ++g)
            rest.append(placed[std::size_t(g)]);
        run.positions = std::move(rest);
    }
}

void LineBreaker::setSpacingFlag(ComposedLine& out, double value, double low, double high, quint16 flag)
{
    if (value < low - kRangeTolerance || value > high + kRangeTolerance)
        out.flags |= flag;
}

void LineBreaker::fitLine(ComposedLine& out, int fromBreak, int toBreak, const LineSegment& g,
                          const LinePlacement& placement, const LineMetrics& metrics, double& ratio)
{
    const BreakPoint& b = breaks[toBreak];
    const LineStart start = startAfter(fromBreak);
    const int a = start.item;
    const int e = std::max(b.endItem, a);
    const int p = b.fragment >= 0 ? e : std::max(b.nextItem, e);
    const double available = availableWidth(g, b);
    startLine(out, fromBreak, b, g, placement, metrics, available);
    // The last line's indent lies at the end its lines run to: the left of a right-to-left paragraph.
    const double lead = format.rightToLeft ? g.right - g.left - available : 0;
    out.left += lead;
    out.right += lead;

    QList<TabAdvance> tabs;
    TabLayout tabLayout;
    const bool hasTabs = tabCount[a] != tabCount[e];
    if (hasTabs) {
        out.flags |= LineFlag::hasTabs;
        tabLayout = layoutTabs(a, e, g.left + start.width, b.endWidth, g, &tabs);
    }

    const LineMeasure m = measure(start, b, g);
    out.naturalWidth = m.natural;
    ratio = adjustmentRatio(m, available, b);
    out.ratio = ratio;

    const LineSpacing spacing = spaceLine(out, adjustableWidths(a, e, b, tabLayout), available - m.natural, b,
                                          tabLayout.stretchAfter);
    out.x = alignedX(g.left + lead, spacing.leftover, hasTabs);

    const bool tail = fromBreak >= 0 && breaks[fromBreak].fragment >= 0;
    const int dropCapItems = fromBreak < 0 && para.dropCapLines > 0 ? dropCapEnd - para.labelItemCount : 0;
    beginPlacing(out, a, p, (p - a) + (tail ? 1 : 0) + (b.fragment >= 0 ? 1 : 0) + std::max(0, dropCapItems));
    if (fromBreak < 0 && para.dropCapLines > 0)
        placeDropCap(g);
    // A right-to-left paragraph's line ends at its left: the white space after its end goes there
    // (a first line that holds a label or a drop cap keeps it after the end).
    const bool trailingFirst = format.rightToLeft && p > e
        && (fromBreak >= 0 || (para.labelItemCount == 0 && para.dropCapLines == 0));
    if (trailingFirst) {
        pen = out.x - trailingWidth(e, p);
        placeTrailing(e, p);
    }
    const int firstContent = int(placing.size());
    pen = out.x;
    if (tail) {
        const HyphenFragment& f = fragments[breaks[fromBreak].fragment];
        const ShapedItem& item = para.items[f.item];
        placeFragment(f.tail, f.tail.width, f.item, f.position, item.start + item.length - f.position);
    }
    const bool visual = orderVisually(a, e);
    // A right-to-left word ends at its left: the hyphen of a line broken in it goes there.
    const bool hyphenInside
        = visual && b.fragment < 0 && (para.items[e - 1].bidiLevel & 1) && hasHyphenGlyph(b);
    placeContent(a, e, b, g, spacing, tabLayout, tabs, visual, hyphenInside);
    placeLineEnd(b, hyphenInside);
    out.width = pen - out.x;
    const int placed = int(placing.size());
    if (!trailingFirst)
        placeTrailing(e, p);
    finishLine(out, fromBreak, b, spacing, firstContent, placed, hyphenInside);
}

double LineBreaker::trailingWidth(int e, int p) const
{
    double width = 0;
    for (int i = e; i < p; ++i)
        width += para.items[i].width * (isSpaceKind(para.items[i].kind) ? wordDesired : 1);
    return width;
}

void LineBreaker::placeTrailing(int e, int p)
{
    for (int i = e; i < p; ++i) {
        const ShapedItem& item = para.items[i];
        placeItem(i, item.width * (isSpaceKind(item.kind) ? wordDesired : 1), 1);
    }
}

void LineBreaker::startLine(ComposedLine& out, int fromBreak, const BreakPoint& b, const LineSegment& g,
                            const LinePlacement& placement, const LineMetrics& metrics,
                            double available) const
{
    out = ComposedLine();
    out.start = fromBreak >= 0 ? std::min(breaks[fromBreak].position, textLength) : 0;
    out.end = std::min(b.position, textLength);
    out.slot = g.slot;
    out.column = placement.column;
    out.baseline = placement.baseline;
    out.left = g.left;
    out.right = g.left + available;
    out.ascent = metrics.ascent;
    out.descent = metrics.descent;
    out.leading = metrics.leading;
    out.capHeight = metrics.capHeight;
    out.xHeight = metrics.xHeight;
    if (fromBreak < 0)
        out.flags |= LineFlag::firstLine;
    switch (b.kind) {
    case BreakKind::end:
        out.flags |= LineFlag::paragraphEnd;
        break;
    case BreakKind::forced:
        out.flags |= LineFlag::forcedBreak;
        out.breakChar = b.breakChar;
        break;
    case BreakKind::hyphen:
        out.flags |= LineFlag::hyphenated;
        break;
    case BreakKind::emergency:
        out.flags |= LineFlag::emergencyBreak;
        break;
    case BreakKind::normal:
        break;
    }
}

LineBreaker::AdjustableWidths LineBreaker::adjustableWidths(int a, int e, const BreakPoint& b,
                                                            const TabLayout& tabs) const
{
    AdjustableWidths out;
    if (!tabs.stretchAfter)
        return out;
    // Summed in locals, in the same order: stores to `out` would make each item read the lists' data again.
    const ShapedItem* const items = para.items.constData();
    const Variant* const variants = para.variants.constData();
    double spaces = 0, glyphs = 0, letters = 0;
    const bool lastLetterSpaced = b.endWidth != 0;
    for (int i = tabs.lastTab >= 0 ? tabs.lastTab + 1 : a; i < e; ++i) {
        const ShapedItem& item = items[i];
        const Variant& v = variants[item.variant];
        if (v.label)
            continue;
        if (isSpaceKind(item.kind)) {
            spaces += item.width;
        } else if (isTextKind(item.kind)) {
            glyphs += item.width;
            if (!v.dropCap && !(i == e - 1 && !lastLetterSpaced))
                letters += v.spaceWidth;
        }
    }
    out.spaces = spaces;
    out.glyphs = glyphs;
    out.letters = letters;
    return out;
}

LineBreaker::LineSpacing LineBreaker::spaceLine(ComposedLine& out, const AdjustableWidths& widths,
                                                double slack, const BreakPoint& b, bool stretchAfter) const
{
    LineSpacing s{wordDesired, letterDesired, glyphDesired, slack};
    if (justified && !isLastLine(b) && stretchAfter && slack > kSlackTolerance) {
        out.flags |= LineFlag::justified;
        double h = slack;
        takeStage(wordMax - wordDesired, widths.spaces, s.word, h, 1);
        takeStage(letterMax - letterDesired, widths.letters, s.letter, h, 1);
        takeStage(glyphMax - glyphDesired, widths.glyphs, s.glyph, h, 1);
        if (h > kSlackTolerance) {
            // Nothing may stretch further: the spaces (or else the letters) go beyond their limits.
            if (widths.spaces > kMinAdjustable) {
                s.word += h / widths.spaces;
                out.flags |= LineFlag::wordSpacingOutOfRange;
                h = 0;
            } else if (widths.letters > kMinAdjustable) {
                s.letter += h / widths.letters;
                out.flags |= LineFlag::letterSpacingOutOfRange;
                h = 0;
            }
        }
        s.leftover = h;
    } else if (slack < -kSlackTolerance) {
        double h = -slack;
        if (justified && stretchAfter) {
            out.flags |= LineFlag::justified;
            takeStage(wordDesired - wordMin, widths.spaces, s.word, h, -1);
            takeStage(letterDesired - letterMin, widths.letters, s.letter, h, -1);
            takeStage(glyphDesired - glyphMin, widths.glyphs, s.glyph, h, -1);
        }
        if (h > kOverfullTolerance)
            out.flags |= LineFlag::overfull;
        s.leftover = -h;
    }
    out.wordSpacing = s.word * 100;
    out.letterSpacing = s.letter * 100;
    out.glyphScaling = s.glyph * 100;
    return s;
}

double LineBreaker::alignedX(double left, double leftover, bool hasTabs) const
{
    using qv::core::Alignment;
    const auto align = static_cast<Alignment>(alignment);
    double x = left;
    if (!hasTabs || format.alignLinesWithTabs) {
        if (align == Alignment::center || align == Alignment::justifyCenter)
            x += leftover / 2;
        else if (align == Alignment::right || align == Alignment::justifyRight)
            x += leftover;
    }
    return x;
}

void LineBreaker::beginPlacing(ComposedLine& out, int a, int p, int placedCount)
{
    fitting = &out;
    runKeys.clear();
    openRun = -1;
    placing.clear();
    placing.reserve(std::size_t(placedCount));
    if (p > a) {
        const ShapedItem& last = para.items[p - 1];
        reserveGlyphs = last.firstGlyph + para.glyphCount(p - 1) - para.items[a].firstGlyph + 1;
    }
}

void LineBreaker::placeDropCap(const LineSegment& g)
{
    pen = g.left - para.dropCapWidth;
    const int first = para.labelItemCount;
    const bool visual = orderVisually(first, dropCapEnd);
    for (int k = first; k < dropCapEnd; ++k) {
        const int i = visual ? visualOrder[std::size_t(k - first)] : k;
        placeItem(i, para.items[i].width, 1);
    }
}

bool LineBreaker::isBidiControlItem(const ShapedItem& item) const
{
    return item.kind == ItemKind::text && item.length == 1 && item.start >= 0 && item.start < para.text.size()
        && isExplicitBidiControl(para.text.at(item.start).unicode());
}

bool LineBreaker::orderVisually(int a, int e)
{
    if (!para.rightToLeft || e <= a)
        return false;
    const ShapedItem* items = para.items.constData();
    if (std::none_of(items + a, items + e, [](const ShapedItem& item) { return item.bidiLevel > 0; }))
        return false;
    visualOrder.resize(std::size_t(e - a));
    visualLevels.resize(std::size_t(e - a));
    for (int i = a; i < e; ++i) {
        visualOrder[std::size_t(i - a)] = i;
        visualLevels[std::size_t(i - a)] = items[i].bidiLevel;
    }
    // The line's trailing white space and its tabs, with the white space (and the explicit
    // direction controls) before them, stand at the paragraph's level: they lie at the end the
    // paragraph runs to, never inside a phrase.
    const quint8 paragraphLevel = format.rightToLeft ? kRightToLeftParagraphLevel : 0;
    bool reset = true; // at the line's end
    for (int i = e - 1; i >= a; --i) {
        const ItemKind kind = items[i].kind;
        if (isTabKind(kind) || kind == ItemKind::lineBreak || kind == ItemKind::flowBreak)
            reset = true;
        else if (!isWhiteSpaceKind(kind) && !isBidiControlItem(items[i]))
            reset = false;
        if (reset)
            visualLevels[std::size_t(i - a)] = paragraphLevel;
    }
    reorderByLevels(visualLevels, visualOrder);
    return true;
}

int LineBreaker::placePlainItems(int a, int e, const BreakPoint& b, const LineSpacing& spacing)
{
    const ShapedItem* const items = para.items.constData();
    const Variant* const variants = para.variants.constData();
    // The spacing of letters and words as placeContent takes it for items of adjusted spacing.
    const double scale = spacing.glyph;
    const double letterSpacing = spacing.letter;
    const double word = spacing.word;
    const bool lastLetterSpaced = b.endWidth != 0;
    // Kept in locals, as placeItem keeps them in members: the stores of the lists filled below
    // would make every item read those again.
    double x = pen;
    PlacedGlyphs* glyphs = nullptr; // those of the run of `runVariant` and `runScale`, once asked for
    int runVariant = -1;
    double runScale = 0;
    int k = a;
    for (; k < e; ++k) {
        const ShapedItem& item = items[k];
        const Variant& v = variants[item.variant];
        if (v.label || v.dropCap)
            break;
        double advance = 0, glyphScale = 1, lead = 0;
        if (item.kind == ItemKind::text) {
            const LetterPlace place = letterPlace(item, v, scale, letterSpacing, k == e - 1, lastLetterSpaced);
            glyphScale = scale;
            advance = place.advance;
            lead = place.lead;
        } else if (item.kind == ItemKind::space || item.kind == ItemKind::noBreakSpace) {
            advance = item.width * word;
        } else {
            break;
        }
        if (!glyphs || item.variant != runVariant || !(glyphScale == runScale)) {
            glyphs = &runGlyphs[std::size_t(runFor(item.variant, glyphScale, 0, false))];
            runVariant = item.variant;
            runScale = glyphScale;
        }
        x = putItem(*glyphs, k, x, advance, glyphScale, lead);
    }
    pen = x;
    return k;
}

void LineBreaker::placeContent(int a, int e, const BreakPoint& b, const LineSegment& g,
                               const LineSpacing& spacing, const TabLayout& tabLayout,
                               const QList<TabAdvance>& tabs, bool visual, bool hyphenInside)
{
    // Most lines are letters and spaces in text order, without tabs: those go through a lean loop
    // of their own as far as they are, the rest of the line (if any) through the one below.
    const bool plain = !visual && !hyphenInside && tabLayout.stretchAfter && tabLayout.lastTab < 0;
    for (int k = plain ? placePlainItems(a, e, b, spacing) : a; k < e; ++k) {
        const int i = visual ? visualOrder[std::size_t(k - a)] : k;
        const ShapedItem& item = para.items[i];
        const Variant& v = para.variants[item.variant];
        const bool adjusted = tabLayout.stretchAfter && i > tabLayout.lastTab && !v.label;
        if (hyphenInside && i == e - 1)
            placeHyphen(b);
        switch (item.kind) {
        case ItemKind::text:
        case ItemKind::generated:
            if (v.label || v.dropCap) {
                placeItem(i, item.width, 1);
            } else {
                const double scale = adjusted ? spacing.glyph : glyphDesired;
                const double letterSpacing = adjusted ? spacing.letter : letterDesired;
                const LetterPlace place
                    = letterPlace(item, v, scale, letterSpacing, i == e - 1, b.endWidth != 0);
                placeItem(i, place.advance, scale, place.lead);
            }
            break;
        case ItemKind::space:
        case ItemKind::noBreakSpace:
            placeItem(i, item.width * (adjusted && !v.label ? spacing.word : wordDesired), 1);
            break;
        case ItemKind::tab:
        case ItemKind::rightIndentTab: {
            const TabAdvance& tab = tabs[i - a];
            const double tabStart = pen;
            placeItem(i, tab.width, 1);
            placeLeader(i, tabStart, tab);
            break;
        }
        case ItemKind::indentHere:
            if (indentHereSlot < 0) {
                indentHereSlot = g.slot;
                indentHereOffset = pen - g.slotLeft;
                indentHereFound = true;
            }
            placeItem(i, 0, 1);
            break;
        default:
            placeItem(i, item.width, 1);
            break;
        }
    }
}

void LineBreaker::placeLineEnd(const BreakPoint& b, bool hyphenPlaced)
{
    if (b.fragment >= 0) {
        const HyphenFragment& f = fragments[b.fragment];
        const double before = pen;
        placeFragment(f.head, f.headWidth, f.item, para.items[f.item].start, f.position - para.items[f.item].start);
        pen = before + f.head.width;
    }
    if (!hyphenPlaced && hasHyphenGlyph(b))
        placeHyphen(b);
}

bool LineBreaker::hasHyphenGlyph(const BreakPoint& b) const
{
    return b.kind == BreakKind::hyphen && b.hyphenVariant >= 0 && variantMetrics[b.hyphenVariant].hyphenGlyph;
}

void LineBreaker::placeHyphen(const BreakPoint& b)
{
    const int run = runFor(b.hyphenVariant, 1, 0, false);
    hyphenFrom = pen;
    pen += b.hyphenKerning;
    PlacedGlyphs& glyphs = runGlyphs[std::size_t(run)];
    glyphs.ids.push_back(variantMetrics[b.hyphenVariant].hyphenGlyph);
    glyphs.points.push_back(QPointF(pen, 0));
    pen += variantMetrics[b.hyphenVariant].hyphenWidth;
    hyphenTo = pen;
}

void LineBreaker::finishLine(ComposedLine& out, int fromBreak, const BreakPoint& b,
                             const LineSpacing& spacing, int firstContent, int placed, bool hyphenInside)
{
    using qv::core::Alignment;
    setSpacingFlag(out, spacing.word, wordMin, wordMax, LineFlag::wordSpacingOutOfRange);
    setSpacingFlag(out, spacing.letter, letterMin, letterMax, LineFlag::letterSpacingOutOfRange);
    setSpacingFlag(out, spacing.glyph, glyphMin, glyphMax, LineFlag::glyphScalingOutOfRange);

    if (fromBreak < 0 && para.labelItemCount > 0 && para.dropCapLines == 0
        && (format.listMarkerAlignment == Alignment::center || format.listMarkerAlignment == Alignment::right))
        shiftListLabel(out);

    if (decorated)
        addDecorations(out, firstContent, placed);
    if (hyphenInside) {
        // Decorations that reach the last letter of a right-to-left word go on under the hyphen
        // to its left.
        for (TextDecoration& d : out.decorations) {
            if (std::abs(d.x0 - hyphenTo) <= 1e-6)
                d.x0 = hyphenFrom;
        }
    } else if (b.kind == BreakKind::hyphen && placed > 0 && !out.decorations.isEmpty()) {
        // Decorations that reach the last letter go on under the hyphen.
        const PlacedItem& lastItem = placing[placed - 1];
        for (TextDecoration& d : out.decorations) {
            if (std::abs(d.x1 - (lastItem.x + lastItem.width)) <= 1e-6)
                d.x1 = out.x + out.width;
        }
    }
    keepPointsOffItems(out, placing);
    out.items = PlacedItems(placing);
    fitting = nullptr;
}

void LineBreaker::shiftListLabel(ComposedLine& out)
{
    std::vector<PlacedItem>& items = placing;
    const int limit = std::min(int(items.size()), para.labelItemCount);
    int j = -1;
    for (int i = 0; i < limit; ++i) {
        const quint8 k = items[i].kind;
        if (k == quint8(ItemKind::tab) || k == quint8(ItemKind::rightIndentTab)) {
            j = i;
            break;
        }
    }
    if (j < 1 || items[j].width <= 0)
        return;
    const double w = items[j].width;
    const double d = format.listMarkerAlignment == qv::core::Alignment::center ? w / 2 : w;
    const double oldX = items[j].x;
    for (int i = 0; i <= j; ++i)
        items[i].x += d;
    items[j].width -= d;
    for (qsizetype r = 0; r < out.runs.size(); ++r) {
        if (!(out.runs.at(r).flags & GlyphRunFlag::listLabel))
            continue;
        for (QPointF& position : runGlyphs[std::size_t(r)].points) {
            if (position.x() < oldX - 1e-9)
                position.rx() += d;
        }
    }
}

int LineBreaker::addRun(int variant, double scale, int flags)
{
    const Variant& v = para.variants[variant];
    GlyphRun run;
    run.face = faceOf(variant);
    run.format = v.format;
    run.horizontalScale = scale * v.horizontalScale;
    run.flags = flags;
    run.firstItem = int(placing.size());
    if (v.label)
        run.flags |= GlyphRunFlag::listLabel;
    if (v.dropCap)
        run.flags |= GlyphRunFlag::dropCap;
    const int reserve = reserveGlyphs;
    if (reserveGlyphs > 0) {
        // The first run of a line usually takes all of its glyphs.
        run.glyphs.reserve(reserveGlyphs);
        reserveGlyphs = 0;
    }
    fitting->runs.append(std::move(run));
    runKeys.append({variant, scale});
    const std::size_t index = std::size_t(fitting->runs.size()) - 1;
    if (runGlyphs.size() <= index)
        runGlyphs.resize(index + 1);
    PlacedGlyphs& glyphs = runGlyphs[index];
    glyphs.ids.clear();
    glyphs.points.clear();
    glyphs.ids.reserve(std::size_t(reserve));
    glyphs.points.reserve(std::size_t(reserve));
    // A label's or drop cap's run has flags of its own: no later glyphs go on in it.
    openRun = int(index);
    openRunVariant = variant;
    openRunScale = scale;
    openRunFlags = std::as_const(fitting->runs).back().flags;
    return openRun;
}

const RunFacePtr& LineBreaker::faceOf(int variant)
{
    if (variantFaces.size() <= variant)
        variantFaces.resize(variant + 1);
    RunFacePtr& face = variantFaces[variant];
    if (face)
        return face;
    const Variant& v = para.variants[variant];
    RunFace made { v.family, v.style, v.size, v.verticalScale, v.skew, v.baselineOffset, v.ascent, v.descent };
    if (v.dropCap)
        made.baselineOffset -= (para.dropCapLines - 1) * v.leading;
    // Shared with an equal face this thread made lately: paragraphs in a row mostly share their faces.
    thread_local std::array<RunFacePtr, kRecentFaces> recent;
    thread_local size_t next = 0;
    for (const RunFacePtr& known : recent) {
        if (known && *known == made) {
            face = known;
            return face;
        }
    }
    face = std::make_shared<const RunFace>(std::move(made));
    recent[next] = face;
    next = (next + 1) % kRecentFaces;
    return face;
}

void LineBreaker::placeFragment(const ShapedPiece& piece, double width, int index, int start, int length)
{
    const ShapedItem& item = para.items[index];
    const int run = runFor(item.variant, 1, 0, false);
    PlacedGlyphs& glyphs = runGlyphs[std::size_t(run)];
    for (const ShapedGlyph& glyph : piece.glyphs) {
        glyphs.ids.push_back(glyph.glyph);
        glyphs.points.push_back(QPointF(pen + glyph.x, glyph.y));
    }
    const bool rightToLeft = item.bidiLevel & 1;
    placing.push_back({start, quint16(length), quint8(ItemKind::text), rightToLeft, pen, width});
    pen += piece.width;
}

void LineBreaker::placeLeader(int tabItem, double tabStart, const TabAdvance& tab)
{
    if (tab.width <= 0 || tab.leader.isEmpty())
        return;
    const int variant = para.items[tabItem].variant;
    const QString key = QString::number(variant) + u':' + tab.leader;
    auto it = leaderCache.constFind(key);
    if (it == leaderCache.constEnd())
        it = leaderCache.insert(key, shapeWithVariant(para, variant, tab.leader));
    const ShapedPiece& leader = *it;
    const double u = leader.width;
    if (u <= kMinLeaderWidth || leader.glyphs.isEmpty())
        return;
    // A tab across a frame of any width draws at most kMaxLeaderCopies, those nearest the stop.
    const int copies = std::min(qv::core::saturatingFloor((tab.width + 1e-4) / u), kMaxLeaderCopies);
    if (copies <= 0)
        return;
    // Leaders end flush at the stop; any remainder stays at the tab's start.
    const int run = runFor(variant, 1, GlyphRunFlag::tabLeader, true);
    PlacedGlyphs& glyphs = runGlyphs[std::size_t(run)];
    const double first = tabStart + tab.width - copies * u;
    for (int j = 0; j < copies; ++j) {
        for (const ShapedGlyph& glyph : leader.glyphs) {
            glyphs.ids.push_back(glyph.glyph);
            glyphs.points.push_back(QPointF(first + j * u + glyph.x, glyph.y));
        }
    }
}

void LineBreaker::addDecorations(ComposedLine& out, int first, int placedCount) const
{
    for (const bool strike : {false, true}) {
        int previousRun = -1;
        bool previousDecorated = false;
        for (int i = first; i < placedCount; ++i) {
            const PlacedItem& item = placing[i];
            const int itemRun = out.runOf(i);
            const GlyphRun& run = out.runs[itemRun];
            const qv::core::CharFormat& f = para.formats[run.format];
            const bool wanted = (strike ? f.strikethrough : f.underline)
                && !(run.flags & (GlyphRunFlag::listLabel | GlyphRunFlag::dropCap)) && item.width > 0;
            if (!wanted) {
                previousDecorated = false;
                continue;
            }
            if (previousDecorated && previousRun == itemRun && !out.decorations.isEmpty()
                && out.decorations.last().strikethrough == strike
                && std::abs(out.decorations.last().x1 - item.x) <= 1e-6) {
                out.decorations.last().x1 = item.x + item.width;
            } else {
                const int variant = runKeys[itemRun].variant;
                const VariantMetrics& vm = variantMetrics[variant];
                TextDecoration d;
                d.strikethrough = strike;
                d.format = run.format;
                d.x0 = item.x;
                d.x1 = item.x + item.width;
                const double weight = strike ? f.strikethroughWeight : f.underlineWeight;
                d.thickness = weight < kAutomaticMetric ? vm.underlineThickness : std::max(0.0, weight);
                if (strike) {
                    const double o = f.strikethroughOffset < kAutomaticMetric ? vm.strikeoutPosition
                                                                              : f.strikethroughOffset;
                    d.offset = -o;
                } else {
                    d.offset = f.underlineOffset < kAutomaticMetric ? vm.underlinePosition : f.underlineOffset;
                }
                d.offset -= run.face->baselineOffset;
                d.color = strike ? f.strikethroughColor : f.underlineColor;
                out.decorations.append(d);
            }
            previousRun = itemRun;
            previousDecorated = true;
        }
    }
}

LineMetrics LineBreaker::lineMetrics(int fromBreak, int toBreak) const
{
    const BreakPoint& b = breaks[toBreak];
    const int a = startAfter(fromBreak).item;
    const int c = std::min(itemCount, b.fragment >= 0 ? b.endItem + 1 : std::max(a, b.nextItem));
    LineMetrics result;
    int lastVariant = -1;
    auto addVariant = [&](int variant) {
        if (variant != lastVariant) {
            result.merge(metricsOfVariant(variant));
            lastVariant = variant;
        }
    };
    if (fromBreak >= 0 && breaks[fromBreak].fragment >= 0)
        addVariant(para.items[fragments[breaks[fromBreak].fragment].item].variant);
    for (int i = a; i < c; ++i) {
        const ShapedItem& item = para.items[i];
        addVariant(item.variant);
        const AnchorMetrics* objectMetrics = item.kind == ItemKind::object ? para.objectOf(i) : nullptr;
        if (objectMetrics) {
            const Variant& v = para.variants[item.variant];
            const AnchorMetrics& object = *objectMetrics;
            const qv::core::CharFormat& f = para.formats[v.format];
            LineMetrics om = metricsOfVariant(item.variant);
            const double above = v.baselineOffset + object.ascent;
            if (f.leading < 0)
                om.leading = std::max(om.leading, above);
            om.ascent = above;
            om.descent = object.descent - v.baselineOffset;
            result.merge(om);
        }
    }
    if (!result.valid) {
        const int variant = itemCount > 0 ? para.items[std::clamp(a - 1, 0, itemCount - 1)].variant : para.emptyVariant;
        result = metricsOfVariant(variant);
        result.valid = true;
    }
    return result;
}

} // namespace qv::text
