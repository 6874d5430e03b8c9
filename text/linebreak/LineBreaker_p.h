#pragma once

// The paragraph line breaker's working state. Private to text/linebreak and its tests.

#include "core/SpecialCharacters.h"
#include "text/linebreak/LineBreaker.h"
#include "text/shaping/ShapedParagraph.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace qv::text {

class Hyphenator;

/// Kind of a break opportunity; stored in 8 bits.
enum class BreakKind : quint8 { normal = 0, hyphen = 1, forced = 2, emergency = 3, end = 4 };

/// Widths closer than this fit.
inline constexpr double kFitTolerance = 1e-4;
/// Badness is capped here so that a hopeless line still compares with others.
inline constexpr double kMaxBadness = 1e6;
/// Added to every line's badness so that shorter paragraphs win among perfect ones.
inline constexpr double kLinePenalty = 10;
/// Two lines in a row of fitness classes more than one apart.
inline constexpr double kAdjacentFitnessDemerits = 10000;
/// Two hyphenated lines in a row.
inline constexpr double kDoubleHyphenDemerits = 10000;
/// A hyphenated last-but-one line.
inline constexpr double kFinalHyphenDemerits = 5000;
/// Cost of an overfull line: per point of overflow (and once more) while searching, once
/// in the paragraph's total.
inline constexpr double kOverfullDemerits = 1e14;
/// Ratio of a justified line that has slack but nothing to stretch.
inline constexpr double kNoStretchRatio = 10000;
/// Stretch or shrink at or below this counts as none (points): a line without spaces or letter spacing.
inline constexpr double kMinAdjustable = 1e-9;
/// Penalty of a hyphenated line end (hyphenation point, or a line boundary after a hard hyphen).
inline constexpr double kHyphenPenalty = 50;
/// Penalty of a break inside a word that has no other break.
inline constexpr double kEmergencyPenalty = 10000;

/// Line-break opportunities (positions after which a line may end, inside the text) of text
/// made only of ASCII letters, digits, spaces not leading it and the punctuation
/// - , . : ; ! ? ( ) [ ] " ' / * _ `,
/// the same as the boundary finder's, found without it; false for any other text.
bool plainTextBreaks(QStringView text, std::vector<int>& out);

/// One place where a line may end.
struct BreakPoint
{
    int position = 0;        ///< text position where the next line starts
    int nextItem = 0;        ///< first item of the next line
    int endItem = 0;         ///< end (exclusive) of the items that stay on the line ending here
    double endWidth = 0;     ///< width appended at the line end (a hyphen, or a split item's head)
    double startWidth = 0;   ///< width put at the start of the next line (a split item's tail)
    int fragment = -1;       ///< index in `fragments` of the split item, -1 none
    int hyphenVariant = -1;  ///< variant whose hyphen glyph ends the line, -1 none
    double hyphenKerning = 0; ///< kerning between the last letter and the hyphen
    double penalty = 0;      ///< 0, 50 or 10000
    BreakKind kind = BreakKind::normal;
    QChar breakChar;         ///< the character of a forced break
};

/// An item split at a hyphenation point inside it (a ligature or other cluster).
struct HyphenFragment
{
    int item = 0;       ///< the split item
    int position = 0;   ///< the split point
    ShapedPiece head;   ///< text before the split, with the hyphen when the face has one
    double headWidth = 0; ///< width of that text without the hyphen
    ShapedPiece tail;   ///< text from the split to the item's end
};

/// Font measurements of one variant, in points.
struct VariantMetrics
{
    quint32 hyphenGlyph = 0; ///< 0: the face has no hyphen
    double hyphenWidth = 0;
    double capHeight = 0;
    double xHeight = 0;
    double underlinePosition = 0;
    double strikeoutPosition = 0;
    double underlineThickness = 0;
};

/// Vertical metrics of a line or of one variant.
struct LineMetrics
{
    double leading = 0;
    double ascent = 0;
    double descent = 0;
    double capHeight = 0;
    double xHeight = 0;
    bool valid = false;

    /// Takes the larger of every field; an invalid side adds nothing.
    void merge(const LineMetrics& other);
};

/// Width of a line at the desired spacing, and how far it may stretch and shrink.
struct LineMeasure
{
    double natural = 0;
    double stretch = 0;
    double shrink = 0;
};

/// A horizontal piece of a line slot; `left`/`right` bound the text, `slotLeft`/`slotRight`
/// are the slot's own edges (tabs and paragraph rules measure from `slotLeft`).
struct LineSegment
{
    double left = 0;
    double right = 0;
    double slotLeft = 0;
    double slotRight = 0;
    int slot = 0;
};

/// The segments of one slot: most slots have one, so that they are kept without an allocation.
using SlotSegments = QVarLengthArray<LineSegment, 4>;

/// Where a line starts: its first item and the width in front of it (a split item's tail).
struct LineStart
{
    int item = 0;
    double width = 0;
};

/// The advance of one tab.
struct TabAdvance
{
    double width = 0;
    QString leader;
    bool stretchAfter = true; ///< text after the tab may take adjusted spacing (a left stop)
};

/// The tabs of a line laid out from a pen position.
struct TabLayout
{
    double pen = 0;          ///< pen after the last item
    int lastTab = -1;        ///< index of the last tab item, -1 none
    bool stretchAfter = true; ///< text after the last tab may stretch (true without tabs)
};

/// Kerning between a letter and a following hyphen, kept per thread across paragraphs: every
/// paragraph set in a face meets the same letter-hyphen pairs at its hyphenation points.
struct HyphenKerningCache
{
    /// What the kerning of a pair depends on.
    struct Face
    {
        QString family;
        QString style;
        bool ligatures = true;
        bool smallCaps = false;
        bool uppercase = false;
        double size = 0;
        double horizontalScale = 1;
    };
    /// Faces and pairs kept before the cache starts afresh; a few faces and letters are usual.
    static constexpr size_t kMaxFaces = 256;
    static constexpr qsizetype kMaxPairs = 16384;

    /// The calling thread's cache.
    static HyphenKerningCache& forThread();
    /// Key of the face a variant draws with; may start the cache afresh, renewing `generation`.
    int faceOf(const Variant& v);

    std::vector<Face> faces;
    QHash<quint64, double> kerning; ///< by face key << 16 | character
    int generation = 0;             ///< counts fresh starts; face keys of an earlier one are void
};

/// Breaks one shaped paragraph into lines; lives for one breakParagraph call.
class LineBreaker
{
public:
    LineBreaker(const ShapedParagraph& paragraph, const qv::core::ParaFormat& format, const LineProvider& lines,
                const BreakOptions& options);
    /// The breaker keeps references: temporaries would dangle.
    LineBreaker(ShapedParagraph&&, const qv::core::ParaFormat&, const LineProvider&, const BreakOptions&) = delete;
    LineBreaker(const ShapedParagraph&, qv::core::ParaFormat&&, const LineProvider&, const BreakOptions&) = delete;
    LineBreaker(const ShapedParagraph&, const qv::core::ParaFormat&, LineProvider&&, const BreakOptions&) = delete;
    LineBreaker(const ShapedParagraph&, const qv::core::ParaFormat&, const LineProvider&, BreakOptions&&) = delete;
    /// The width model's lists look into the breaker's own storage: a copy would look into the original's.
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    /// Breaks the whole paragraph and assembles the result.
    ComposedParagraph run();

    // Break opportunities and measuring.

    /// Rebuilds `breaks` and `fragments`; with `emergency` adds breaks inside over-wide words.
    void collectBreaks(bool emergency);
    /// The line from a start to a break, set in a segment.
    LineMeasure measure(LineStart start, const BreakPoint& end, const LineSegment& segment) const
    {
        const int a = start.item;
        const int e = end.endItem > a ? end.endItem : a;
        if (tabCount[a] != tabCount[e])
            return measureWithTabs(start, end, segment);
        LineMeasure m{naturalSum[e] - naturalSum[a] + start.width + end.endWidth, stretchSum[e] - stretchSum[a],
                      shrinkSum[e] - shrinkSum[a]};
        if (end.endWidth == 0 && a < e)
            dropLastLetterSpace(m, e);
        return m;
    }
    /// The advance of tab item `tabItem` at pen `x`, with `textAfter` points of text up to item `nextStop`.
    TabAdvance tabAdvance(int tabItem, double x, double textAfter, int nextStop, const LineSegment& segment) const;
    /// Walks the tabs of items [from, to) from pen `x`; `advances` receives each tab's advance
    /// by item index offset from `from` when given.
    TabLayout layoutTabs(int from, int to, double x, double endWidth, const LineSegment& segment,
                         QList<TabAdvance>* advances = nullptr) const;

    // Choosing the breaks.

    /// The break ending each line after `startBreak` up to the paragraph end; may rebuild
    /// `breaks` with emergency breaks and then rewrites `startBreak`.
    QList<int> searchBreaks(int& startBreak, int line, int hyphens);
    /// The total-fit search. Where it must set an overfull line and the hyphen ladder kept
    /// lines from fitting, it searches again letting hyphenated lines pass the ladder.
    QList<int> findBreaks(int start, int line, int hyphens);
    /// The best path of one total-fit search.
    struct TotalFitPath
    {
        QList<int> path;   ///< the break ending each line
        double demerits = std::numeric_limits<double>::infinity();
        bool found = false; ///< some path reached the paragraph's end
    };
    /// One total-fit search; `overLadder` tries hyphenated lines beyond the ladder's limit too,
    /// at a cost. `ladderBlocked` tells whether the ladder stopped a line that fitted.
    TotalFitPath searchTotalFit(int start, int line, int hyphens, bool overLadder, bool& ladderBlocked);
    /// Each line decided by itself.
    QList<int> findBreaksSingleLine(int start, int line, int hyphens);
    /// The single-line composer's break for one line.
    int nextBreak(int start, int line, int hyphens);
    /// How far the line must stretch (> 0) or shrink (< 0) to fill `available`.
    double adjustmentRatio(const LineMeasure& measure, double available, const BreakPoint& end) const;
    /// True for lines that are set without justification stretch.
    bool isLastLine(const BreakPoint& end) const;

    // Fitting a line.

    /// Fills `out` for the line from `fromBreak` (-1: paragraph start) to `toBreak`.
    void fitLine(ComposedLine& out, int fromBreak, int toBreak, const LineSegment& segment,
                 const LinePlacement& placement, const LineMetrics& metrics, double& ratio);
    /// Vertical metrics of the items of that line.
    LineMetrics lineMetrics(int fromBreak, int toBreak) const;

    // Line slots.

    /// Probes the next slot and appends its segments.
    void requestSlot();
    /// The segment of a line number.
    LineSegment segmentFor(int line);
    /// The request for a slot with the given line metrics.
    LineRequest requestFor(int slot, double previousBaseline, const LineMetrics& metrics, bool probe) const;
    /// The segments of a placement for slot `slot`.
    SlotSegments segmentsOf(const LinePlacement& placement, int slot);

    /// Line start after a break (-1: the paragraph start).
    LineStart startAfter(int breakIndex) const
    {
        if (breakIndex < 0)
            return {dropCapEnd, 0};
        const BreakPoint& b = breaks[breakIndex];
        return {b.nextItem, b.startWidth};
    }
    /// Available width of line `line` ending at `end`.
    double availableWidth(const LineSegment& segment, const BreakPoint& end) const;

    /// Demerits and fitness class of one line.
    struct Score
    {
        double demerits = 0;
        int fitness = 1;
    };
    /// Scores a line with ratio `ratio` ending at `end` after a line of `previousFitness`
    /// that ended with `previousHyphens` consecutive hyphenated lines.
    Score score(double ratio, const BreakPoint& end, int previousFitness, int previousHyphens) const;

    /// Line scoring with the settings it reads copied out of the breaker, so that the search
    /// keeps them in registers: stores into its lists would make it read members again.
    struct Scoring
    {
        bool justified = false;
        double zone = 36;

        /// The adjustment ratio from a line's slack (available less natural width), what it may
        /// stretch and shrink, whether it is set without justification stretch and whether it
        /// ends the paragraph.
        double ratio(double slack, double stretch, double shrink, bool lastLine, bool endBreak) const;
        /// `score` with the end's penalty squared and its kind given.
        Score score(double ratio, double penaltySquared, BreakKind kind, int previousFitness,
                    int previousHyphens) const;
    };
    /// This breaker's scoring settings.
    Scoring scoring() const { return {justified, zone}; }

    const ShapedParagraph& para;        ///< the paragraph being broken
    const qv::core::ParaFormat& format; ///< its paragraph format
    const LineProvider& provider;       ///< answers line slot requests
    const BreakOptions& options;        ///< the caller's options
    Hyphenator* hyphenator = nullptr;   ///< the options' hyphenator, or the shared one

    // Configuration, fixed after construction.
    int alignment = 0;          ///< resolved alignment (Alignment values 0-6)
    bool justified = false;     ///< alignment is one of the justified ones
    int itemCount = 0;          ///< items of the paragraph, label items included
    int textLength = 0;         ///< UTF-16 length of the paragraph text
    int dropCapEnd = 0;         ///< first item after the drop cap (0 without one)
    double zone = 36;           ///< hyphenation zone: how far a ragged line may fall short
    double wordDesired = 1, wordMin = 1, wordMax = 1;       ///< word spacing, 1 = 100 %
    double letterDesired = 0, letterMin = 0, letterMax = 0; ///< letter spacing, fractions of a space
    double glyphDesired = 1, glyphMin = 1, glyphMax = 1;    ///< glyph scaling, 1 = 100 %

    // Width model: per item, and prefix sums over items (index i = items 0 .. i-1).
    // The lists share two allocations: a paragraph of a table cell is set in a few microseconds,
    // an allocation each would be a good part of them.
    /// Storage of the six lists below: made without filling, as the constructor writes every
    /// sum and fills the letter spacing lists alone, which it writes only for some items.
    std::unique_ptr<double[]> widthLists;
    std::span<double> letterSpace, letterStretch, letterShrink; ///< letter spacing after each item
    std::span<double> naturalSum, stretchSum, shrinkSum;        ///< prefix sums of widths
    std::vector<int> positionLists;                             ///< storage of `tabCount` and `itemAt`
    std::span<int> tabCount;                                    ///< prefix count of tab items
    bool widthsNonNegative = true; ///< no item has a negative width, stretch or shrink: the sums never fall
    std::span<int> itemAt;                   ///< item covering each text position; itemCount for none
    std::vector<VariantMetrics> variantMetrics; ///< font measurements per variant
    std::vector<double> tabStopPositions;    ///< positions of the format's tab stops, ascending
    std::vector<int> tabStopOrder;           ///< index in the format's tabs of each; equal ones in list order
    LineMetrics defaultMetrics;              ///< metrics of the dominant variant, for probing slots

    // Break opportunities.
    QList<BreakPoint> breaks;          ///< sorted by position, one per position, ending with the end break
    QList<HyphenFragment> fragments;   ///< items split at hyphenation points
    double emergencyWidth = 1e30;      ///< the width emergency breaks were last made for
    std::vector<int> kerningFaces;     ///< per variant, its key in the thread's hyphen kerning cache, -1 none
    int kerningGeneration = -1;        ///< the cache generation `kerningFaces` belong to
    double narrowestWidth = 1e30;      ///< narrowest line segment seen so far
    double widestWidth = 0;            ///< widest line segment seen so far

    // Search state.
    int uniformSegment = INT_MAX; ///< segment all lines use from here on; INT_MAX while none
    bool overfull = false;        ///< the last search accepted an overfull line
    int emergencyRetries = 0;     ///< emergency rebuilds of `breaks` made for this paragraph
    bool looseRunShortcut = true; ///< pass over lines proven too loose to matter (tests compare without)
    qint64 looseNodesPassed = 0;  ///< nodes the shortcut passed over, summed over searches

    // Slots.
    QList<LineSegment> segments;      ///< segments of all slots requested so far
    QList<int> slotSegments;          ///< number of segments of each requested slot
    int nextSlot = 0;                 ///< next slot to probe
    double lastBaseline = 0;          ///< previous baseline for the next probe
    bool hasCachedPlacement = false;  ///< `cachedPlacement` answers later probes
    LinePlacement cachedPlacement;    ///< a reusable placement
    int indentHereSlot = -1;          ///< slot of the first indent-here character, -1 none
    double indentHereOffset = 0;      ///< its pen position from the segment's slotLeft
    bool indentHereFound = false;     ///< fitLine met it in the slot being set

    // Fitting.
    QHash<QString, ShapedPiece> leaderCache; ///< shaped tab leaders by "variant:leader"
    bool decorated = false; ///< some format of the paragraph is underlined or struck through
    bool anyNoBreak = false; ///< some format of the paragraph forbids breaks
    /// Some item is a tab, an indent-here character, generated text or a forced break, which
    /// collectBreaks marks in the text it finds the breaks of.
    bool markedItems = true;

private:
    // Line being fitted.
    struct RunKey
    {
        int variant = 0;
        double scale = 1;
    };
    ComposedLine* fitting = nullptr; ///< the line fitLine is filling
    /// Items of that line as they are placed, given to it packed when it is finished.
    std::vector<PlacedItem> placing;
    QList<RunKey> runKeys;           ///< variant and scale of each run of that line
    /// The glyphs of one run of that line as they are placed, gathered plainly and given to the
    /// run's compact lists once the line is finished: most points sit at the x of their items
    /// and are not kept in the run at all (see keepPointsOffItems).
    struct PlacedGlyphs
    {
        std::vector<quint32> ids;
        std::vector<QPointF> points;
    };
    /// Per run of that line, its glyphs; kept with their room for the next lines.
    std::vector<PlacedGlyphs> runGlyphs;
    int openRun = -1; ///< that line's last run, which glyphs of its key go on in; -1 none
    int openRunVariant = 0; ///< its variant, scale and flags
    double openRunScale = 1;
    int openRunFlags = 0;
    /// Per variant, the face its runs are drawn in: made at its first run, shared by the rest.
    QList<RunFacePtr> variantFaces;
    double pen = 0;                  ///< x where the next glyph goes
    std::vector<int> visualOrder;    ///< items of the line (or drop cap) in the order they are drawn
    std::vector<quint8> visualLevels; ///< scratch of orderVisually: their levels
    double hyphenFrom = 0;           ///< pen before the hyphen placed last (its kerning included)
    double hyphenTo = 0;             ///< pen after it
    int reserveGlyphs = 0; ///< room the line's first run takes for its glyphs

    /// Word, letter and glyph widths of the part of a line whose spacing is adjusted.
    struct AdjustableWidths
    {
        double spaces = 0;
        double glyphs = 0;
        double letters = 0; ///< letter spacing units: the space width of each glyph item
    };
    /// The spacing a line is set with (1 = 100 %) and the room its alignment distributes.
    struct LineSpacing
    {
        double word = 1;
        double letter = 0;
        double glyph = 1;
        double leftover = 0;
    };

    /// Resets `out` with the members the break, the segment and the slot give, and the
    /// flags of the break's kind.
    void startLine(ComposedLine& out, int fromBreak, const BreakPoint& b, const LineSegment& g,
                   const LinePlacement& placement, const LineMetrics& metrics, double available) const;
    /// What the spacing of items a .. e may adjust: the items after the last tab, when it is a left stop.
    AdjustableWidths adjustableWidths(int a, int e, const BreakPoint& b, const TabLayout& tabs) const;
    /// Spreads `slack` over word, letter and glyph spacing (stretching justified lines,
    /// shrinking where it must) and flags what goes beyond the limits or still overflows.
    LineSpacing spaceLine(ComposedLine& out, const AdjustableWidths& widths, double slack,
                          const BreakPoint& b, bool stretchAfter) const;
    /// Where the first item of a line starts for the paragraph's alignment.
    double alignedX(double left, double leftover, bool hasTabs) const;
    /// Starts placing items a .. p into `out`, with room for the `placedCount` items it will hold.
    void beginPlacing(ComposedLine& out, int a, int p, int placedCount);
    /// Hands the runs of `line` the glyphs placed in them (see runGlyphs), `items` its placed items.
    void keepPointsOffItems(ComposedLine& line, std::span<const PlacedItem> items) const;
    /// Places the drop cap in the indent the first lines leave for it.
    void placeDropCap(const LineSegment& g);
    /// Fills `visualOrder` with items a .. e in the order they are drawn; false, leaving it, when
    /// that is text order (no item runs right to left).
    bool orderVisually(int a, int e);
    /// Whether the item is one explicit direction control (an embedding, override or isolate).
    bool isBidiControlItem(const ShapedItem& item) const;
    /// Places items a .. e with their spacing, tab advances and leaders, in `visualOrder` when
    /// `visual`; with `hyphenInside` the hyphen of `b` goes left of the last item, which runs right to left.
    void placeContent(int a, int e, const BreakPoint& b, const LineSegment& g, const LineSpacing& spacing,
                      const TabLayout& tabLayout, const QList<TabAdvance>& tabs, bool visual,
                      bool hyphenInside);
    /// Places items from `a` on, up to `e`, while they are letters and spaces of plain variants, with
    /// the line's adjusted spacing, as placeContent would in text order on a line without tabs;
    /// the first item it did not place.
    int placePlainItems(int a, int e, const BreakPoint& b, const LineSpacing& spacing);
    /// Places what ends the line at `b`: a split item's head and the hyphen, unless already placed.
    void placeLineEnd(const BreakPoint& b, bool hyphenPlaced);
    /// True when `b` ends its line with a hyphen glyph.
    bool hasHyphenGlyph(const BreakPoint& b) const;
    /// Places the hyphen of `b` at the pen, noting where it lies in `hyphenFrom` and `hyphenTo`.
    void placeHyphen(const BreakPoint& b);
    /// Range flags, the list label's shift and the decorations of the line's content: the items
    /// placed from `firstContent` up to `placed`.
    void finishLine(ComposedLine& out, int fromBreak, const BreakPoint& b, const LineSpacing& spacing,
                    int firstContent, int placed, bool hyphenInside);
    /// The advance of items e .. p, the white space after a line's end.
    double trailingWidth(int e, int p) const;
    /// Places items e .. p, the white space after a line's end, at their desired spacing.
    void placeTrailing(int e, int p);

    /// The run of the line being fitted that glyphs of `variant` at `scale` with run flags
    /// `flags` go to: the last one when it is of those (and not `forceNew`), else a new one.
    int runFor(int variant, double scale, int flags, bool forceNew)
    {
        if (!forceNew && openRun >= 0 && openRunVariant == variant && openRunScale == scale && openRunFlags == flags)
            return openRun;
        return addRun(variant, scale, flags);
    }
    /// Appends a run of `variant` at `scale` to the line being fitted; its index.
    int addRun(int variant, double scale, int flags);
    /// The face of runs of variant `variant` (a drop cap's lowered for its lines).
    const RunFacePtr& faceOf(int variant);
    /// Appends item `index` at `x` to the line's items and its glyphs, `lead` into its advance, to
    /// `glyphs` at `scale`; the x after it.
    double putItem(PlacedGlyphs& glyphs, int index, double x, double advance, double scale, double lead);
    /// Places an item with its glyphs `lead` into its advance (the letter spacing of a right-to-left letter).
    void placeItem(int item, double advance, double scale, double lead = 0);
    void placeFragment(const ShapedPiece& piece, double width, int item, int start, int length);
    void placeLeader(int tabItem, double tabStart, const TabAdvance& tab);
    /// Underlines and strikethroughs of the items placed from `first` up to `placedCount`.
    void addDecorations(ComposedLine& out, int first, int placedCount) const;
    void shiftListLabel(ComposedLine& out);

    /// Fills `tabStopPositions` and `tabStopOrder`, so that a tab finds its stop by bisection.
    void sortTabStops();
    LineMeasure measureWithTabs(LineStart start, const BreakPoint& end, const LineSegment& segment) const;
    /// No letter spacing after the last glyph of a line.
    void dropLastLetterSpace(LineMeasure& m, int end) const
    {
        m.natural -= letterSpace[end - 1];
        m.stretch = std::max(0.0, m.stretch - letterStretch[end - 1]);
        m.shrink = std::max(0.0, m.shrink - letterShrink[end - 1]);
    }
    void addHyphenationPoints();
    void addHyphenBreak(int position, int item);
    void setHyphenOfGlyphBefore(BreakPoint& b, int item, int position);
    /// Kerning between `before` in a variant and a following hyphen.
    double hyphenKerning(int variant, QChar before);
    /// The same from the thread's cache.
    double threadHyphenKerning(int variant, QChar before);
    /// Characters below this have their hyphen kerning noted in the breaker, for one variant.
    static constexpr char16_t kNotedKernings = 128;
    int notedKerningVariant = -1;                      ///< the variant noted, -1 none
    std::array<quint64, kNotedKernings / 64> notedKerningKnown{}; ///< bit c: `notedKerning[c]` is known
    double notedKerning[kNotedKernings];              ///< the kerning before a hyphen by character
    void addEmergencyBreaks();
    /// Emergency breaks between items `from` and `to`, a span wider than `emergencyWidth`.
    void addEmergencyBreaksIn(int from, int to);
    /// Sorts `breaks` by position, the first of equal ones kept; breaks from `secondRun` on were added later.
    void sortBreaks(qsizetype secondRun);
    /// True when the characters at both positions carry `noBreak`.
    bool noBreakPair(int before, int after) const;
    int moveBackOverSpaces(int item) const;
    LineMetrics metricsOfVariant(int variant) const;
    static void setSpacingFlag(ComposedLine& out, double value, double low, double high, quint16 flag);
    void addRule(ComposedParagraph& result, const qv::core::RuleFormat& rule, const ComposedLine& line,
                 const LineSegment& segment, bool above) const;
};

// Line scoring, inline for the search loop.

inline bool LineBreaker::isLastLine(const BreakPoint& end) const
{
    if (end.kind == BreakKind::forced)
        return qv::core::isBreakCharacter(end.breakChar) || end.breakChar.unicode() == qv::core::kObjectReplacement;
    return end.kind == BreakKind::end && alignment != static_cast<int>(qv::core::Alignment::justifyAll);
}

inline double LineBreaker::Scoring::ratio(double slack, double stretch, double shrink, bool lastLine,
                                          bool endBreak) const
{
    if (justified) {
        // Both quotients are worked out and one is picked: the search tries many lines per
        // break, and a branch on the sign of their slack mispredicts.
        // The divisors are kept off zero: a quotient that is not picked must still not divide by it.
        const bool looseSide = slack >= 0;
        const double stretched = slack / std::max(stretch, kMinAdjustable);
        const double shrunk = slack / std::max(shrink, kMinAdjustable);
        const double loose = lastLine || slack < kFitTolerance ? 0
            : stretch > kMinAdjustable                          ? stretched
                                                                : kNoStretchRatio;
        const double tight = shrink > kMinAdjustable ? std::max(-1.0, shrunk) : -1;
        return looseSide ? loose : tight;
    }
    if (lastLine || endBreak || slack <= 0)
        return 0;
    return slack / zone; // the hyphenation zone is how far a ragged line may fall short
}

inline double LineBreaker::adjustmentRatio(const LineMeasure& m, double available, const BreakPoint& end) const
{
    return scoring().ratio(available - m.natural, m.stretch, m.shrink, isLastLine(end), end.kind == BreakKind::end);
}

inline LineBreaker::Score LineBreaker::Scoring::score(double ratio, double penaltySquared, BreakKind kind,
                                                      int previousFitness, int previousHyphens) const
{
    const double r = std::abs(ratio);
    const double badness = std::min(kMaxBadness, 100 * r * r * r) + kLinePenalty;
    Score s;
    s.demerits = penaltySquared + badness * badness;
    // Counted rather than branched on (see ratio): below -0.5 is 0, up to 0.5 is 1,
    // up to 1 is 2, above (or not a number) is 3.
    s.fitness = justified ? int(!(ratio < -0.5)) + int(!(ratio <= 0.5)) + int(!(ratio <= 1)) : 1;
    s.demerits += std::abs(s.fitness - previousFitness) > 1 ? kAdjacentFitnessDemerits : 0;
    if (kind == BreakKind::hyphen && previousHyphens > 0)
        s.demerits += kDoubleHyphenDemerits;
    if (kind == BreakKind::end && previousHyphens > 0)
        s.demerits += kFinalHyphenDemerits;
    return s;
}

inline LineBreaker::Score LineBreaker::score(double ratio, const BreakPoint& end, int previousFitness,
                                             int previousHyphens) const
{
    return scoring().score(ratio, end.penalty * end.penalty, end.kind, previousFitness, previousHyphens);
}

} // namespace qv::text
