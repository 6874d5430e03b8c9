// The breaker's driver: asking the line provider for slots, re-breaking where a slot turns
// out different from its probe, and assembling the composed paragraph.

#include "text/linebreak/LineBreaker_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::text {

namespace {

/// Requests made while waiting for enough segments before giving up.
constexpr int kMaxSlotRequests = 1000000;
/// Segments narrower than this hold no text.
constexpr double kMinSegmentWidth = 0.5;
/// Widths and offsets within this match the probe.
constexpr double kSlotTolerance = 0.01;
/// Re-searches of one slot before its lines are set one by one.
constexpr int kMaxSlotMismatches = 2;

} // namespace

// Clips the free pieces of a placement to the area left by the indents and returns at least one
// segment, so callers can index the result without checking. It also changes the breaker: the
// width extremes it updates count probed slots as well as final ones.
SlotSegments LineBreaker::segmentsOf(const LinePlacement& placement, int slot)
{
    double L = placement.left;
    double R = placement.right;
    // An empty extent with pieces takes its bounds from the outer ones, which relies on the
    // intervals running from left to right.
    if (L >= R && !placement.intervals.isEmpty()) {
        L = placement.intervals.first().left;
        R = placement.intervals.last().right;
    }
    // A right-to-left paragraph starts at the right: its first line is indented from there.
    const double firstIndent = slot == 0 ? format.firstLineIndent : 0;
    // With L = 0, a left indent of 10, a first-line indent of 20 and a drop cap 30 wide over two
    // lines, left-to-right slots 0, 1 and 2 start at 60, 40 and 10.
    double e = L + format.leftIndent + (format.rightToLeft ? 0 : firstIndent)
        + (slot < para.dropCapLines ? para.dropCapWidth : 0);
    // Only slots after the one holding the character are affected, and the maximum keeps the start
    // from moving left of the ordinary indents.
    if (indentHereSlot >= 0 && indentHereSlot < slot)
        e = std::max(e, L + indentHereOffset);
    const double r = R - format.rightIndent - (format.rightToLeft ? firstIndent : 0);

    SlotSegments out;
    auto take = [&](double a, double b) {
        const LineSegment s{std::max(e, a), std::min(r, b), L, R, slot};
        if (s.right - s.left >= kMinSegmentWidth)
            out.append(s);
    };
    if (placement.intervals.isEmpty()) {
        take(L, R);
    } else {
        for (const LineInterval& interval : placement.intervals)
            take(interval.left, interval.right);
    }
    // Fallback when no piece is wide enough. Indents that cross, say e = 80 and r = 60 with L = 0,
    // give the segment 60 to 60: the width may be zero but not negative.
    if (out.isEmpty()) {
        const double x = std::min(std::max(L, r), e);
        out.append({x, std::max(r, x), L, R, slot});
    }
    for (const LineSegment& s : out) {
        // `searchBreaks` compares the narrowest width with the last emergency width to decide
        // whether rebuilding the breaks is worthwhile.
        narrowestWidth = std::min(narrowestWidth, s.right - s.left);
        widestWidth = std::max(widestWidth, s.right - s.left);
    }
    return out;
}

LineRequest lineRequest(int slot, double previousBaseline, const SlotMetrics& metrics, bool alignToGrid, bool probe)
{
    LineRequest request;
    request.index = slot;
    request.previousBaseline = previousBaseline;
    request.leading = metrics.leading;
    request.ascent = metrics.ascent;
    request.descent = metrics.descent;
    request.capHeight = metrics.capHeight;
    request.xHeight = metrics.xHeight;
    request.alignToGrid = alignToGrid;
    request.probe = probe;
    return request;
}

// Probes and final requests are both built here, so they differ only in baseline, metrics and the
// probe flag.
LineRequest LineBreaker::requestFor(int slot, double previousBaseline, const LineMetrics& metrics, bool probe) const
{
    return lineRequest(slot, previousBaseline,
                       {metrics.leading, metrics.ascent, metrics.descent, metrics.capHeight, metrics.xHeight},
                       format.alignToBaselineGrid, probe);
}

// Probes the next slot before its text is known, hence the default metrics. The segments go into
// one flat list, and `slotSegments` records how many of them belong to the slot.
void LineBreaker::requestSlot()
{
    const int s = nextSlot;
    LinePlacement answer;
    // A cached answer leaves `lastBaseline` where it was, so code that drops the cache must also
    // set that baseline before the next probe.
    if (hasCachedPlacement) {
        answer = cachedPlacement;
    } else {
        answer = provider(requestFor(s, lastBaseline, defaultMetrics, true));
        lastBaseline = answer.baseline;
        // A slot split into several pieces is asked for again each time, even when the provider
        // calls it reusable.
        if (answer.reusable && answer.intervals.size() <= 1) {
            cachedPlacement = answer;
            hasCachedPlacement = true;
        }
    }
    // This runs for cached answers too, because indents and the drop cap depend on the slot
    // number.
    const SlotSegments slotSegs = segmentsOf(answer, s);
    for (const LineSegment& segment : slotSegs)
        segments.append(segment);
    while (slotSegments.size() <= s)
        slotSegments.append(0);
    slotSegments[s] = int(slotSegs.size());
    nextSlot = s + 1;
    // Marks the segment from which all later ones are alike. The slot must lie past the first-line
    // indent, the drop cap and any indent-here line: with a three-line drop cap and no
    // indent-here, slot 3 is the earliest. A cached answer has at most one piece and so yields
    // exactly one segment, which makes the last index the right one.
    if (hasCachedPlacement && uniformSegment == INT_MAX
        && s >= std::max({1, para.dropCapLines, indentHereSlot + 1}))
        uniformSegment = int(segments.size()) - 1;
}

LineSegment LineBreaker::segmentFor(int k)
{
    // Without this test, a line far down a uniform column would request every slot above it.
    if (k >= uniformSegment)
        return segments[uniformSegment];
    for (int requests = 0; segments.size() < k + 1 && requests < kMaxSlotRequests && k < uniformSegment;
         ++requests)
        requestSlot();
    // Tested again because the requests just made may have found the uniform segment.
    if (k >= uniformSegment)
        return segments[uniformSegment];
    return segments[std::min(k, int(segments.size()) - 1)];
}

void LineBreaker::addRule(ComposedParagraph& result, const qv::core::RuleFormat& rule, const ComposedLine& l,
                          const LineSegment& g, bool above) const
{
    // A rule without positive weight draws nothing, nor does one whose indents use up its width.
    if (!rule.on || rule.weight <= 0)
        return;
    double x0 = rule.widthOfText ? l.x : g.slotLeft;
    const double x1 = rule.widthOfText ? l.x + l.width : g.slotRight;
    x0 += rule.leftIndent;
    if (x0 >= x1 - rule.rightIndent)
        return;
    // The offset runs from the baseline to the nearer edge of the rule. For baseline 100, offset
    // 12 and weight 1, the rule above spans 87 to 88 and the one below 112 to 113.
    const double y = above ? l.baseline - rule.offset - rule.weight : l.baseline + rule.offset;
    result.rules.append({above, QRectF(x0, y, x1 - rule.rightIndent - x0, rule.weight)});
}

// Alternates between planning and setting. `plan` holds the chosen breaks, of which the first
// `emitted` are final; `consumed` counts the segments used, `f` is the break the next line starts
// after, and `h` the hyphenated lines directly before it. Each slot is asked for again with the
// real metrics of its lines, and the rest is planned anew if the answer differs from the probe.
ComposedParagraph LineBreaker::run()
{
    ComposedParagraph result;
    result.formats = para.formats;
    result.objects = para.objects;
    result.textLength = textLength;
    result.spaceBefore = format.spaceBefore;
    result.spaceAfter = format.spaceAfter;
    result.composer = static_cast<int>(format.composer);
    result.dropCapLines = para.dropCapLines;
    result.dropCapWidth = para.dropCapWidth;
    result.substitutedFonts = para.substitutedFonts;
    result.probeMetrics = {defaultMetrics.leading, defaultMetrics.ascent, defaultMetrics.descent,
                           defaultMetrics.capHeight, defaultMetrics.xHeight};
    for (const Variant& v : para.variants) {
        const FaceKey face{v.family, v.style};
        if (!result.faces.contains(face))
            result.faces.append(face);
    }

    collectBreaks(false);
    int f = -1;
    int h = 0;
    int previousFitness = 1;
    // `f` is passed by reference because the search may rebuild the break list, which renumbers
    // the breaks.
    QList<int> plan = searchBreaks(f, 0, 0);
    int emitted = 0;
    int consumed = 0;
    int slot = 0;
    double y = options.startBaseline;
    QList<int> attempts;
    QList<LineSegment> lineSegments; // segment of every line set, for the paragraph rules
    // Room for the lines planned, which most paragraphs keep: the lines are not moved as the
    // list grows, nor once more when it is squeezed.
    result.lines.reserve(plan.size());
    lineSegments.reserve(plan.size());

    // Callers must set `nextSlot` and `lastBaseline` themselves afterwards, as probing resumes
    // from those.
    auto resetSlotsFrom = [&](int keepSegments, int keepSlots) {
        segments.resize(std::min(int(segments.size()), keepSegments));
        slotSegments.resize(std::min(int(slotSegments.size()), keepSlots));
        hasCachedPlacement = false;
        uniformSegment = INT_MAX;
    };

    while (emitted < plan.size()) {
        for (int requests = 0; consumed >= segments.size() && consumed < uniformSegment && requests < kMaxSlotRequests;
             ++requests)
            requestSlot();

        SlotSegments assumed;
        if (consumed >= uniformSegment) {
            // The stored segment carries the slot in which uniformity was found, so the copy gets
            // the current number.
            LineSegment s = segments[uniformSegment];
            s.slot = slot;
            assumed.append(s);
        } else {
            const int available = slot < slotSegments.size() ? slotSegments[slot] : 1;
            for (int j = 0; j < available && consumed + j < segments.size(); ++j)
                assumed.append(segments[consumed + j]);
            if (assumed.isEmpty())
                assumed.append(segments.isEmpty() ? LineSegment{0, 0, 0, 0, slot} : segments.last());
        }

        int n = std::min(int(plan.size()) - emitted, int(assumed.size()));
        LineMetrics metrics;
        // Lines side by side in one slot share a baseline, so their metrics are merged before the
        // slot is requested.
        for (int j = 0; j < n; ++j)
            metrics.merge(lineMetrics(j == 0 ? f : plan[emitted + j - 1], plan[emitted + j]));
        if (!metrics.valid)
            metrics = defaultMetrics;

        // The final request, from the true previous baseline. Its placement is used even when the
        // widths match, since the baseline may still differ from the probe's.
        const LinePlacement placement = provider(requestFor(slot, y, metrics, false));
        const SlotSegments actual = segmentsOf(placement, slot);

        // Only widths and offsets from the slot's left edge count. A probe of 10 to 110 in a slot
        // starting at 0 matches 210 to 310 in one starting at 200, so moving a slot sideways alone
        // causes no new search.
        bool matches = actual.size() == assumed.size();
        for (int j = 0; matches && j < actual.size(); ++j) {
            const LineSegment& x = actual[j];
            const LineSegment& p = assumed[j];
            matches = std::abs((x.right - x.left) - (p.right - p.left)) <= kSlotTolerance
                && std::abs((x.left - x.slotLeft) - (p.left - p.slotLeft)) <= kSlotTolerance;
        }

        QList<int> slotLines; // breaks of the lines set into this slot
        if (!matches) {
            resetSlotsFrom(consumed, slot);
            for (const LineSegment& segment : actual)
                segments.append(segment);
            slotSegments.append(int(actual.size()));
            nextSlot = slot + 1;
            lastBaseline = placement.baseline;
            plan.resize(emitted);
            while (attempts.size() <= slot)
                attempts.append(0);
            const int attempt = attempts[slot]++;
            // Attempts 0 and 1 search again and return to the same slot; the third mismatch falls
            // through to the greedy fill. This bound keeps a slot whose shape depends on its own
            // lines from looping forever.
            if (attempt < kMaxSlotMismatches) {
                int start = f;
                plan.append(searchBreaks(start, consumed, h));
                f = start;
                continue;
            }
            // The slot keeps changing with its lines: fill it line by line and plan the rest.
            int from = f;
            int hyphens = h;
            const int last = int(breaks.size()) - 1;
            // Stops at the paragraph's end, so the slot may receive fewer lines than it has
            // pieces.
            for (int j = 0; j < actual.size() && from < last; ++j) {
                from = nextBreak(from, consumed + j, hyphens);
                slotLines.append(from);
                hyphens = breaks[from].kind == BreakKind::hyphen ? hyphens + 1 : 0;
            }
            plan.append(slotLines);
            if (from < last) {
                // Calls the composers directly, not through `searchBreaks`: a rebuild of the break
                // list there would invalidate the indices already held in `slotLines`.
                plan.append(format.composer == qv::core::Composer::singleLine
                                ? findBreaksSingleLine(from, consumed + int(actual.size()), hyphens)
                                : findBreaks(from, consumed + int(actual.size()), hyphens));
            }
            n = int(slotLines.size());
        }

        // Set the slot's lines.
        indentHereFound = false;
        for (int j = 0; j < n; ++j) {
            const int to = plan[emitted + j];
            const LineSegment& g = actual[std::min(j, int(actual.size()) - 1)];
            ComposedLine composed;
            double ratio = 0;
            fitLine(composed, f, to, g, placement, metrics, ratio);
            const BreakPoint& b = breaks[to];
            // Fitness and hyphen count are carried from line to line, so each score depends on the
            // line before and the lines must be set in text order.
            const Score s = score(ratio, b, previousFitness, h);
            result.demerits += s.demerits + (composed.flags & LineFlag::overfull ? kOverfullDemerits : 0);
            previousFitness = s.fitness;
            h = b.kind == BreakKind::hyphen ? h + 1 : 0;
            result.lines.append(std::move(composed));
            lineSegments.append(g);
            f = to;
        }
        emitted += n;
        // Advances by all pieces, including those the last lines left unused, so that the next
        // slot begins at its own first segment.
        consumed += int(actual.size());
        ++slot;
        y = placement.baseline;

        if (indentHereFound && emitted < plan.size()) {
            // The lines after an indent-here character start at its position: plan them anew.
            resetSlotsFrom(consumed, slot);
            // Probing resumes directly below the slot just set, from its final baseline and not a
            // probed one.
            nextSlot = slot;
            lastBaseline = y;
            plan.resize(emitted);
            int start = f;
            plan.append(searchBreaks(start, consumed, h));
            f = start;
        }
    }

    // An empty plan still yields one line covering the whole text range, which the `first()` and
    // `last()` calls below depend on.
    if (result.lines.isEmpty()) {
        ComposedLine empty;
        empty.start = 0;
        empty.end = textLength;
        empty.flags = LineFlag::firstLine | LineFlag::paragraphEnd;
        empty.ascent = defaultMetrics.ascent;
        empty.descent = defaultMetrics.descent;
        empty.leading = defaultMetrics.leading;
        empty.capHeight = defaultMetrics.capHeight;
        empty.xHeight = defaultMetrics.xHeight;
        result.lines.append(empty);
        lineSegments.append(LineSegment{});
    }

    // Squeezing may reallocate the list, so it has to come before the references to its lines are
    // taken.
    result.lines.squeeze(); // kept as long as the layout that shows it
    const ComposedLine& first = result.lines.first();
    const ComposedLine& last = result.lines.last();
    result.boundByLines();
    // A drop cap can reach below a paragraph shorter than itself. With three lines, a first
    // baseline at 10, leading 14 and descent 3, the bottom is at least 10 + 28 + 3 = 41. The
    // metrics come from the first item after the label, which the second condition ensures exists.
    if (para.dropCapLines > 0 && para.labelItemCount < itemCount) {
        const Variant& v = para.variants[para.items[para.labelItemCount].variant];
        result.bottom
            = std::max(result.bottom, result.firstBaseline + (para.dropCapLines - 1) * v.leading + v.descent);
    }
    addRule(result, format.ruleAbove, first, lineSegments.first(), true);
    addRule(result, format.ruleBelow, last, lineSegments.last(), false);
    return result;
}

// Each call builds its own breaker, so cached placements and width extremes do not carry over
// between paragraphs.
ComposedParagraph breakParagraph(const ShapedParagraph& paragraph, const qv::core::ParaFormat& format,
                                 const LineProvider& lines, const BreakOptions& options)
{
    LineBreaker breaker(paragraph, format, lines, options);
    return breaker.run();
}

} // namespace qv::text
