// Choosing where the lines of a paragraph end: the total-fit search and the single-line composer.

#include "text/linebreak/LineBreaker_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

namespace qv::text {

namespace {

/// Line keys kept per break when pruning.
constexpr int kMaxLineKeys = 3;
/// Emergency rebuilds of the break list per paragraph.
constexpr int kMaxEmergencyRetries = 3;
/// A line must be this much narrower than the last emergency width to rebuild again.
constexpr double kNarrowerTolerance = 0.01;
/// Two candidates at one break and line key whose totals differ by more than anything a
/// following line can add to one and not the other (a fitness jump; hyphen costs and the
/// ladder only weigh on the one with more hyphens): the worse one is never on the best path.
constexpr double kDominanceGap = kAdjacentFitnessDemerits;
/// A hyphenated line beyond the ladder's limit, tried only where the ladder may have made a line
/// overfull: dearer than any paragraph of fitting lines is likely to be, cheaper than an
/// overfull line.
constexpr double kOverLadderDemerits = kOverfullDemerits / 2;
/// Hyphen counts the candidate table holds directly.
constexpr int kHyphenSlots = 8;
/// Nodes no longer active the front of the active list may hold before they are erased: the
/// oldest nodes end being active first, and moving every later node down over them at each break
/// cost more than the search's scoring (the list is erased once they outnumber those active).
constexpr size_t kInactiveNodesKept = 256;
/// Badness of lines with adjustment ratio 1 and 2 in size, as `score` works it out: lower
/// bounds for lines stretched or shrunk further.
constexpr double kStiffBadness = std::min(kMaxBadness, 100 * 1.0 * 1.0 * 1.0) + kLinePenalty;
constexpr double kLooseBadness = std::min(kMaxBadness, 100 * 2.0 * 2.0 * 2.0) + kLinePenalty;

/// A chosen line end and the node it follows, for reading the best path back.
struct Node
{
    int breakIndex = -1;
    int previous = -1;
};

/// A node lines may still start from, with what measuring those lines takes from its break
/// copied in, so that the search reads one array.
struct ActiveNode
{
    int node = 0; ///< index in the node list
    int breakIndex = -1;
    int line = 0;
    int hyphens = 0;
    int fitness = 1;
    int startItem = 0;   ///< first item of the line after the break
    int startTabs = 0;   ///< tab items before it
    double demerits = 0;
    double startWidth = 0; ///< a split item's tail in front of that item
    double natural = 0;  ///< prefix sums of the width model at `startItem`
    double stretch = 0;
    double shrink = 0;
};

struct Candidate
{
    int lineKey = 0;
    int line = 0;
    int fitness = 1;
    int hyphens = 0;
    double total = 0;
    int previous = -1;
};

/// The search's working lists, kept with their capacity between searches.
struct SearchScratch
{
    std::vector<Node> nodes;
    std::vector<ActiveNode> active;
    std::vector<Candidate> candidates, kept;
    std::vector<std::pair<double, int>> keyTotals;
    std::vector<int*> touched;
    /// Candidates of a break's first line key by fitness and hyphen count; kept apart from the
    /// search's own state, whose values the search then keeps in registers.
    int slotTable[4][kHyphenSlots];
    bool busy = false; ///< a search uses it (a line provider may break another paragraph meanwhile)
};

/// Lends the thread's scratch lists to one search, or fresh ones when they are lent already.
class ScratchLease
{
public:
    ScratchLease()
    {
        thread_local SearchScratch kept;
        lent = kept.busy ? &own : &kept;
        lent->busy = true;
    }
    ~ScratchLease() { lent->busy = false; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    SearchScratch& operator*() const { return *lent; }

private:
    SearchScratch own;
    SearchScratch* lent = nullptr;
};

/// The last run of active nodes whose lines start at ever later items with nothing in front
/// of them: with widths that never shrink, each starts a line no wider and no more stretchable
/// than the one before. Nodes dropped from inside the run leave it a run.
struct LooseRun
{
    size_t from = 0;         ///< index of its first node in the active list
    int lastStart = INT_MIN; ///< at least the start item of its last node

    /// Files the node about to be appended at `index`.
    void append(size_t index, LineStart start, bool widthsNonNegative)
    {
        if (!widthsNonNegative || start.width != 0) {
            *this = {index + 1, INT_MIN};
            return;
        }
        if (start.item < lastStart)
            from = index;
        lastStart = start.item;
    }
};

bool isForced(const BreakPoint& b)
{
    return b.kind == BreakKind::forced || b.kind == BreakKind::end;
}

/// What every line measured to one break takes from the break (see `measure`), and what
/// scoring the lines that end there needs.
struct BreakEnd
{
    const BreakPoint* point = nullptr;
    BreakKind kind = BreakKind::normal;
    bool forced = false;
    bool hyphenBreak = false;
    bool lastLine = false;    ///< set without justification stretch
    bool endBreak = false;    ///< the paragraph's end
    bool canBeLoose = false;  ///< a line ending here may be scored as loose
    bool ladderStops = false; ///< nodes with the ladder's count of hyphens end no line here
    int fewestHyphens = 0;    ///< of any line ending here
    double indent = 0;        ///< the last line's indent at the end break
    int endItem = 0;
    int endTabs = 0;
    double endNatural = 0; ///< prefix sums of the width model at `endItem`
    double endStretch = 0;
    double endShrink = 0;
    double endWidth = 0;
    bool dropLetterSpace = false; ///< no letter spacing after the line's last item
    double lastLetterSpace = 0;
    double lastLetterStretch = 0;
    double lastLetterShrink = 0;
    double penaltySquared = 0;
    double stiffDemerits = 0; ///< least demerits of a line with a ratio of 1 or more in size
    double looseDemerits = 0; ///< and of 2 or more
};

/// What the examination of one break has found so far.
struct BreakScan
{
    /// Least total of a candidate with the fewest hyphens at `tableKey`: a candidate worse by
    /// more than kDominanceGap would be dropped as dominated.
    double bestPlain = std::numeric_limits<double>::infinity();
    int tableKey = INT_MIN; ///< line key of the break's first candidate; INT_MIN while none
    int uniformAt = INT_MAX; ///< the uniform segment; changes only where segmentFor requests slots
    int uniformFor = INT_MAX; ///< the uniform segment `uniformAvailable` was taken from
    double uniformAvailable = 0;
};

/// The node an overfull line to a break would start from, should no line fit.
struct OverfullStart
{
    bool found = false;
    ActiveNode node;
    double overflow = 0;
};

/// The room of one line: its available width, and whether it lies in the uniform segment.
struct LineRoom
{
    double available = 0;
    bool uniform = false;
};

/// One total-fit search from a start break: the nodes reached, the ones lines may still start
/// from, and the candidates of the break being examined.
class TotalFitSearch
{
public:
    /// With `overLadder`, hyphenated lines beyond the ladder's limit are tried too, at a cost.
    TotalFitSearch(LineBreaker& owner, SearchScratch& lists, int start, int firstLine, int hyphens,
                   bool overLadder)
        : breaker(owner), nodes(lists.nodes), active(lists.active), candidates(lists.candidates),
          kept(lists.kept), keyTotals(lists.keyTotals), touched(lists.touched), slotTable(lists.slotTable),
          rate(owner.scoring()), ladder(owner.format.hyphenLadderLimit), ladderPassable(overLadder)
    {
        nodes.clear();
        active.clear();
        touched.clear();
        std::fill(&slotTable[0][0], &slotTable[0][0] + 4 * kHyphenSlots, -1);
        addNode(start, firstLine, hyphens, 1, 0, -1);
    }

    /// Tries the lines from every active node to break `i`; the best candidates become its nodes.
    void examineBreak(int i)
    {
        const BreakEnd end = endOf(i);
        BreakScan scan = startScan();
        OverfullStart overfull;
        examineNodes(end, scan, overfull);
        if (candidates.empty() && overfull.found && (end.forced || head == active.size()))
            addOverfullCandidate(end, overfull);
        pruneLineKeys();
        dropDominated();
        for (const Candidate& c : candidates)
            addNode(i, c.line, c.hyphens, c.fitness, c.total, c.previous);
    }

    /// The breaks of the best path to break `last` (the end), in text order, and its demerits;
    /// false when no path reached it.
    bool bestPath(int last, QList<int>& out, double& demerits) const
    {
        const ActiveNode* winner = nullptr;
        for (const ActiveNode& node : std::span(active).subspan(head)) {
            if (node.breakIndex == last && (!winner || node.demerits < winner->demerits))
                winner = &node;
        }
        if (!winner)
            return false;
        demerits = winner->demerits;
        out.clear();
        for (int n = winner->node; n >= 0 && nodes[n].previous >= 0; n = nodes[n].previous)
            out.append(nodes[n].breakIndex);
        std::reverse(out.begin(), out.end());
        return true;
    }

    /// The ladder stopped a line that fitted.
    bool ladderBlocked() const { return blocked; }

private:
    /// Appends a node at `breakIndex` and makes it active.
    void addNode(int breakIndex, int line, int hyphenCount, int fitness, double demerits, int previous)
    {
        const LineStart from = breaker.startAfter(breakIndex);
        run.append(active.size(), from, breaker.widthsNonNegative);
        active.push_back({int(nodes.size()), breakIndex, line, hyphenCount, fitness, from.item,
                          breaker.tabCount[from.item], demerits, from.width, breaker.naturalSum[from.item],
                          breaker.stretchSum[from.item], breaker.shrinkSum[from.item]});
        nodes.push_back({breakIndex, previous});
    }

    /// The break's side of every line measured to break `i`.
    BreakEnd endOf(int i) const
    {
        const BreakPoint& b = std::as_const(breaker.breaks)[i];
        BreakEnd e;
        e.point = &b;
        e.kind = b.kind;
        e.forced = isForced(b);
        e.hyphenBreak = b.kind == BreakKind::hyphen;
        e.indent = b.kind == BreakKind::end ? breaker.format.lastLineIndent : 0;
        e.endItem = b.endItem;
        e.endTabs = breaker.tabCount[e.endItem];
        e.endNatural = breaker.naturalSum[e.endItem];
        e.endStretch = breaker.stretchSum[e.endItem];
        e.endShrink = breaker.shrinkSum[e.endItem];
        e.endWidth = b.endWidth;
        e.dropLetterSpace = e.endWidth == 0 && e.endItem > 0;
        e.lastLetterSpace = e.dropLetterSpace ? breaker.letterSpace[e.endItem - 1] : 0;
        e.lastLetterStretch = e.dropLetterSpace ? breaker.letterStretch[e.endItem - 1] : 0;
        e.lastLetterShrink = e.dropLetterSpace ? breaker.letterShrink[e.endItem - 1] : 0;
        e.lastLine = breaker.isLastLine(b);
        e.endBreak = b.kind == BreakKind::end;
        e.canBeLoose = !e.lastLine && (rate.justified || !e.endBreak);
        e.penaltySquared = b.penalty * b.penalty;
        e.stiffDemerits = e.penaltySquared + kStiffBadness * kStiffBadness;
        e.looseDemerits = e.penaltySquared + kLooseBadness * kLooseBadness;
        e.ladderStops = e.hyphenBreak && ladder > 0;
        e.fewestHyphens = e.hyphenBreak ? 1 : 0;
        return e;
    }

    /// Empties the candidates and their table, and starts the examination of the next break.
    BreakScan startScan()
    {
        candidates.clear();
        for (int* slot : touched)
            *slot = -1;
        touched.clear();
        BreakScan scan;
        scan.uniformAt = breaker.uniformSegment;
        return scan;
    }

    /// Lines from every active node to the break: candidates, the node an overfull line would
    /// start from, and the nodes that stay active (those whose lines are not yet too long).
    void examineNodes(const BreakEnd& end, BreakScan& scan, OverfullStart& overfull)
    {
        // Nodes that stay active move down over those that do not, unless no node before them
        // stayed: then the list starts after those, at `first`.
        size_t first = head;
        size_t stay = head;
        const size_t activeCount = active.size();
        const size_t runStart = run.from;
        size_t runFrom = runStart;
        // The loose run can be cut short only at a break no line is forced to end at, and
        // when what its measures and bounds below need holds for all of it.
        const bool runMaySkip = breaker.looseRunShortcut && end.canBeLoose && !end.forced && end.endWidth >= 0
            && run.lastStart < end.endItem;
        LineSegment segment; // of the last line before the uniform one that was measured
        size_t passed = 0;   // nodes of the loose run passed over
        for (size_t k = head; k < activeCount; ++k) {
            const ActiveNode& node = active[k];
            if (k == runStart)
                runFrom = stay;
            const LineRoom room = roomFor(node, end, scan, segment);
            const LineMeasure m = measureLine(node, end, room, scan, segment);
            // Tested all at once rather than one by one: a single branch, mispredicted less often.
            const int inRun = int(runMaySkip) & int(k >= runStart) & int(scan.tableKey == scan.uniformAt)
                & int(node.line >= scan.uniformAt) & int(node.startTabs == end.endTabs);
            if (inRun) {
                const size_t j = looseRunEnd(k, activeCount, m, room.available, end, scan);
                if (j > k) {
                    if (stay != k)
                        std::copy(active.begin() + k, active.begin() + j, active.begin() + stay);
                    stay += j - k;
                    passed += j - k;
                    if (j == activeCount)
                        break;
                    k = j - 1;
                    continue;
                }
            }
            const double tightest = m.natural - m.shrink;
            const bool stays = !end.forced && !(tightest - end.endWidth > room.available + kFitTolerance);
            if (tightest > room.available + kFitTolerance)
                noteOverfull(node, tightest - room.available, overfull);
            else if (!(end.ladderStops && node.hyphens >= ladder))
                tryLine(node, node.demerits, m, room.available, end, scan);
            else if (ladderPassable)
                tryLine(node, node.demerits + kOverLadderDemerits, m, room.available, end, scan);
            else
                blocked = true;
            if (stays) {
                if (stay != k) // most nodes stay where they are
                    active[stay] = node;
                ++stay;
            } else if (stay == first) {
                first = stay = k + 1;
            }
        }
        active.resize(stay);
        head = first;
        run.from = std::max(runStart < activeCount ? runFrom : stay, head);
        breaker.looseNodesPassed += qint64(passed);
        eraseInactiveFront();
    }

    /// Erases the nodes in front of the active ones once they are many and outnumber them.
    void eraseInactiveFront()
    {
        if (head < kInactiveNodesKept || head < active.size() - head)
            return;
        active.erase(active.begin(), active.begin() + std::ptrdiff_t(head));
        run.from -= head;
        head = 0;
    }

    /// The available width of the line from `node`, and its segment when it lies before the
    /// uniform one. Segments past the uniform one are all alike; asking for others may request slots.
    LineRoom roomFor(const ActiveNode& node, const BreakEnd& end, BreakScan& scan, LineSegment& segment)
    {
        if (node.line >= scan.uniformAt) {
            if (scan.uniformFor != scan.uniformAt) {
                const LineSegment& u = std::as_const(breaker.segments)[scan.uniformAt];
                scan.uniformAvailable = u.right - u.left - end.indent;
                scan.uniformFor = scan.uniformAt;
            }
            return {scan.uniformAvailable, true};
        }
        segment = breaker.segmentFor(node.line);
        scan.uniformAt = breaker.uniformSegment;
        return {segment.right - segment.left - end.indent, false};
    }

    /// The line from `node` to the break: from the prefix sums unless tabs lie on it.
    LineMeasure measureLine(const ActiveNode& node, const BreakEnd& end, LineRoom room, const BreakScan& scan,
                            const LineSegment& segment) const
    {
        if (end.endItem > node.startItem && end.endTabs == node.startTabs) {
            LineMeasure m{end.endNatural - node.natural + node.startWidth + end.endWidth,
                          end.endStretch - node.stretch, end.endShrink - node.shrink};
            if (end.dropLetterSpace) {
                m.natural -= end.lastLetterSpace;
                m.stretch = std::max(0.0, m.stretch - end.lastLetterStretch);
                m.shrink = std::max(0.0, m.shrink - end.lastLetterShrink);
            }
            return m;
        }
        return breaker.measure({node.startItem, node.startWidth}, *end.point,
                               room.uniform ? std::as_const(breaker.segments)[scan.uniformAt] : segment);
    }

    /// The end of the nodes from `k` on that can be passed over: lines from the later nodes of
    /// the loose run are no wider and no more stretchable, so at least as loose and as bad as a
    /// loose one from node `k`; nodes whose demerits cannot make up for that file nothing.
    size_t looseRunEnd(size_t k, size_t activeCount, const LineMeasure& m, double available,
                       const BreakEnd& end, const BreakScan& scan) const
    {
        const double slack = available - m.natural;
        if (!(rate.justified ? slack >= kFitTolerance : slack > 0))
            return k;
        const double r = rate.ratio(slack, m.stretch, m.shrink, false, end.endBreak);
        const double badness = std::min(kMaxBadness, 100 * r * r * r) + kLinePenalty;
        const double floor = end.penaltySquared + badness * badness;
        const double bound = scan.bestPlain + kDominanceGap;
        const int uniformAt = scan.uniformAt;
        size_t j = k;
        while (j < activeCount && active[j].line >= uniformAt && active[j].demerits + floor > bound)
            ++j;
        return j;
    }

    /// Remembers `node` as the start of an overfull line when it lies latest (or costs least).
    static void noteOverfull(const ActiveNode& node, double overflow, OverfullStart& start)
    {
        if (!start.found || node.breakIndex > start.node.breakIndex
            || (node.breakIndex == start.node.breakIndex && node.demerits < start.node.demerits)) {
            start.found = true;
            start.node = node;
            start.overflow = overflow;
        }
    }

    /// Scores the line from `node`, whose path has cost `prior`, to the break and files it,
    /// unless it provably is on no best path.
    // Inlined where it is called: most of the lines the search tries end in it at once, and a
    // call cost as much as their scoring.
    Q_ALWAYS_INLINE void tryLine(const ActiveNode& node, double prior, const LineMeasure& m, double available,
                                 const BreakEnd& end, BreakScan& scan)
    {
        const int lineKey = std::min(scan.uniformAt, node.line + 1);
        const double slack = available - m.natural;
        if (lineKey == scan.tableKey && prior + end.stiffDemerits > scan.bestPlain + kDominanceGap
            && tooStiffToMatter(prior, m, slack, end, scan))
            return;
        const double ratio = rate.ratio(slack, m.stretch, m.shrink, end.lastLine, end.endBreak);
        const LineBreaker::Score sc
            = rate.score(ratio, end.penaltySquared, end.kind, node.fitness, node.hyphens);
        const int hyphenCount = end.hyphenBreak ? node.hyphens + 1 : 0;
        const double total = sc.demerits + prior;
        if (lineKey == scan.tableKey && total > scan.bestPlain + kDominanceGap) {
            // Dominated by the best candidate with the fewest hyphens (see BreakScan): it would be
            // dropped below, so it is not filed. Most lines tried end here.
            return;
        }
        if (hyphenCount == end.fewestHyphens && (scan.tableKey == INT_MIN || lineKey == scan.tableKey))
            scan.bestPlain = std::min(scan.bestPlain, total);
        if (scan.tableKey == INT_MIN)
            scan.tableKey = lineKey;
        fileCandidate(lineKey, node, sc, hyphenCount, total, scan);
    }

    /// True when the line is shrunk to its limit or stretched to a ratio of at least 1 (or of 2)
    /// and such a line's least demerits already make it dominated. The slack shows those ratios
    /// without dividing (see Scoring::ratio).
    bool tooStiffToMatter(double prior, const LineMeasure& m, double slack, const BreakEnd& end,
                          const BreakScan& scan) const
    {
        const bool justified = rate.justified;
        const double zone = rate.zone;
        const auto looserThan = [&](double ratio) {
            if (!end.canBeLoose)
                return false;
            if (!justified)
                return slack > 0 && slack >= ratio * zone;
            return slack >= kFitTolerance && (m.stretch <= kMinAdjustable || slack >= ratio * m.stretch);
        };
        const bool fullyShrunk = justified && slack < 0 && (m.shrink <= kMinAdjustable || slack <= -m.shrink);
        return fullyShrunk || looserThan(1)
            || (prior + end.looseDemerits > scan.bestPlain + kDominanceGap && looserThan(2));
    }

    /// Files a candidate, replacing the one with the same line key, fitness and hyphens when it
    /// costs strictly less (the first one made keeps ties). Candidates of the break's first line
    /// key are found through a table by fitness and hyphen count; any others by a search.
    void fileCandidate(int lineKey, const ActiveNode& node, const LineBreaker::Score& sc, int hyphenCount,
                       double total, const BreakScan& scan)
    {
        const bool inTable = lineKey == scan.tableKey && hyphenCount < kHyphenSlots;
        int* slot = inTable ? &slotTable[sc.fitness][hyphenCount] : nullptr;
        Candidate* same = nullptr;
        if (slot) {
            same = *slot >= 0 ? &candidates[*slot] : nullptr;
        } else {
            auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& o) {
                return o.fitness == sc.fitness && o.hyphens == hyphenCount && o.lineKey == lineKey;
            });
            same = it == candidates.end() ? nullptr : &*it;
        }
        // Filled field by field where it lives: a candidate built aside and copied in stalls on
        // the copy.
        const auto fill = [&](Candidate& c) {
            c.lineKey = lineKey;
            c.line = node.line + 1;
            c.fitness = sc.fitness;
            c.hyphens = hyphenCount;
            c.total = total;
            c.previous = node.node;
        };
        if (!same) {
            if (slot) {
                *slot = int(candidates.size());
                touched.push_back(slot);
            }
            fill(candidates.emplace_back());
        } else if (total < same->total) {
            fill(*same);
        }
    }

    /// The only line that reaches a break no other line reaches: an overfull one from the node
    /// noted, at a cost of the overflow.
    void addOverfullCandidate(const BreakEnd& end, const OverfullStart& start)
    {
        const ActiveNode& m = start.node;
        Candidate c;
        c.line = m.line + 1;
        c.lineKey = std::min(breaker.uniformSegment, c.line);
        c.fitness = 1;
        c.hyphens = end.kind == BreakKind::hyphen ? m.hyphens + 1 : 0;
        c.total = (start.overflow + 1) * kOverfullDemerits + m.demerits;
        c.previous = m.node;
        candidates.push_back(c);
        breaker.overfull = true;
    }

    /// Keeps the candidates of the kMaxLineKeys line keys with the lowest totals.
    void pruneLineKeys()
    {
        if (int(candidates.size()) <= kMaxLineKeys)
            return;
        keyTotals.clear();
        for (const Candidate& c : candidates) {
            auto it = std::find_if(keyTotals.begin(), keyTotals.end(),
                                   [&](const auto& k) { return k.second == c.lineKey; });
            if (it == keyTotals.end())
                keyTotals.emplace_back(c.total, c.lineKey);
            else
                it->first = std::min(it->first, c.total);
        }
        if (int(keyTotals.size()) <= kMaxLineKeys)
            return;
        std::stable_sort(keyTotals.begin(), keyTotals.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        keyTotals.resize(kMaxLineKeys);
        const std::vector<std::pair<double, int>>& keys = keyTotals;
        std::erase_if(candidates, [&keys](const Candidate& c) {
            return std::none_of(keys.begin(), keys.end(),
                                [&](const auto& k) { return k.second == c.lineKey; });
        });
    }

    /// Drops candidates that a better one at the same line key dominates.
    void dropDominated()
    {
        if (candidates.size() <= 1)
            return;
        kept.clear();
        for (const Candidate& c : candidates) {
            const bool dominated = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& o) {
                return o.lineKey == c.lineKey && o.hyphens <= c.hyphens && o.total + kDominanceGap < c.total;
            });
            if (!dominated)
                kept.push_back(c);
        }
        candidates.swap(kept);
    }

    LineBreaker& breaker;
    std::vector<Node>& nodes;
    std::vector<ActiveNode>& active;
    std::vector<Candidate>& candidates;
    std::vector<Candidate>& kept;
    std::vector<std::pair<double, int>>& keyTotals;
    std::vector<int*>& touched;
    int (&slotTable)[4][kHyphenSlots];
    const LineBreaker::Scoring rate;
    const int ladder;
    const bool ladderPassable;
    bool blocked = false;
    LooseRun run;
    size_t head = 0; ///< the first active node in `active`; those before it are no longer active
};

} // namespace

double LineBreaker::availableWidth(const LineSegment& segment, const BreakPoint& end) const
{
    return segment.right - segment.left - (end.kind == BreakKind::end ? format.lastLineIndent : 0);
}

QList<int> LineBreaker::searchBreaks(int& startBreak, int line, int hyphens)
{
    auto compose = [&]() {
        return format.composer == qv::core::Composer::singleLine ? findBreaksSingleLine(startBreak, line, hyphens)
                                                                  : findBreaks(startBreak, line, hyphens);
    };
    overfull = false;
    QList<int> result = compose();
    if (!overfull || emergencyRetries >= kMaxEmergencyRetries
        || narrowestWidth >= emergencyWidth - kNarrowerTolerance)
        return result;

    ++emergencyRetries;
    const bool hasStart = startBreak >= 0;
    const BreakPoint remembered = hasStart ? breaks[startBreak] : BreakPoint();
    const QList<HyphenFragment> oldFragments = fragments;
    collectBreaks(true);
    if (hasStart) {
        int found = -1;
        for (int i = 0; i < breaks.size(); ++i) {
            const BreakPoint& b = breaks[i];
            if (b.position == remembered.position && b.nextItem == remembered.nextItem && b.kind == remembered.kind) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            // The start break vanished from the new list: put it back, with its split item
            // found again among the new fragments.
            BreakPoint restored = remembered;
            if (restored.fragment >= 0) {
                const HyphenFragment& old = oldFragments[restored.fragment];
                restored.fragment = -1;
                for (int j = 0; j < fragments.size(); ++j) {
                    if (fragments[j].item == old.item && fragments[j].position == old.position)
                        restored.fragment = j;
                }
                if (restored.fragment < 0) {
                    restored.fragment = int(fragments.size());
                    fragments.append(old);
                }
            }
            auto at = std::upper_bound(breaks.begin(), breaks.end(), remembered.position,
                                       [](int position, const BreakPoint& b) { return position < b.position; });
            found = int(breaks.insert(at, restored) - breaks.begin());
        }
        startBreak = found;
    }
    overfull = false;
    return compose();
}

QList<int> LineBreaker::findBreaks(int start, int firstLine, int hyphens)
{
    const bool earlier = overfull;
    overfull = false;
    bool ladderBlocked = false;
    TotalFitPath best = searchTotalFit(start, firstLine, hyphens, false, ladderBlocked);
    if (overfull && ladderBlocked) {
        // An overfull line, and lines that fitted but the ladder kept from ending in a hyphen:
        // search again with those allowed at a cost below an overfull line's.
        overfull = false;
        TotalFitPath overLadder = searchTotalFit(start, firstLine, hyphens, true, ladderBlocked);
        if (overLadder.found && overLadder.demerits < best.demerits)
            best = std::move(overLadder);
        else
            overfull = true;
    }
    overfull = overfull || earlier;
    if (!best.found)
        return findBreaksSingleLine(start, firstLine, hyphens);
    return best.path;
}

LineBreaker::TotalFitPath LineBreaker::searchTotalFit(int start, int firstLine, int hyphens, bool overLadder,
                                                      bool& ladderBlocked)
{
    // Working lists kept for the thread's next paragraph: the search runs on every keystroke.
    const ScratchLease lease;
    TotalFitSearch search(*this, *lease, start, firstLine, hyphens, overLadder);
    const int count = int(breaks.size());
    for (int i = start + 1; i < count; ++i)
        search.examineBreak(i);
    TotalFitPath result;
    result.found = search.bestPath(count - 1, result.path, result.demerits);
    ladderBlocked = search.ladderBlocked();
    return result;
}

QList<int> LineBreaker::findBreaksSingleLine(int start, int line, int hyphens)
{
    QList<int> result;
    const int last = int(breaks.size()) - 1;
    while (start < last) {
        start = nextBreak(start, line, hyphens);
        result.append(start);
        ++line;
        hyphens = breaks[start].kind == BreakKind::hyphen ? hyphens + 1 : 0;
    }
    return result;
}

int LineBreaker::nextBreak(int start, int line, int hyphens)
{
    const int count = int(breaks.size());
    const int ladder = format.hyphenLadderLimit;
    const LineSegment g = segmentFor(line);
    const LineStart from = startAfter(start);
    int lastEmergency = -1, lastHyphen = -1, lastNormal = -1, bestScored = -1;
    int lastBlocked = -1; // a hyphen break the ladder stops: taken only where nothing else fits
    double normalRoom = 0, bestDemerits = 0;
    for (int i = start + 1; i < count; ++i) {
        const BreakPoint& b = breaks[i];
        const double available = availableWidth(g, b);
        const LineMeasure m = measure(from, b, g);
        if (m.natural - m.shrink > available + kFitTolerance) {
            if (isForced(b) || m.natural - b.endWidth - m.shrink > available + kFitTolerance)
                break;
            continue;
        }
        if (isForced(b))
            return i;
        if (b.kind == BreakKind::emergency) {
            lastEmergency = i;
            continue;
        }
        if (b.kind == BreakKind::hyphen) {
            if (ladder > 0 && hyphens >= ladder) {
                lastBlocked = i;
                continue;
            }
            lastHyphen = i;
        } else {
            lastNormal = i;
            normalRoom = available - m.natural;
        }
        if (justified) {
            const Score s = score(adjustmentRatio(m, available, b), b, 1, hyphens);
            if (bestScored < 0 || s.demerits <= bestDemerits) {
                bestScored = i;
                bestDemerits = s.demerits;
            }
        }
    }
    if (justified && bestScored >= 0)
        return bestScored;
    if (lastNormal >= 0)
        return lastHyphen > lastNormal && normalRoom > format.hyphenationZone ? lastHyphen : lastNormal;
    if (lastHyphen >= 0)
        return lastHyphen;
    if (lastBlocked >= 0)
        return lastBlocked;
    if (lastEmergency >= 0)
        return lastEmergency;
    overfull = true;
    return std::min(start + 1, count - 1);
}

} // namespace qv::text
